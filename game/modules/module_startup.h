// The start-up module ("startup"): current from the game logic start until the server answers the login. It
// sends the login command and owns two windows that outlive it: the program-wide message dialog and the
// developer bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_module.h"

struct cWindowTable;
class cGridWindow;
class cTextWindow;
class cWindow;

// A button callback of the message dialog: (window, user data); the dialog passes a null window.
using MessageCallback = void (*)(cWindow* window, int userData);

// When the five-second command statistics began (the "Stat5sec" button; the dispatcher counts while
// gStatLoggingActive is set).
extern uint32_t gStatLoggingStart;

// The login command's account text with its NUL, token, MAC text and mode; empty when the account text
// leaves no room for the rest in the command's 2048 bytes.
std::vector<uint8_t> buildLoginBody(const std::string& account, const char* token, const char* mac,
                                    int32_t loginMode);

class cModuleStartup : public cGameModule {
 public:
  static constexpr size_t kLoginBufferBytes = 2048;
  static constexpr size_t kMessageLength = 511;

  cModuleStartup() : cGameModule("startup") {}
  // The developer bar's rows.
  static const cWindowTable& developerBarTable();
  // The dialog and the developer bar (each once), then the login command.
  int activate(int argument) override;
  int update(uint32_t timeMs) override;
  // Hides the message dialog; the developer bar stays as it is.
  int deactivate(cGameModule* next) override;

  // The program-wide modal message dialog: a notice with OK alone (okOnly) or a question with OK and Cancel,
  // each button with its callback (or none) and argument; the text is a printf-style wide format (glibc
  // conventions), cut at 511 characters and shown as it stands. A new message replaces the one shown, with
  // its callbacks. Returns the dialog's panel.
  cWindow* showMessage(bool okOnly, MessageCallback onOk, int okArg, MessageCallback onCancel, int cancelArg,
                       const wchar_t* format, ...);
  // Builds the dialog's windows, hidden, unless they exist.
  void buildMessageDialog();
  // The login command 'zwla'; refused with the login error when the account text is too long.
  void sendLogin();
  // The developer's experience request 'xpmp': twice the width of the player's level.
  void requestExperience();

  static void onMessageOk(cWindow* window, intptr_t data);
  static void onMessageCancel(cWindow* window, intptr_t data);
  static void onEditorButton(cWindow* window, intptr_t data);
  static void onStatButton(cWindow* window, intptr_t data);
  static void onStat5secButton(cWindow* window, intptr_t data);
  static void onHdrButton(cWindow* window, intptr_t data);
  static void onGammaButton(cWindow* window, intptr_t data);
  static void onXpButton(cWindow* window, intptr_t data);
  static void onVisibilityButton(cWindow* window, intptr_t data);
  static void onBoxesButton(cWindow* window, intptr_t data);
  static void onOcclusionButton(cWindow* window, intptr_t data);
  static void onDebugButton(cWindow* window, intptr_t data);

  cWindow* mEditorButton = nullptr;
  cWindow* mHdrButton = nullptr;
  cWindow* mGammaButton = nullptr;
  cWindow* mXpButton = nullptr;
  cWindow* mVisibilityButton = nullptr;
  cWindow* mStatButton = nullptr;
  cWindow* mStat5secButton = nullptr;
  cWindow* mDeveloperBar = nullptr;
  cGridWindow* mMessagePanel = nullptr;
  cWindow* mMessageOkButton = nullptr;
  cWindow* mMessageCancelButton = nullptr;
  // Null until the dialog is built.
  cTextWindow* mMessageText = nullptr;
  MessageCallback mOnOk = nullptr;
  MessageCallback mOnCancel = nullptr;
  int mOkArg = 0;
  int mCancelArg = 0;

 private:
  void buildDeveloperBar();
};

extern cModuleStartup kModuleStartup;
