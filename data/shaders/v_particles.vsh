vs_1_1
// Particle quads, already in world space (c4-c7 hold the identity), in their vertex colour; linear fog from
// c20. The fixed texture stages modulate the particle texture.
void main() {
  vec4 world = vec4(dot(iPosition, vc[4]), dot(iPosition, vc[5]), dot(iPosition, vc[6]), 1.0);
  oPos = vec4(dot(world, vc[0]), dot(world, vc[1]), dot(world, vc[2]), dot(world, vc[3]));
  oD0 = iColor0;
  oT0 = iTexCoord0;
  oFog = clamp((vc[20].z - distance(world.xyz, vc[14].xyz)) / max(vc[20].z - vc[20].y, 1e-4), 0.0, 1.0);
}
