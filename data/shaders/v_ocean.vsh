vs_2_0
// The water surface: the diffuse map scrolls by the offsets in c40.xy, the bump map (stage 2) is read at two
// scales scrolling by c40.zw and c40.xy; t3 carries the vector to the camera. Lit like v_dif_lit, with fog.
void main() {
  vec4 world = vec4(dot(iPosition, vc[4]), dot(iPosition, vc[5]), dot(iPosition, vc[6]), 1.0);
  oPos = vec4(dot(world, vc[0]), dot(world, vc[1]), dot(world, vc[2]), dot(world, vc[3]));
  vec3 light = vc[15].rgb + vc[16].rgb * max(vc[13].y, 0.0);
  vec3 zone = vc[17].rgb * 0.5 * vc[16].rgb;
  oD0 = vec4(iColor0.rgb * (light + zone), iColor0.a);
  oT0 = vec4(iTexCoord0.xy + vc[40].xy, 0.0, 1.0);
  oT1 = vec4(iTexCoord0.xy * 2.0 + vc[40].zw, 0.0, 1.0);
  oT2 = vec4(iTexCoord0.xy * 0.7 - vc[40].yx, 0.0, 1.0);
  oT3 = vec4(vc[14].xyz - world.xyz, 0.0);
  oFog = clamp((vc[20].z - distance(world.xyz, vc[14].xyz)) / max(vc[20].z - vc[20].y, 1e-4), 0.0, 1.0);
}
