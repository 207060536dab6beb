vs_1_1
// The water surface for devices below shader model 2.0: only the diffuse map scrolls (c40.xy); lit, with fog.
void main() {
  vec4 world = vec4(dot(iPosition, vc[4]), dot(iPosition, vc[5]), dot(iPosition, vc[6]), 1.0);
  oPos = vec4(dot(world, vc[0]), dot(world, vc[1]), dot(world, vc[2]), dot(world, vc[3]));
  vec3 light = vc[15].rgb + vc[16].rgb * max(vc[13].y, 0.0);
  oD0 = vec4(iColor0.rgb * (light + vc[17].rgb * 0.5 * vc[16].rgb), iColor0.a * 0.8);
  oT0 = vec4(iTexCoord0.xy + vc[40].xy, 0.0, 1.0);
  oFog = clamp((vc[20].z - distance(world.xyz, vc[14].xyz)) / max(vc[20].z - vc[20].y, 1e-4), 0.0, 1.0);
}
