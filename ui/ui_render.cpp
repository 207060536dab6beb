// The user-interface render: the windows in list order, the tooltip, the dragged window on top, the
// statistics overlay (F10), then the flush of the batch.
#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/sound_manager.h"
#include "core/client_state.h"
#include "core/text.h"
#include "core/timer.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/d3d9.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"
#include "ui/screen_size.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"

namespace {

constexpr D3DCOLOR kMarkerColour = 0xFF0000FF;
constexpr uint32_t kStatisticsColour = 0xFF00FF00;

// The overlay's figures, each from the subsystem that counts it.
struct cOverlayFigures {
  uint32_t fps = 0;
  uint32_t residentTextures = 0, sharedTextures = 0, textureRecords = 0;
  int visibleParticles = 0, particles = 0;
  int visibleSystems = 0, systems = 0;
  // Effects still updated, and all live ones.
  int activeEffects = 0, effects = 0;
  int opaqueModels = 0, transparentModels = 0, roots = 0;
  float timeOfDay = 0.0f;
};

// Gathers every figure in one pass before any text is made, so renderStatistics only formats.
// Nothing is kept between frames; each call asks the subsystems again.
cOverlayFigures overlayFigures() {
  cOverlayFigures figures;
  figures.fps = kTimer.mFps;
  figures.residentTextures = kTextureManager.getResidentTextureCount();
  figures.sharedTextures = kTextureManager.getSharedTextureCount();
  figures.textureRecords = kTextureManager.getTextureCount();
  const cParticleStatistics particles = particleStatistics();
  figures.visibleParticles = particles.visibleParticles;
  figures.particles = particles.particles;
  figures.visibleSystems = particles.visibleSystems;
  figures.systems = particles.systems;
  figures.activeEffects = kEffectManager.getActiveCount();
  figures.effects = kEffectManager.getLiveCount();
  // Counts the models whose mVisible is set. Each pointer is dereferenced without a test, so the
  // tables must hold no null entry.
  const auto visible = [](const std::vector<cModel*>& table) {
    return static_cast<int>(
        std::count_if(table.begin(), table.end(), [](const cModel* m) { return m->mVisible; }));
  };
  figures.opaqueModels = visible(kSceneManager.mOpaqueTable);
  figures.transparentModels = visible(kSceneManager.mTransparentTable);
  // Unlike the two model counts before it, this is the whole size of the list, whatever is
  // visible.
  figures.roots = static_cast<int>(kSceneManager.mRoots.size());
  figures.timeOfDay = kSceneManager.mTimeOfDay;
  return figures;
}

// Line tops: multiplier of the line's height and offset.
struct cLineTop {
  float heights;
  float offset;
};
// A line's top is heights * line height + offset. The multipliers skip 7 and 10, which leaves a
// gap before the "Dist" and "FTime" lines: at a line height of 14 the sixth line starts at 6 * 14
// + 48 = 132 and the seventh at 8 * 14 + 48 = 160, two heights lower.
constexpr cLineTop kLineTops[] = {{1, 40}, {2, 44}, {3, 48}, {4, 48},  {5, 48},
                                  {6, 48}, {8, 48}, {9, 52}, {11, 60}, {12, 68}};
// Sizes the array of strings in renderStatistics, so a string added there without a row here does
// not compile, while a row without a string gives an empty line.
constexpr size_t kStatisticsLines = std::size(kLineTops);

// Text beyond 159 characters is cut, as snprintf keeps the last place for the terminator. The
// arguments must match the pattern's types.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char line[160];
  std::snprintf(line, sizeof line, pattern, args...);
  return line;
}

}  // namespace

void cUIManager::render() {
  D3DPERF_BeginEvent(kMarkerColour, L"cUIManager::render()");
  // Marks that the windows are being walked. Doomed windows are deleted only once the depth is
  // back at zero, so a render nested in another walk leaves them to the outer one.
  ++mWalkDepth;
  takeMirroredLines();
  // The first developer switch (F5) hides the windows.
  if (!debugSwitchOn(eDebugSwitch::kF5)) {
    // The loop runs over a copy, so a window that changes mWindows while it renders does not
    // invalidate the iteration; listed() is asked again before each draw.
    const std::vector<cWindow*> windows = mWindows;
    for (cWindow* window : windows)
      if (window != mDragWindow && window->mVisible && listed(window)) window->render(0.0f, 0.0f);
  }
  if (mTooltipWindow && mTooltipWindow->mVisible) {
    // Placed on each render, so the tooltip follows the mouse and its latest size. placeTooltip
    // uses mTooltipWindow untested and relies on the check above.
    placeTooltip();
    mTooltipWindow->render(0.0f, 0.0f);
  }
  // Left out of the loop above so that it is drawn once, and last of the windows. Neither its
  // mVisible nor the F5 switch is asked here.
  if (mDragWindow) mDragWindow->render(0.0f, 0.0f);
  if (mShowStatistics) renderStatistics();
  --mWalkDepth;
  kScreenBatch.flush();
  if (mWalkDepth == 0) deleteDoomedWindows();
  D3DPERF_EndEvent();
}

void cUIManager::renderStatistics() {
  const cFontPtr& font = kFontManager.mVerdana9;
  if (!font) return;
  const cOverlayFigures f = overlayFigures();
  const cPreferences& prefs = gamePrefs();
  const float* mods = kClientState.mParticleMods;
  const std::string lines[kStatisticsLines] = {
      format("FPS: %d", static_cast<int>(f.fps)),
      format("#Textures: %d / %d / %d", static_cast<int>(f.residentTextures),
             static_cast<int>(f.sharedTextures), static_cast<int>(f.textureRecords)),
      format("#Particles: %d / %d", f.visibleParticles, f.particles),
      format("#PSystems: %d / %d", f.visibleSystems, f.systems),
      format("#Effects: %d / %d", f.activeEffects, f.effects),
      format("#Models: %d - %d / %d", f.opaqueModels, f.transparentModels, f.roots),
      format("Dist: %.0f percent - %.1f", static_cast<double>(prefs.mLevelDetailDistance * 100.0f),
             static_cast<double>(prefs.mDetailDistance * 170.0f)),
      kSoundManager.getStatistics(),
      format("FTime: %.0f", static_cast<double>(f.timeOfDay)),
      format("ParticleMods: %.2f - %.2f - %.2f", static_cast<double>(mods[0]), static_cast<double>(mods[1]),
             static_cast<double>(mods[2])),
  };
  const float screen = screenWidth();
  std::vector<cGlyph> glyphs;
  for (size_t i = 0; i < kStatisticsLines; ++i) {
    // Measuring comes first: it fills the glyphs for drawText, and the width and height read next
    // belong to this line.
    font->measureText(toWide(lines[i]), glyphs);
    const float width = font->getTextWidth(), height = font->getTextHeight();
    cRect rect;
    // Aligns the line to the right: on a screen 1024 wide a text of 100 starts at 920, and its
    // rectangle of 104 ends at the screen's edge, 4 past the text.
    rect.set(screen - width - 4.0f, kLineTops[i].heights * height + kLineTops[i].offset, width + 4.0f,
             height + 4.0f);
    font->drawText(glyphs, rect, kStatisticsColour, false, 0, 0);
  }
}
