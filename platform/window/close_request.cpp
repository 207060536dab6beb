// SIGTERM and SIGINT as a close request of the window the player is looking at. The handler only records the
// signal; PeekMessageW turns it into WM_CLOSE on the main thread.
#include <atomic>
#include <csignal>

#include "platform/window/layer.h"
#include "platform/window/window.h"

namespace {

std::atomic<int> gPendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

HWND gTarget = nullptr;
bool gHandlersInstalled = false;
struct sigaction gPreviousTerm;
struct sigaction gPreviousInt;

void onCloseSignal(int signal) {
  int expected = 0;
  if (!gPendingSignal.compare_exchange_strong(expected, signal)) {
    // The last request was never taken: nothing pumps messages any more, so let the signal end the process.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
}

void installHandlers() {
  if (gHandlersInstalled) return;
  struct sigaction action {};
  action.sa_handler = onCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &gPreviousTerm);
  sigaction(SIGINT, &action, &gPreviousInt);
  gHandlersInstalled = true;
}

void restoreHandlers() {
  if (!gHandlersInstalled) return;
  sigaction(SIGTERM, &gPreviousTerm, nullptr);
  sigaction(SIGINT, &gPreviousInt, nullptr);
  gHandlersInstalled = false;
}

}  // namespace

void setCloseRequestTarget(HWND window) {
  gTarget = window;
  if (window) {
    installHandlers();
  } else {
    restoreHandlers();
    gPendingSignal.store(0);
  }
}

namespace window_layer {

void deliverCloseRequest() {
  if (gPendingSignal.load(std::memory_order_relaxed) == 0) return;
  if (!gTarget || !windowLayer().live(gTarget)) return;  // waits for a window to take it
  if (windowLayer().post(gTarget, WM_CLOSE, 0, 0)) gPendingSignal.store(0);
}

void forgetCloseTarget(HWND window) {
  if (gTarget == window) gTarget = nullptr;
}

void resetCloseRequests() {
  gTarget = nullptr;
  gPendingSignal.store(0);
  restoreHandlers();
}

}  // namespace window_layer
