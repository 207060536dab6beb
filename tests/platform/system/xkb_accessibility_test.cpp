// The accessibility records over a real X server's AccessX controls: an Xvfb of the test's own, set up and
// read back through a connection of the test's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/startup.h"
#include "platform/system/accessibility.h"

// Last: Xlib defines macros (None, Bool) that clash with GoogleTest's names.
#include <X11/XKBlib.h>

namespace {

// Runs a private X server for the suite and checks that the Win32-style accessibility calls and
// the server's XKB controls agree in both directions. Data goes round through two connections: a
// test writes controls with setServer over sProbe, the layer attached by display name reads or
// changes them, and controls() fetches the result over sProbe again. The server process, its
// display name, the probe connection and the keyboard description are static and shared, so what
// one test sets on the server stays there until something sets it again. SetUp attaches the layer
// before each test body runs.
constexpr unsigned kFeatureControls =
    XkbStickyKeysMask | XkbSlowKeysMask | XkbBounceKeysMask | XkbAccessXKeysMask | XkbAccessXFeedbackMask;

// What the test sets on the server before the client looks.
struct cServerState {
  const char* name;
  unsigned enabled;  // of kFeatureControls
  // Sets an option bit only; the beep also needs XkbAccessXFeedbackMask among the enabled
  // controls.
  bool indicatorBeep;
  // In milliseconds, like debounceDelay; the two come back as iWaitMSec and iBounceMSec.
  unsigned short slowKeysDelay;
  unsigned short debounceDelay;
};

class XkbAccessibilityTest : public ::testing::Test {
 protected:
  // A fatal assertion here leaves sProbe null, and SetUp then fails each test at its first line
  // instead of using a missing connection.
  static void SetUpTestSuite() {
    int number[2];
    ASSERT_EQ(pipe(number), 0);
    sServer = fork();
    if (sServer == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);  // also when the test ends abruptly (an X error ends it so)
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      // The child inherits the pipe across execl because pipe() sets no close-on-exec flag, so
      // passing the descriptor's number is enough.
      const std::string fd = std::to_string(number[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
            "640x480x24", static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit skips the exit handlers and stream buffers copied from
      // the parent, and closes the pipe, which ends the parent's read.
      _exit(127);
    }
    // The parent has to drop its own write end, or the read below would wait forever when the
    // child dies without writing.
    close(number[1]);
    // Xvfb writes the number of the first free display, then a line end.
    char text[16] = {};
    // Counts the digits before the line end: "99\n" gives 2 and the name ":99". End of file at
    // once gives 0, which the assertion below reports.
    size_t got = 0;
    while (got < sizeof(text) - 1 && read(number[0], text + got, 1) == 1 && text[got] != '\n') ++got;
    close(number[0]);
    ASSERT_GT(got, 0u) << "Xvfb did not start";
    sDisplayName = ":" + std::string(text, got);
    sProbe = XkbOpenDisplay(sDisplayName.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(sProbe, nullptr);
    sKeyboard = XkbAllocKeyboard();
    // XkbGetControls and XkbSetControls take the device from the description, not from an
    // argument.
    sKeyboard->device_spec = XkbUseCoreKbd;
  }

  // Each guard covers a setup that stopped halfway. The probe closes before the server is killed,
  // since Xlib treats a lost connection as fatal; waitpid then reaps the child.
  static void TearDownTestSuite() {
    if (sKeyboard != nullptr) XkbFreeKeyboard(sKeyboard, 0, True);
    if (sProbe != nullptr) XCloseDisplay(sProbe);
    if (sServer > 0) {
      kill(sServer, SIGTERM);
      waitpid(sServer, nullptr, 0);
    }
  }

  void SetUp() override {
    ASSERT_NE(sProbe, nullptr);
    resetAccessibilityRecords();
    ASSERT_TRUE(useXkbAccessibility(sDisplayName.c_str()));
    ASSERT_TRUE(usesXkbAccessibility());
  }
  void TearDown() override { resetAccessibilityRecords(); }

  // Refills the shared record from the server and returns a copy, so an earlier result stays as it
  // was after the next call. EXPECT is used because a fatal assertion needs a function returning
  // void.
  static XkbControlsRec controls() {
    EXPECT_EQ(XkbGetControls(sProbe, XkbAllControlsMask, sKeyboard), Success);
    return *sKeyboard->ctrls;
  }

  // Reads first, then changes the record and writes it back, so controls outside the test's
  // interest keep the server's values. The read also gives sKeyboard its ctrls record.
  static void setServer(const cServerState& state) {
    controls();
    XkbControlsRec& wanted = *sKeyboard->ctrls;
    // Replaces just the five feature bits: with enabled 0 they all go off, while a bit such as key
    // repeat keeps its state.
    wanted.enabled_ctrls = (wanted.enabled_ctrls & ~kFeatureControls) | state.enabled;
    wanted.ax_options = state.indicatorBeep ? wanted.ax_options | XkbAX_IndicatorFBMask
                                            : wanted.ax_options & ~XkbAX_IndicatorFBMask;
    wanted.slow_keys_delay = state.slowKeysDelay;
    wanted.debounce_delay = state.debounceDelay;
    // The mask picks what is sent: the enabled bits, ax_options through XkbAccessXFeedbackMask,
    // and the two delays.
    ASSERT_TRUE(XkbSetControls(
        sProbe, XkbControlsEnabledMask | XkbAccessXFeedbackMask | XkbSlowKeysMask | XkbBounceKeysMask,
        sKeyboard));
    // Waits until the server has handled the request; otherwise it could still sit in this
    // connection's buffer when the layer looks.
    XSync(sProbe, False);
  }

  // Not positive until a fork succeeds, so the teardown does not call kill with -1, which would
  // address every process it may signal.
  static inline pid_t sServer = -1;
  static inline std::string sDisplayName;
  static inline Display* sProbe = nullptr;
  static inline XkbDescPtr sKeyboard = nullptr;
};

// A byte comparison, so a change in any field counts, not just in those setServer writes.
bool sameControls(const XkbControlsRec& a, const XkbControlsRec& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST_F(XkbAccessibilityTest, TheRecordsReadAndChangeTheServersControls) {
  // Bounce keys are off here but have a delay of 40, so filter keys must show as on because of
  // slow keys alone, and the delay must still be reported.
  setServer({"all on", kFeatureControls & ~XkbBounceKeysMask, true, 300, 40});
  STICKYKEYS sticky{sizeof(STICKYKEYS), 0};
  TOGGLEKEYS toggle{sizeof(TOGGLEKEYS), 0};
  FILTERKEYS filter{sizeof(FILTERKEYS), 0, 0, 0, 0, 0};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof sticky, &sticky, 0));
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETTOGGLEKEYS, sizeof toggle, &toggle, 0));
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof filter, &filter, 0));
  constexpr DWORD kOnAndShortcut = SKF_STICKYKEYSON | SKF_AVAILABLE | SKF_HOTKEYACTIVE;
  EXPECT_EQ(sticky.dwFlags & kOnAndShortcut, kOnAndShortcut);
  EXPECT_NE(toggle.dwFlags & TKF_TOGGLEKEYSON, 0u);
  EXPECT_EQ(filter.dwFlags & (FKF_FILTERKEYSON | FKF_HOTKEYACTIVE), FKF_FILTERKEYSON | FKF_HOTKEYACTIVE);
  EXPECT_EQ(filter.iWaitMSec, 300u);
  EXPECT_EQ(filter.iBounceMSec, 40u);

  // Everything off; the confirmation bit has no X counterpart and is kept by the layer.
  sticky.dwFlags = SKF_CONFIRMHOTKEY;
  toggle.dwFlags = 0;
  filter.dwFlags = 0;
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof sticky, &sticky, 0));
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETTOGGLEKEYS, sizeof toggle, &toggle, 0));
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETFILTERKEYS, sizeof filter, &filter, 0));
  XkbControlsRec now = controls();
  EXPECT_EQ(now.enabled_ctrls & kFeatureControls, unsigned{XkbAccessXFeedbackMask});  // it gates other sounds
  EXPECT_EQ(now.ax_options & XkbAX_IndicatorFBMask, 0);
  STICKYKEYS readBack{sizeof(STICKYKEYS), 0};
  SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof readBack, &readBack, 0);
  // Availability comes back although the set call left that bit out.
  EXPECT_EQ(readBack.dwFlags, SKF_AVAILABLE | SKF_CONFIRMHOTKEY);

  // A bounce time alone turns bounce keys on; the toggle-key beep turns its feedback on.
  filter = {sizeof(FILTERKEYS), FKF_FILTERKEYSON, 0, 0, 0, 70};
  toggle.dwFlags = TKF_TOGGLEKEYSON;
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETFILTERKEYS, sizeof filter, &filter, 0));
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETTOGGLEKEYS, sizeof toggle, &toggle, 0));
  now = controls();
  // Slow keys stay off because the wait time in the record is 0.
  EXPECT_EQ(now.enabled_ctrls & kFeatureControls, unsigned{XkbBounceKeysMask | XkbAccessXFeedbackMask});
  EXPECT_EQ(now.debounce_delay, 70);
  EXPECT_EQ(now.slow_keys_delay, 300);  // no time means no change: the server refuses 0
  EXPECT_NE(now.ax_options & XkbAX_IndicatorFBMask, 0);
}

TEST_F(XkbAccessibilityTest, FullScreenPlayTurnsTheShortcutOffAndTheEndPutsTheControlsBackExactly) {
  // This control lets keyboard gestures switch sticky keys and slow keys on.
  constexpr unsigned kShortcut = XkbAccessXKeysMask;
  const struct {
    cServerState state;
    // False also where the shortcut bit was off from the start, since there is then nothing to
    // take away.
    bool shortcutOffWhilePlaying;
  } cases[] = {
      {{"nothing on, not even the shortcut", 0, false, 300, 300}, false},
      {{"the shortcut alone", kShortcut, false, 300, 300}, true},
      {{"sticky keys on", XkbStickyKeysMask | kShortcut, false, 300, 300}, true},
      {{"slow keys on", XkbSlowKeysMask | kShortcut | XkbAccessXFeedbackMask, false, 450, 25}, true},
      {{"toggle-key beep on", XkbAccessXFeedbackMask | kShortcut, true, 300, 300}, true},
      // Both features that own the shortcut are on, so neither gives it up.
      {{"sticky and slow keys on", XkbStickyKeysMask | XkbSlowKeysMask | kShortcut, false, 300, 300}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state.name);
    resetAccessibilityRecords();
    ASSERT_TRUE(useXkbAccessibility(sDisplayName.c_str()));
    setServer(c.state);
    // Read from the server, not built from the case, so it includes the controls the case does not
    // mention.
    const XkbControlsRec before = controls();

    // The save comes before the shortcut goes off, because the saved state is what the end has to
    // bring back.
    saveAccessibilityKeys();
    setAccessibilityKeys(false);
    const XkbControlsRec playing = controls();
    // Only the shortcut bit may differ: sticky keys with the shortcut becomes sticky keys alone,
    // delays and options untouched.
    XkbControlsRec expected = before;
    if (c.shortcutOffWhilePlaying) expected.enabled_ctrls &= ~kShortcut;
    EXPECT_TRUE(sameControls(playing, expected))
        << std::hex << playing.enabled_ctrls << " instead of " << expected.enabled_ctrls;

    setAccessibilityKeys(true);
    EXPECT_TRUE(sameControls(controls(), before));
  }
}
