vs_1_1
// The sky dome around the camera (c4-c7 turn it and move it with the camera): the day clouds' colour tinted
// by the day-and-night ambient and sun colours (oD0), the night clouds' as painted (oD1), and the direction
// from the camera (t1) for the horizon's haze; no fog.
void main() {
  vec4 world = vec4(dot(iPosition, vc[4]), dot(iPosition, vc[5]), dot(iPosition, vc[6]), 1.0);
  oPos = vec4(dot(world, vc[0]), dot(world, vc[1]), dot(world, vc[2]), dot(world, vc[3]));
  vec3 tint = clamp(vc[15].rgb * 2.0 + vc[16].rgb, 0.0, 1.0);
  oD0 = vec4(iColor0.rgb * tint, iColor0.a);
  oD1 = iColor0;
  oT0 = iTexCoord0;
  oT1 = vec4(world.xyz - vc[14].xyz, 0.0);
}
