// The chat: a line shown in a full 200-line pane (shaped, widened, laid out in the 9 pt font, wrapped over
// three rows, the oldest line dropped), and the chat's per-frame step (typing light, the alert pane's scroll
// and fade, the new-lines marker, the filter popup and the hot keys).
#include <benchmark/benchmark.h>

#include <string>

#include "core/timer.h"
#include "font_scene.h"
#include "gamewindows/chat/chat.h"
#include "graphics/font_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/text_window.h"

namespace {

// The font scene with the chat's windows built.
class cChatScene : public cFontScene {
 public:
  cChatScene() {
    kFontManager.init();
    kChat.createWindows();
    kUIManager.mergeNewWindows();
  }
};

cChatMessage sayLine(const std::string& text) {
  cChatMessage line;
  line.mChannel = CHAT_SAY;
  line.mCharacterId = 12;
  line.mText = text;
  return line;
}

void BM_LineIntoAFullPane(benchmark::State& state) {
  cChatScene scene;
  const cChatMessage line = sayLine(
      "Şükrü:Mısır Çarşısı'nın kuzey kapısında akşamüstü buluşalım, yanınıza şifa iksiri ve yedek ok almayı "
      "unutmayın!");
  for (int i = 0; i < 200; ++i) kChat.showMessage(line);
  if (kChat.mChatPane->mLines.back().mRows.size() < 3) state.SkipWithError("the line does not wrap");
  for (auto _ : state) kChat.showMessage(line);
  state.counters["rows"] = static_cast<double>(kChat.mChatPane->mRowCount);
}
BENCHMARK(BM_LineIntoAFullPane);

void BM_ChatFrame(benchmark::State& state) {
  cChatScene scene;
  for (int i = 0; i < 200; ++i) kChat.showMessage(sayLine("Ali:merhaba"));
  kChat.addMessage("Kritik!", CHAT_ALERT);
  kChat.focusInput();
  for (auto _ : state) {
    kTimer.mNow += 16;
    kChat.update(false, false);
  }
}
BENCHMARK(BM_ChatFrame);

}  // namespace
