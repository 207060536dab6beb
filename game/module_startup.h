// The start-up module ("startup"): current from the game logic start until the server answers the login.
#pragma once

#include "game/game_module.h"

class cWindow;

// A button callback of the message dialog: (window, user data); the dialog passes a null window.
using MessageCallback = void (*)(cWindow* window, int userData);

class cModuleStartup : public cGameModule {
 public:
  cModuleStartup() : cGameModule("startup") {}
  int activate(int argument) override;
  int update(uint32_t timeMs) override;
  int deactivate(cGameModule* next) override;

  // The program-wide modal message dialog: a notice with OK alone (okOnly) or a question with OK and Cancel,
  // each button with its callback (or none) and argument; the text is a printf-style wide format. Returns
  // the dialog's panel.
  cWindow* showMessage(bool okOnly, MessageCallback onOk, int okArg, MessageCallback onCancel, int cancelArg,
                       const wchar_t* format, ...);

  MessageCallback mOnOk = nullptr;
  int mOkArg = 0;
  MessageCallback mOnCancel = nullptr;
  int mCancelArg = 0;
};

extern cModuleStartup kModuleStartup;
