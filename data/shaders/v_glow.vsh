vs_1_1
// Light beams and glowing objects, drawn added to the scene: their vertex colours, fading where the surface
// turns edge-on to the camera; linear fog from c20.
void main() {
  vec4 world = vec4(dot(iPosition, vc[4]), dot(iPosition, vc[5]), dot(iPosition, vc[6]), 1.0);
  oPos = vec4(dot(world, vc[0]), dot(world, vc[1]), dot(world, vc[2]), dot(world, vc[3]));
  vec3 normal = vec3(dot(iNormal.xyz, vc[4].xyz), dot(iNormal.xyz, vc[5].xyz), dot(iNormal.xyz, vc[6].xyz));
  normal *= inversesqrt(max(dot(normal, normal), 1e-12));
  vec3 view = vc[14].xyz - world.xyz;
  float facing = abs(dot(normal, view * inversesqrt(max(dot(view, view), 1e-12))));
  oD0 = vec4(iColor0.rgb * iColor1.rgb * (0.25 + 0.75 * facing), iColor0.a);
  oT0 = iTexCoord0;
  oFog = clamp((vc[20].z - distance(world.xyz, vc[14].xyz)) / max(vc[20].z - vc[20].y, 1e-4), 0.0, 1.0);
}
