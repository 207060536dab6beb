// Scaffold: the dialog's windows are not built yet; the message is formatted, logged, its callbacks kept and
// its sound played.
#include <cstdarg>
#include <cwchar>

#include "core/platform.h"
#include "core/text.h"
#include "game/module_startup.h"
#include "ui/ui_manager.h"
#include "ui/ui_sounds.h"

cWindow* cModuleStartup::showMessage(bool okOnly, MessageCallback onOk, int okArg, MessageCallback onCancel,
                                     int cancelArg, const wchar_t* format, ...) {
  wchar_t text[512] = {};
  va_list args;
  va_start(args, format);
  if (std::vswprintf(text, 512, format, args) < 0) text[511] = L'\0';
  va_end(args);
  mOnOk = onOk;
  mOkArg = okArg;
  mOnCancel = onCancel;
  mCancelArg = cancelArg;
  cThisPlatform::log(kLogInfo, "message dialog (%s): %s", okOnly ? "OK" : "OK, Cancel",
                     toNarrow(text).c_str());
  playUISound(okOnly ? kUIManager.mSoundWarning : kUIManager.mSoundAlert);
  return nullptr;
}
