// Text: glyphs per second laid out by measureText and added to the user-interface batch by drawText, in the
// 10 pt default font of the windows; and the start-up cost of rendering the five standard fonts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "font_scene.h"
#include "graphics/font_manager.h"
#include "ui/ui_manager.h"

namespace {

const std::wstring kLine =
    L"Gölgeli ormanın kuzeyinde, ışıklı kulenin yanında 42 altın ve €5 değerinde bir şey var.";

void BM_MeasureText(benchmark::State& state) {
  cFontScene scene;
  kFontManager.init();
  std::vector<cGlyph> glyphs;
  for (auto _ : state) {
    kFontManager.mVerdana10->measureText(kLine, glyphs);
    benchmark::DoNotOptimize(glyphs.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kLine.size()));
}
BENCHMARK(BM_MeasureText);

void BM_DrawText(benchmark::State& state) {
  cFontScene scene;
  kFontManager.init();
  std::vector<cGlyph> glyphs;
  kFontManager.mVerdana10->measureText(kLine, glyphs);
  cRect rect;
  rect.set(10, 10, 1000, 20);
  for (auto _ : state) {
    kFontManager.mVerdana10->drawText(glyphs, rect, 0xFFFFFFFF, false, 0, 0);
    // The frame's flush empties the batch.
    if (kScreenBatch.mCommandCount > 15000) kScreenBatch.flush();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(glyphs.size()));
}
BENCHMARK(BM_DrawText);

void BM_LoadStandardFonts(benchmark::State& state) {
  cFontScene scene;
  for (auto _ : state) {
    kFontManager.init();
    kFontManager.shutdown();
  }
}
BENCHMARK(BM_LoadStandardFonts)->Unit(benchmark::kMillisecond);

}  // namespace
