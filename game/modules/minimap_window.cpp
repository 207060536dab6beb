// The minimap's picture with its dots, and the camera's minimap step.
#include "game/modules/minimap_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <iterator>

#include "game/game.h"
#include "game/modules/module_gameloop.h"
#include "graphics/screen_batch.h"
#include "scene/actors/entity.h"
#include "scene/actors/entity_flags.h"
#include "scene/render/scene_manager.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Map pixels per world unit of the dots.
constexpr float kDotScale = 0.2f;
// Sizes in screen pixels. Neither mark is scaled with the map.
constexpr float kDotSize = 3.0f;
constexpr float kPlayerMarkSize = 4.0f;

// The whole part, for the coordinates text; a position far off the grid (or not a number) from the server
// must not overflow the conversion.
int wholeCells(float value) { return value > -1e9f && value < 1e9f ? static_cast<int>(value) : 0; }

}  // namespace

// Being the target wins over the relation. The body model is tested for null first, so an entity
// without a body does not turn cyan when there is no target either.
uint32_t miniMapDotColour(const cEntity& entity) {
  if (entity.mBodyModel && entity.mBodyModel == kGame.mTargetModel) return 0xFF00FFFF;
  const bool marked = (entity.mFlags & entity_flag::kNoMenu) != 0;
  switch (entity.getRelation()) {
    case RELATION_FRIENDLY: return marked ? 0xFF007700 : 0xFF00FF00;
    case RELATION_HOSTILE: return marked ? 0xFFFF0099 : 0xFFFF0000;
    default: return 0xFFFFFF00;
  }
}

// Painted back to front: the picture, the entities' dots, then the player's mark, which stays
// visible under a crowd.
void cWindow_MiniMap::render(float x, float y) {
  if (!mVisible) return;
  renderPicture(x, y);
  // The frame holding the picture: its origin is (x, y).
  const float left = x, top = y;
  // The centre and the clipping come from the parent's size, or from the window's own when it has
  // no parent.
  const float right = x + (mParent ? mParent->width() : width());
  const float bottom = y + (mParent ? mParent->height() : height());
  const float centreX = (left + right) * 0.5f, centreY = (top + bottom) * 0.5f;
  if (const cEntity* player = kGame.mPlayer) {
    for (const cEntity* entity : kSceneManager.mEntities) {
      if (!entity || entity == player || !(entity->mFlags & entity_flag::kClickable)) continue;
      // The difference is subtracted because world x grows to the left on the map. An entity 50
      // units further along x than the player lies 10 pixels left: with the centre at 64 its dot
      // starts at 64 + 2.5 - 10 = 56.5.
      const float dotX = centreX + 1.0f + 1.5f - kDotScale * (entity->mPosition.a - player->mPosition.a);
      const float dotY = centreY + 7.0f + 1.5f - kDotScale * (entity->mPosition.c - player->mPosition.c);
      // Only the dot's top left corner is tested, so a dot near the right or bottom edge may reach
      // up to 3 pixels past it.
      if (dotX < left || dotX > right || dotY < top || dotY > bottom) continue;
      kScreenBatch.fillRect(dotX, dotY, kDotSize, kDotSize, miniMapDotColour(*entity));
    }
  }
  kScreenBatch.fillRect(centreX + 5.0f - 2.0f, centreY + 10.0f - 1.0f, kPlayerMarkSize, kPlayerMarkSize,
                        0xFFFFFFFF);
}

// One cell is 1.5 world units and one texel, and the picture runs against both axes. At x = 300
// the cell is 200, so u runs from 568 / 2048 to 1080 / 2048, about 0.277 to 0.527. Nothing is
// clamped: a cell beyond 768 gives a negative start.
void miniMapTextureWindow(float x, float z, float window[4]) {
  const float cellX = 2.0f * x / 3.0f, cellZ = 2.0f * z / 3.0f;
  window[0] = (768.0f - cellX) / 2048.0f;
  window[1] = (768.0f - cellZ) / 2048.0f;
  window[2] = (1280.0f - cellX) / 2048.0f;
  window[3] = (1280.0f - cellZ) / 2048.0f;
}

void miniMapConeCorners(float heading, float corners[8]) {
  const float a = heading + 5.0f * kPi / 2.0f, b = heading + 2.0f * kPi;
  const float A = 1024.0f * std::cos(a), S = 1024.0f * std::sin(a);
  const float B = 1024.0f * std::cos(b), G = 1024.0f * std::sin(b);
  const float values[8] = {1024 - A + B, 1024 - S + G, B + A + 1024, G + S + 1024,
                           1024 - A - B, 1024 - S - G, A + 1024 - B, S + 1024 - G};
  for (int i = 0; i < 8; ++i) corners[i] = values[i] / 2048.0f;
}

// The picture, cone and text are each updated only if their window exists, so a missing one does
// not stop the others.
void followOnMiniMap(float x, float z, float heading) {
  cModuleGameLoop& loop = kModuleGameLoop;
  if (cWindow_MiniMap* map = loop.mMiniMap) {
    // Each zone entry brings its own picture.
    map->setTexture(kGame.mZoneMapTexture);
    float window[4];
    miniMapTextureWindow(x, z, window);
    // Corner order is top left, top right, bottom left, bottom right, as for the cone.
    const float corners[8] = {window[0], window[1], window[2], window[1],
                              window[0], window[3], window[2], window[3]};
    std::copy(std::begin(corners), std::end(corners), map->mTexCoords);
  }
  if (cWindow* cone = loop.mViewCone) miniMapConeCorners(heading, cone->mTexCoords);
  if (cWindow* coordinates = loop.mCoordinatesText) {
    wchar_t text[48];
    // Cells counted from 1024 downwards, matching the mirrored picture: x = 300 shows as 824.
    std::swprintf(text, 48, L"(%d, %d)", 1024 - wholeCells(2.0f * x / 3.0f),
                  1024 - wholeCells(2.0f * z / 3.0f));
    // Measured again only when it changes.
    if (coordinates->mText != text) coordinates->setText(text);
  }
}
