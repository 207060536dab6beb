// The game windows' calls into the game, through the view the program installs.
#include "gamewindows/game_view.h"

namespace game_view {

namespace {

// Each function here looks up one function pointer in the global kGameWindowsGameView and calls it
// with the arguments it was given. A null pointer means no game is installed, so the call then
// does nothing or gives a neutral answer: false, 0, a null dialog, an empty name, an unconnected
// connection or "?". The table is read again at each call and nothing is cached, so pointers
// installed or emptied later take effect from the next call.
const cGameWindowsGameView& view() { return kGameWindowsGameView; }

}  // namespace

cWindow* showMessage(bool okOnly, MessageCallback onOk, int okArg, MessageCallback onCancel, int cancelArg,
                     const std::wstring& text) {
  // Without a dialog neither callback runs, so a caller must not count on one of them to finish
  // its work.
  return view().showMessage ? view().showMessage(okOnly, onOk, okArg, onCancel, cancelArg, text) : nullptr;
}

bool messageDialogVisible() { return view().messageDialogVisible ? view().messageDialogVisible() : false; }

bool mayDestroyBoundItems() { return view().mayDestroyBoundItems ? view().mayDestroyBoundItems() : false; }

bool bankRequested() { return view().bankRequested ? view().bankRequested() : false; }

void clearBankRequest() {
  if (view().clearBankRequest) view().clearBankRequest();
}

void setClassName(int classId, int column, const std::string& name) {
  if (view().setClassName) view().setClassName(classId, column, name);
}

const std::string& className(int classId, int column) {
  // The function returns a reference, so the empty name must outlive the call; a temporary string
  // here would leave the caller with a dangling reference.
  static const std::string kNone;
  return view().className ? view().className(classId, column) : kNone;
}

void setClassBound(int classId, int axis, float value) {
  if (view().setClassBound) view().setClassBound(classId, axis, value);
}

void beginInteractionMenu(uint32_t targetId, const std::wstring& name, const std::string& narrowName) {
  if (view().beginInteractionMenu) view().beginInteractionMenu(targetId, name, narrowName);
}

void addInteractionMenuText(const std::wstring& text, int row, bool bold) {
  if (view().addInteractionMenuText) view().addInteractionMenuText(text, row, bold);
}

void addInteractionMenuItem(const std::wstring& text, uint32_t id, int row, uint32_t flags) {
  if (view().addInteractionMenuItem) view().addInteractionMenuItem(text, id, row, flags);
}

void showInteractionMenu(float x, float y) {
  if (view().showInteractionMenu) view().showInteractionMenu(x, y);
}

bool playChatEmote(cEntity* speaker) { return view().playChatEmote ? view().playChatEmote(speaker) : false; }

void shakeCameraUntil(uint32_t time) {
  if (view().shakeCameraUntil) view().shakeCameraUntil(time);
}

boost::signals2::connection onPlayerMoves(std::function<void()> slot) {
  // A default connection is not connected to anything, so the caller can store or disconnect it as
  // usual; the slot itself is dropped and is not called later.
  return view().onPlayerMoves ? view().onPlayerMoves(std::move(slot)) : boost::signals2::connection();
}

bool passesNameCheck() { return view().passesNameCheck ? view().passesNameCheck() : false; }

bool passesTeleportCheck(eTeleportMenu menu) {
  return view().passesTeleportCheck ? view().passesTeleportCheck(menu) : false;
}

std::wstring zoneDisplayName(int zone) {
  return view().zoneDisplayName ? view().zoneDisplayName(zone) : L"?";
}

bool newCharacter() { return view().newCharacter ? view().newCharacter() : false; }

uint32_t targetId() { return view().targetId ? view().targetId() : 0; }

uint32_t tradePartnerId() { return view().tradePartnerId ? view().tradePartnerId() : 0; }

}  // namespace game_view
