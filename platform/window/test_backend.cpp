/*
 * Plays a script to the window layer in place of a display and records what the layer asks for.
 * The push methods that build SDL events put them in mEvents, and they take effect only once the
 * layer draws them through pollEvent() and translates them. createWindow() gives a window its
 * index into mCreated; later calls for that window use the index to update the entry and append to
 * mCalls. One object serves both accessors, so state carries over until reset(), which install()
 * and uninstall() run.
 */
#include "platform/window/test_backend.h"

#include <algorithm>
#include <cstring>

#include "platform/window/window.h"

using window_layer::windowLayer;

cWindowTestBackend& windowTestBackend() {
  static cWindowTestBackend backend;
  return backend;
}

cWindowTestControls& windowTestControls() { return windowTestBackend(); }

namespace {
// The controls are only ever the backend's own part.
cWindowTestBackend& backendOf(cWindowTestControls& controls) {
  // The cast is unchecked and relies on the protected constructor: controls that were not part of
  // a cWindowTestBackend would make it undefined behaviour.
  return static_cast<cWindowTestBackend&>(controls);
}
}  // namespace

void cWindowTestControls::reset() {
  mScreenWidth = 1024;
  mScreenHeight = 768;
  mBorders = {};
  mCreateFails = false;
  mBoxAnswers.clear();
  backendOf(*this).mEvents.clear();
  // Ids start at 1 because windowId() returns 0 for no window.
  mNextId = 1;
  mCreated.clear();
  mCalls.clear();
  mBoxes.clear();
  mCursorVisible = true;
  mCursorClipped = false;
  mCursorWarps = 0;
}

void cWindowTestControls::install() {
  windowLayer().setBackend(&backendOf(*this));
  // The reset follows the switch, so calls recorded during the switch are cleared too.
  reset();
  mInstalled = true;
}

void cWindowTestControls::uninstall() {
  // Without this check an uninstall that had no install would replace a backend this object never
  // set.
  if (mInstalled) windowLayer().setBackend(nullptr);
  reset();
  mInstalled = false;
}

bool cWindowTestControls::isInstalled() const { return mInstalled; }

void cWindowTestControls::setScreenSize(int width, int height) {
  mScreenWidth = width;
  mScreenHeight = height;
}

void cWindowTestControls::setFrameBorders(int left, int top, int right, int bottom) {
  mBorders = {left, top, right, bottom};
}

void cWindowTestControls::setCreateFails(bool fails) { mCreateFails = fails; }

void cWindowTestControls::queueBoxAnswer(int answer) { mBoxAnswers.push_back(answer); }

void cWindowTestControls::setCursorPos(int x, int y) {
  auto& layer = windowLayer();
  std::lock_guard lock(layer.mLock);
  // cursorPos() of this backend returns false, so the position is planted in the layer's own
  // track; the next translated mouse move or button overwrites it.
  layer.mCursor = {x, y};
}

void cWindowTestControls::pushMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // This bypasses mEvents, so the message can overtake events pushed earlier but not yet polled.
  windowLayer().post(window, message, wParam, lParam);
}

void cWindowTestBackend::pushEvent(const SDL_Event& event) { mEvents.push_back(event); }

uint32_t cWindowTestControls::windowId(HWND window) const {
  const cWindowRecord* record = windowLayer().live(window);
  return record ? record->nativeId : 0;
}

void cWindowTestBackend::pushKey(HWND window, SDL_Scancode scancode, bool down, uint16_t mod, bool repeat,
                                 SDL_Keycode keycode) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = windowId(window);
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = keycode;
  // translateKey() stores these modifiers in the layer, where later mouse and text events use them
  // until the next key event.
  event.key.keysym.mod = mod;
  pushEvent(event);
}

void cWindowTestControls::pushText(HWND window, const std::wstring& text) {
  const std::string utf8 = window_layer::utf8FromWide(text);
  constexpr size_t kCapacity = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
  size_t start = 0;
  // With eleven three-byte characters (33 bytes) the first cut falls at 31, inside the last one,
  // and backs up to 30, giving events of 30 and 3 bytes. A character has at most three
  // continuation bytes, so each pass still advances.
  while (start < utf8.size()) {
    // Split between characters, as SDL does.
    size_t end = std::min(start + kCapacity, utf8.size());
    while (end < utf8.size() && end > start && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowId(window);
    std::memcpy(event.text.text, utf8.data() + start, end - start);
    backendOf(*this).pushEvent(event);
    start = end;
  }
}

void cWindowTestControls::pushMouseMove(HWND window, int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = windowId(window);
  // Translation replaces the layer's button state with this one, so a zero here would drop a held
  // button. It is read at push time: a press still waiting in mEvents is not in it.
  event.motion.state = windowLayer().mButtons;
  event.motion.x = x;
  event.motion.y = y;
  backendOf(*this).pushEvent(event);
}

void cWindowTestControls::pushMouseButton(HWND window, int sdlButton, bool down, int x, int y) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = windowId(window);
  event.button.button = static_cast<Uint8>(sdlButton);
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  backendOf(*this).pushEvent(event);
}

void cWindowTestControls::pushWheel(HWND window, int steps, int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = windowId(window);
  event.wheel.y = steps;
  event.wheel.preciseY = static_cast<float>(steps);
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  event.wheel.mouseX = x;
  event.wheel.mouseY = y;
  backendOf(*this).pushEvent(event);
}

void cWindowTestControls::pushFocus(HWND window, bool gained) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = windowId(window);
  event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  backendOf(*this).pushEvent(event);
}

void cWindowTestControls::pushClose(HWND window) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = windowId(window);
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  backendOf(*this).pushEvent(event);
}

bool cWindowTestBackend::createWindow(cWindowRecord& window) {
  // Failing before the id and index are taken leaves no trace in the records.
  if (mCreateFails) return false;
  window.nativeId = mNextId++;
  // Taken before push_back(), the size is the index the new entry will get. Destroyed windows keep
  // their entries, so it stays valid until reset().
  window.testIndex = mCreated.size();
  CreatedWindow created;
  created.handle = &window;
  created.className = window.className;
  created.title = window.title;
  created.style = window.style;
  created.exStyle = window.exStyle;
  created.rect = window.rect;
  created.parent = window.parent;
  created.fullScreen = window.fullScreen;
  mCreated.push_back(created);
  mCalls.push_back({Call::create, window.testIndex, 0});
  return true;
}

void cWindowTestBackend::destroyWindow(cWindowRecord& window) {
  // A record from before reset() can hold an index past the end of the emptied list; it is
  // ignored.
  if (window.testIndex >= mCreated.size()) return;
  mCreated[window.testIndex].destroyed = true;
  mCreated[window.testIndex].visible = false;
  mCalls.push_back({Call::destroy, window.testIndex, 0});
}

void cWindowTestBackend::showWindow(cWindowRecord& window, int command) {
  if (window.testIndex >= mCreated.size()) return;
  // Every command but SW_HIDE counts as visible, minimizing included.
  mCreated[window.testIndex].visible = command != SW_HIDE;
  mCreated[window.testIndex].showCommand = command;
  mCalls.push_back({Call::show, window.testIndex, command});
}

void cWindowTestBackend::updateWindow(cWindowRecord& window) {
  if (window.testIndex >= mCreated.size()) return;
  ++mCreated[window.testIndex].updates;
  mCalls.push_back({Call::update, window.testIndex, 0});
}

void cWindowTestBackend::setTitle(cWindowRecord& window) {
  if (window.testIndex >= mCreated.size()) return;
  mCreated[window.testIndex].title = window.title;
  mCalls.push_back({Call::setText, window.testIndex, 0});
}

bool cWindowTestBackend::screenSize(int* width, int* height) {
  *width = mScreenWidth;
  *height = mScreenHeight;
  return true;
}

bool cWindowTestBackend::pollEvent(SDL_Event* event) {
  if (mEvents.empty()) return false;
  *event = mEvents.front();
  mEvents.pop_front();
  return true;
}

void cWindowTestBackend::clipCursor(cWindowRecord&, const RECT* clientRect) {
  mCursorClipped = clientRect != nullptr;
}

int cWindowTestBackend::messageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                                   UINT type) {
  int answer = window_layer::defaultBoxAnswer(type);
  // Queued answers go out in order, one per box, and are not checked against the buttons of type.
  if (!mBoxAnswers.empty()) {
    answer = mBoxAnswers.front();
    mBoxAnswers.pop_front();
  }
  mBoxes.push_back({owner, text, caption, type, answer});
  return answer;
}
