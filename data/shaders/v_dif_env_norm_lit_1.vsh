vs_1_1
// Normal-mapped models with a sphere environment map: as v_dif_norm_lit, with the environment coordinates
// of the reflected view ray in t1 (the light map, when there is one, takes stage 2 in place of the normal
// map and is read with t2).
void main() {
  vec4 world = vec4(dot(iPosition, vc[4]), dot(iPosition, vc[5]), dot(iPosition, vc[6]), 1.0);
  oPos = vec4(dot(world, vc[0]), dot(world, vc[1]), dot(world, vc[2]), dot(world, vc[3]));
  vec3 normal = vec3(dot(iNormal.xyz, vc[4].xyz), dot(iNormal.xyz, vc[5].xyz), dot(iNormal.xyz, vc[6].xyz));
  normal *= inversesqrt(max(dot(normal, normal), 1e-12));
  vec3 tangent = vec3(dot(iTexCoord3.xyz, vc[4].xyz), dot(iTexCoord3.xyz, vc[5].xyz), dot(iTexCoord3.xyz, vc[6].xyz));
  tangent *= inversesqrt(max(dot(tangent, tangent), 1e-12));
  vec3 bitangent = cross(normal, tangent);
  vec3 sun = vc[13].xyz;
  oT3 = vec4(dot(sun, tangent), dot(sun, bitangent), dot(sun, normal), 0.0);
  vec3 zone = mix(vc[18].rgb, vc[17].rgb, normal.y * 0.5 + 0.5) * 0.5 * vc[16].rgb;
  oD0 = vec4(iColor0.rgb * (vc[15].rgb + zone), iColor0.a);
  oD1 = vec4(iColor0.rgb * vc[16].rgb, 1.0);
  vec3 view = world.xyz - vc[14].xyz;
  vec3 mirrored = reflect(view * inversesqrt(max(dot(view, view), 1e-12)), normal);
  float m = 2.0 * sqrt(max(mirrored.x * mirrored.x + mirrored.y * mirrored.y + (mirrored.z + 1.0) * (mirrored.z + 1.0), 1e-6));
  oT0 = iTexCoord0;
  oT1 = vec4(mirrored.xy / m + 0.5, 0.0, 1.0);
  oT2 = iTexCoord0;
  oFog = clamp((vc[20].z - distance(world.xyz, vc[14].xyz)) / max(vc[20].z - vc[20].y, 1e-4), 0.0, 1.0);
}
