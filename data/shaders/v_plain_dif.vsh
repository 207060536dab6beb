vs_1_1
// Lines and boxes in their vertex colour (the bounds pass); the fixed texture stages do the rest.
void main() {
  vec4 world = vec4(dot(iPosition, vc[4]), dot(iPosition, vc[5]), dot(iPosition, vc[6]), 1.0);
  oPos = vec4(dot(world, vc[0]), dot(world, vc[1]), dot(world, vc[2]), dot(world, vc[3]));
  oD0 = iColor0;
  oT0 = iTexCoord0;
}
