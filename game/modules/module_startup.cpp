// The start-up module: its activation (dialog, developer bar, login command), the developer bar's buttons and
// the experience request.
#include "game/modules/module_startup.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/client_state.h"
#include "core/math.h"
#include "core/platform.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/protocol/commands.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "net/command_dispatcher.h"
#include "net/network_manager.h"
#include "platform/window/message_box.h"
#include "scene/actors/entity.h"
#include "scene/actors/experience_table.h"
#include "scene/render/scene_manager.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

// Logs the player in and gives developers a bar of debugging switches. Activation makes sure the
// dialog and the bar exist, then packs the account, token, MAC text and mode into one command body
// and sends it. The bar comes from a constant row table that ties buttons to static callbacks and,
// for most of them, to a member that keeps the window. The callbacks flip flags in the scene
// manager and the graphics hardware, log or restart the command statistics, or call back into the
// global module object.
uint32_t gStatLoggingStart = 0;

namespace {

constexpr uint32_t kBarColour = 0x7FAFAF4F;
constexpr uint32_t kBarTextColour = 0xFF000000;
constexpr uint32_t kButtonColour = 0x7FFFEFFF;
constexpr uint32_t kButtonTextColour = 0xFFFF0000;

using S = cModuleStartup;

// A button of the bar: 60 x 20 at y 20, red on pale violet, no picture.
constexpr cWindowRow barButton(const cKeep* member, float x, const wchar_t* label, cWindowCallback onClick) {
  // The buttons stand 65 apart, so a width of 64 leaves a gap of 1. The slot at 587, between OCC
  // at 522 and DEBUG at 652, is empty; DEBUG ends at 716, inside the bar's 720.
  return {.keep = member,
          .kind = eRowKind::kTextButton,
          // 64 wide with the text a pixel in, so "GAMMA 1.0" stays on its button.
          .rect = {x, 20, 64, 20},
          .text = label,
          .colour = kButtonColour,
          .textColour = kButtonTextColour,
          .picture = eRowPicture::kNone,
          .onClick = onClick,
          .textOffset = {-3, 0}};
}

// The bar, hidden, and its buttons left to right (the last three kept in no member).
constexpr cWindowRow kBarRows[] = {
    {.keep = keep<&S::mDeveloperBar>,
     .depth = 0,
     .rect = {centredWhole(720), 120, 720, 42},
     .visible = false,
     .colour = kBarColour,
     .textColour = kBarTextColour,
     .picture = eRowPicture::kNone},
    barButton(keep<&S::mEditorButton>, 2, L"EDITOR", S::onEditorButton),
    barButton(keep<&S::mStatButton>, 67, L"STAT", S::onStatButton),
    barButton(keep<&S::mStat5secButton>, 132, L"Stat5sec", S::onStat5secButton),
    barButton(keep<&S::mHdrButton>, 197, L"HDR", S::onHdrButton),
    barButton(keep<&S::mGammaButton>, 262, L"GAMMA 1.0", S::onGammaButton),
    barButton(keep<&S::mXpButton>, 327, L"XP!!", S::onXpButton),
    barButton(keep<&S::mVisibilityButton>, 392, L"Visibility", S::onVisibilityButton),
    barButton(nullptr, 457, L"BOXES", S::onBoxesButton),
    barButton(nullptr, 522, L"OCC", S::onOcclusionButton),
    barButton(nullptr, 652, L"DEBUG", S::onDebugButton),
};
constexpr cWindowTable kBarTable{"developer bar", kBarRows};

// Returns the new value, not the old one, so callers can word their label or log line from the
// result. Any nonzero value becomes 0.
uint8_t flip(uint8_t& value) { return value = value ? 0 : 1; }

// The login page's ticket when the page was shown, else the stored account name.
std::string loginAccount() {
  // The length is bounded by the array, so a ticket that fills it without a NUL is not read past
  // its end.
  if (kThisPlatform.mLoginPageNeeded)
    return std::string(gLoginTicket, strnlen(gLoginTicket, sizeof gLoginTicket));
  return kGame.mUserName;
}

}  // namespace

// Packs the account with its NUL, a token field of fixed width, the MAC text with its NUL and two
// mode bytes. An empty result means the body would not fit; a built one has at least 16 bytes, so
// the two cannot be confused.
std::vector<uint8_t> buildLoginBody(const std::string& account, const char* token, const char* mac,
                                    int32_t loginMode) {
  const size_t macLength = strnlen(mac, 17);
  // With a 17-character MAC the fixed part is 1 + 12 + 17 + 1 + 2 = 33 bytes, which leaves 2015
  // for the account.
  const size_t size = account.size() + 1 + 12 + macLength + 1 + 2;
  if (size > cModuleStartup::kLoginBufferBytes) return {};
  std::vector<uint8_t> body;
  body.reserve(size);
  body.insert(body.end(), account.begin(), account.end());
  body.push_back(0);
  const size_t tokenLength = strnlen(token, 11);
  body.insert(body.end(), token, token + tokenLength);
  // Pads the token to 12 bytes. At most 11 are copied, so at least one zero follows: a token of 8
  // gets 4 zeros.
  body.resize(body.size() + 12 - tokenLength, 0);
  body.insert(body.end(), mac, mac + macLength);
  body.push_back(0);
  // The first two bytes of the mode's decimal text: its digit and the NUL.
  char mode[16] = {};
  std::snprintf(mode, sizeof mode, "%d", loginMode);
  body.push_back(static_cast<uint8_t>(mode[0]));
  body.push_back(static_cast<uint8_t>(mode[1]));
  return body;
}

int cModuleStartup::activate(int) {
  buildMessageDialog();
  // buildDeveloperBar has no check of its own; without this one, a second activation would build
  // the bar again.
  if (!mDeveloperBar) buildDeveloperBar();
  // Last, because a refused login switches the current module away from inside this call.
  sendLogin();
  return 0;
}

int cModuleStartup::update(uint32_t) { return 0; }

int cModuleStartup::deactivate(cGameModule*) {
  if (mMessagePanel) mMessagePanel->show(false, false);
  return 0;
}

const cWindowTable& cModuleStartup::developerBarTable() { return kBarTable; }

void cModuleStartup::buildDeveloperBar() {
  buildWindows(kBarTable, *this);
  // The table's label "HDR" suits the disabled state. HDR may already be on here, for instance
  // from the launch preferences, and the label then names what a click will do.
  if (kSceneManager.mHdrEnabled && mHdrButton) mHdrButton->setText(L"NO HDR");
}

void cModuleStartup::sendLogin() {
  const std::vector<uint8_t> body = buildLoginBody(loginAccount(), kThisPlatform.mClientToken,
                                                   kThisPlatform.mMacAddress, kThisPlatform.mLoginMode);
  if (body.empty()) {
    // A longer account text does not fit the command; cut, it would log in as somebody else.
    cThisPlatform::log(kLogError, "The login text is too long for the login command; not sent.");
    // The box blocks until it is dismissed, so the module switch below waits until the player has
    // closed the message.
    MessageBoxW(nullptr,
                L"Kullanıcı adınız sorgulanırken bir hata oluştu! Lütfen daha sonra tekrar deneyiniz.",
                L"Login Hatası", MB_ICONWARNING);
    cThisPlatform::log(kLogInfo, "Closing because of a login error.");
    kGame.switchGameModule(nullptr);
    return;
  }
  sendGameCommand(body.data(), static_cast<uint32_t>(body.size()), DI_CCMD_LOGIN);
}

void cModuleStartup::requestExperience() {
  const cEntity* player = kGame.mPlayer;
  if (!player) return;
  // The level is a float. The test below is written as a negated >= so that NaN, which fails every
  // ordered comparison, is refused before the cast to an index.
  const float level = player->getAttribute(ATTR_LEVEL);
  // The request needs the next level's threshold: there is none at the last level (or past the table).
  if (!(level >= 0.0f) || level >= static_cast<float>(kExperienceLevels - 1)) {
    // A plain cast of NaN or a huge float to int would be undefined, hence the saturating one.
    cThisPlatform::log(kLogWarning, "XP!!: no next level after level %d", saturatingCast<int>(level));
    return;
  }
  // The fraction is dropped. The index is at most kExperienceLevels - 2 here, so l + 1 still names
  // a level of the table.
  const size_t l = static_cast<size_t>(level);
  // Rounding comes before doubling, so the amount is an even whole number: a width of 100.4 would
  // give 200, not 200.8.
  const float experience = 2.0f * std::round(kExperienceTable[l + 1] - kExperienceTable[l]);
  sendGameCommand(&experience, sizeof experience, DI_CCMD_DEBUGXP);
}

void cModuleStartup::onEditorButton(cWindow* window, intptr_t) {
  // The developer check comes before any change, so for other accounts a click leaves the window
  // and the module as they were.
  if (!window || !kGame.isDeveloper()) return;
  window->show(false, false);
  if (cTextWindow* log = kUIManager.mLogWindow) log->show(true, false);
  kGame.switchGameModule("editor");
}

void cModuleStartup::onStatButton(cWindow* window, intptr_t) {
  if (!window) return;
  // The two maps hold the same ids.
  auto size = gCommandTotalSize.begin();
  for (auto count = gCommandFrequency.begin(); count != gCommandFrequency.end(); ++count) {
    // The second map is walked by position, not looked up by id, so the pairing holds only while
    // both maps have the same ids in the same order. If it runs out first, the size is logged as
    // 0.
    const int32_t bytes = size != gCommandTotalSize.end() ? (size++)->second : 0;
    cThisPlatform::log(kLogNetTrace, "%s :______%d______%d",
                       commandName(static_cast<CommandId>(count->first)).c_str(), count->second, bytes);
  }
}

void cModuleStartup::onStat5secButton(cWindow* window, intptr_t) {
  if (!window) return;
  // Emptied before counting is switched on, so the run starts from zero. Pressing the button
  // during a run starts it afresh; the totals that STAT logs are separate maps and stay.
  gStatFrequency.clear();
  gStatTotalSize.clear();
  gStatLoggingActive = 1;
  gStatLoggingStart = kTimer.mNow;
  cThisPlatform::log(kLogNetTrace, "Started stat logging for 5 secs!");
}

void cModuleStartup::onHdrButton(cWindow* window, intptr_t) {
  if (!window || !kGraphicsHardware.mGlowAvailable) return;
  // The label names the next click's effect, not the state: turning HDR on makes flip return 1 and
  // the button read "HDR OFF".
  window->setText(flip(kSceneManager.mHdrEnabled) ? L"HDR OFF" : L"HDR ON");
}

void cModuleStartup::onGammaButton(cWindow*, intptr_t) {
  if (cWindow* gamma = kUIManager.mGammaWindow) gamma->toggle();
}

// A static callback has no object, so it goes through the global module.
void cModuleStartup::onXpButton(cWindow*, intptr_t) { kModuleStartup.requestExperience(); }

void cModuleStartup::onVisibilityButton(cWindow* window, intptr_t) {
  if (!window) return;
  // The flag is inverted: 1 means the checks are off, so a flip to 1 logs "off".
  cThisPlatform::log(kLogNetTrace, "Visibility Checks: %s",
                     flip(kSceneManager.mVisibilityChecksOff) ? "off" : "on");
}

void cModuleStartup::onBoxesButton(cWindow* window, intptr_t) {
  if (window) flip(kSceneManager.mShowBounds);
}

void cModuleStartup::onOcclusionButton(cWindow* window, intptr_t) {
  if (!window) return;
  // Unlike the visibility flag, this one is positive: 1 logs "Enabled".
  cThisPlatform::log(kLogNetTrace, "%s Occlusion Test",
                     flip(kSceneManager.mOcclusionEnabled) ? "Enabled" : "Disabled");
}

void cModuleStartup::onDebugButton(cWindow* window, intptr_t) {
  // Neither a label nor a log line here reports the new state.
  if (window) kGraphicsHardware.mDebugTrace = kGraphicsHardware.mDebugTrace ? 0 : 1;
}
