vs_1_1
// The hilite outline: the model pushed out along its normals by c8.w and drawn in the colour c8.rgb (the
// pass draws three shells, front faces culled, so only the rim shows).
void main() {
  vec4 shell = vec4(iPosition.xyz + iNormal.xyz * vc[8].w, 1.0);
  vec4 world = vec4(dot(shell, vc[4]), dot(shell, vc[5]), dot(shell, vc[6]), 1.0);
  oPos = vec4(dot(world, vc[0]), dot(world, vc[1]), dot(world, vc[2]), dot(world, vc[3]));
  oD0 = vec4(vc[8].rgb, 0.35);
}
