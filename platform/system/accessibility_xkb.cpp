// The accessibility records over XKB: each read asks the server, each write sends only what differs.
#include "platform/system/accessibility_xkb.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>

struct cXkbAccessibility::cConnection {
  Display* display = nullptr;
  XkbDescPtr keyboard = nullptr;
  ~cConnection() {
    if (keyboard != nullptr) XkbFreeKeyboard(keyboard, 0, True);
    if (display != nullptr) XCloseDisplay(display);
  }
};

namespace {

constexpr unsigned kFilterControls = XkbSlowKeysMask | XkbBounceKeysMask;

// Xlib's default error handler ends the process; while this one is set, an error only fails the call. The
// handler is the whole process's, so it is put back as soon as the server has answered.
bool gServerError = false;
int noteServerError(Display*, XErrorEvent*) {
  gServerError = true;
  return 0;
}

template <typename tCall>
bool withoutFatalErrors(Display* display, tCall call) {
  XSync(display, False);
  gServerError = false;
  const XErrorHandler previous = XSetErrorHandler(noteServerError);
  const bool done = call();
  XSync(display, False);
  XSetErrorHandler(previous);
  return done && !gServerError;
}

bool has(unsigned field, unsigned mask) { return (field & mask) != 0; }

DWORD withFlag(DWORD flags, DWORD flag, bool on) { return on ? flags | flag : flags & ~flag; }

bool toggleFeedbackOn(const XkbControlsRec& controls) {
  return has(controls.enabled_ctrls, XkbAccessXFeedbackMask) &&
         has(controls.ax_options, XkbAX_IndicatorFBMask);
}

// Switches one enabled control; changes gains what XkbSetControls must send.
void matchControl(XkbControlsRec& controls, unsigned control, bool on, unsigned& changes) {
  if (has(controls.enabled_ctrls, control) == on) return;
  controls.enabled_ctrls ^= control;
  changes |= XkbControlsEnabledMask;
}

// The server refuses a delay of 0, which the records use for "not this kind of filtering": that keeps the
// server's delay.
void matchDelay(unsigned short& delay, DWORD wanted, unsigned control, unsigned& changes) {
  const auto value = static_cast<unsigned short>(std::min<DWORD>(wanted, 0xFFFF));
  if (value == 0 || delay == value) return;
  delay = value;
  changes |= control;
}

// The server's current controls, read into the connection's keyboard record; null when they cannot be read.
XkbControlsRec* currentControls(Display* display, XkbDescPtr keyboard) {
  const bool read = withoutFatalErrors(
      display, [&] { return XkbGetControls(display, XkbAllControlsMask, keyboard) == Success; });
  return read ? keyboard->ctrls : nullptr;
}

bool sendControls(Display* display, XkbDescPtr keyboard, unsigned changes) {
  if (changes == 0) return true;
  return withoutFatalErrors(display, [&] { return XkbSetControls(display, changes, keyboard) == True; });
}

}  // namespace

cXkbAccessibility::cXkbAccessibility(std::unique_ptr<cConnection> connection)
    : mConnection(std::move(connection)) {}

cXkbAccessibility::~cXkbAccessibility() = default;

std::unique_ptr<cXkbAccessibility> cXkbAccessibility::open(const char* displayName) {
  int event = 0;
  int error = 0;
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  int reason = 0;
  auto connection = std::make_unique<cConnection>();
  connection->display = XkbOpenDisplay(displayName, &event, &error, &major, &minor, &reason);
  if (connection->display == nullptr) return nullptr;
  connection->keyboard = XkbAllocKeyboard();
  if (connection->keyboard == nullptr) return nullptr;
  connection->keyboard->device_spec = XkbUseCoreKbd;
  if (currentControls(connection->display, connection->keyboard) == nullptr) return nullptr;
  return std::unique_ptr<cXkbAccessibility>(new cXkbAccessibility(std::move(connection)));
}

bool cXkbAccessibility::read(STICKYKEYS& keys) {
  const XkbControlsRec* controls = currentControls(mConnection->display, mConnection->keyboard);
  if (controls == nullptr) return false;
  DWORD flags = keys.dwFlags | SKF_AVAILABLE;
  flags = withFlag(flags, SKF_STICKYKEYSON, has(controls->enabled_ctrls, XkbStickyKeysMask));
  keys.dwFlags = withFlag(flags, SKF_HOTKEYACTIVE, has(controls->enabled_ctrls, XkbAccessXKeysMask));
  return true;
}

bool cXkbAccessibility::read(TOGGLEKEYS& keys) {
  const XkbControlsRec* controls = currentControls(mConnection->display, mConnection->keyboard);
  if (controls == nullptr) return false;
  keys.dwFlags = withFlag(keys.dwFlags | TKF_AVAILABLE, TKF_TOGGLEKEYSON, toggleFeedbackOn(*controls));
  return true;
}

bool cXkbAccessibility::read(FILTERKEYS& keys) {
  const XkbControlsRec* controls = currentControls(mConnection->display, mConnection->keyboard);
  if (controls == nullptr) return false;
  DWORD flags = keys.dwFlags | FKF_AVAILABLE;
  flags = withFlag(flags, FKF_FILTERKEYSON, has(controls->enabled_ctrls, kFilterControls));
  keys.dwFlags = withFlag(flags, FKF_HOTKEYACTIVE, has(controls->enabled_ctrls, XkbAccessXKeysMask));
  keys.iWaitMSec = controls->slow_keys_delay;
  keys.iBounceMSec = controls->debounce_delay;
  return true;
}

bool cXkbAccessibility::write(const STICKYKEYS& keys) {
  XkbControlsRec* controls = currentControls(mConnection->display, mConnection->keyboard);
  if (controls == nullptr) return false;
  unsigned changes = 0;
  matchControl(*controls, XkbStickyKeysMask, has(keys.dwFlags, SKF_STICKYKEYSON), changes);
  matchControl(*controls, XkbAccessXKeysMask, has(keys.dwFlags, SKF_HOTKEYACTIVE), changes);
  return sendControls(mConnection->display, mConnection->keyboard, changes);
}

bool cXkbAccessibility::write(const TOGGLEKEYS& keys) {
  XkbControlsRec* controls = currentControls(mConnection->display, mConnection->keyboard);
  if (controls == nullptr) return false;
  unsigned changes = 0;
  const bool on = has(keys.dwFlags, TKF_TOGGLEKEYSON);
  if (on != toggleFeedbackOn(*controls)) {
    // The feedback control gates every AccessX sound, so turning the indicator beep off leaves it be.
    if (on) matchControl(*controls, XkbAccessXFeedbackMask, true, changes);
    controls->ax_options =
        on ? controls->ax_options | XkbAX_IndicatorFBMask : controls->ax_options & ~XkbAX_IndicatorFBMask;
    changes |= XkbAccessXFeedbackMask;
  }
  return sendControls(mConnection->display, mConnection->keyboard, changes);
}

bool cXkbAccessibility::write(const FILTERKEYS& keys) {
  XkbControlsRec* controls = currentControls(mConnection->display, mConnection->keyboard);
  if (controls == nullptr) return false;
  unsigned changes = 0;
  const bool on = has(keys.dwFlags, FKF_FILTERKEYSON);
  if (on != has(controls->enabled_ctrls, kFilterControls)) {
    // A bounce time alone asks for bounce keys; anything else is slow keys.
    const bool bounce = on && keys.iBounceMSec != 0;
    const bool slow = on && (keys.iWaitMSec != 0 || !bounce);
    matchControl(*controls, XkbSlowKeysMask, slow, changes);
    matchControl(*controls, XkbBounceKeysMask, bounce, changes);
  }
  matchControl(*controls, XkbAccessXKeysMask, has(keys.dwFlags, FKF_HOTKEYACTIVE), changes);
  matchDelay(controls->slow_keys_delay, keys.iWaitMSec, XkbSlowKeysMask, changes);
  matchDelay(controls->debounce_delay, keys.iBounceMSec, XkbBounceKeysMask, changes);
  return sendControls(mConnection->display, mConnection->keyboard, changes);
}
