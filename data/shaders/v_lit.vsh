vs_1_1
// Untextured models lit per vertex like v_dif_lit: sun, ambient, zone colours and the light set's colour
// stream; linear fog from c20.
void main() {
  vec4 world = vec4(dot(iPosition, vc[4]), dot(iPosition, vc[5]), dot(iPosition, vc[6]), 1.0);
  oPos = vec4(dot(world, vc[0]), dot(world, vc[1]), dot(world, vc[2]), dot(world, vc[3]));
  vec3 normal = vec3(dot(iNormal.xyz, vc[4].xyz), dot(iNormal.xyz, vc[5].xyz), dot(iNormal.xyz, vc[6].xyz));
  normal *= inversesqrt(max(dot(normal, normal), 1e-12));
  vec3 light = vc[15].rgb + vc[16].rgb * max(dot(normal, vc[13].xyz), 0.0);
  vec3 zone = mix(vc[18].rgb, vc[17].rgb, normal.y * 0.5 + 0.5) * 0.5 * vc[16].rgb;
  vec3 baked = mix(vec3(1.0), iColor1.rgb, vc[17].w);
  oD0 = vec4(iColor0.rgb * baked * (light + zone), iColor0.a);
  oT0 = iTexCoord0;
  oFog = clamp((vc[20].z - distance(world.xyz, vc[14].xyz)) / max(vc[20].z - vc[20].y, 1e-4), 0.0, 1.0);
}
