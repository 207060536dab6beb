// The entity: a character, monster or object of the world as the client knows it. Only its position is
// here yet; the entity code brings the rest.
#pragma once

class cEntity {
 public:
  // World position (y up) and heading w.
  struct {
    float x, y, z, w;
  } mPosition{};
};
