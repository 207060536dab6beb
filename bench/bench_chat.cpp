// The chat: a line shown in a full 200-line pane (shaped, widened, laid out in the 9 pt font, wrapped over
// three rows, the oldest line dropped), and the chat's per-frame step (typing light, the alert pane's scroll
// and fade, the new-lines marker, the filter popup and the hot keys).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/globals.h"
#include "core/timer.h"
#include "gamewindows/chat/chat.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "platform/d3d9/recording_device.h"
#include "ui/ui_manager.h"
#include "ui/windows/text_window.h"

namespace {

// A working folder with the DejaVu faces as the standard fonts, on the recording device, and the chat's
// windows built.
class cChatScene {
 public:
  cChatScene() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zenthara-bench-XXXXXX").string();
    mFolder = mkdtemp(pattern.data());
    mPrevious = std::filesystem::current_path();
    std::filesystem::create_directories(mFolder / "base/fonts");
    std::filesystem::copy_file(ZENTHARA_DEJAVU_DIR "/DejaVuSans.ttf", mFolder / "base/fonts/verdana.ttf");
    std::filesystem::copy_file(ZENTHARA_DEJAVU_DIR "/DejaVuSans-Bold.ttf",
                               mFolder / "base/fonts/verdanab.ttf");
    std::filesystem::current_path(mFolder);
    resetClientGlobals();
    kGraphicsHardware.mDevice = createRecordingDevice();  // released by the reset
    kFontManager.init();
    kChat.createWindows();
    kUIManager.mergeNewWindows();
  }
  ~cChatScene() {
    resetClientGlobals();
    std::filesystem::current_path(mPrevious);
    std::filesystem::remove_all(mFolder);
  }

 private:
  std::filesystem::path mFolder;
  std::filesystem::path mPrevious;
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
