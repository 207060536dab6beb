/*
 * Exercises the system services on Linux: machine facts, named events, the single-instance lock
 * and the accessibility records. The event and lock tests fork children to act as other processes,
 * and pipes tell the parent when a child has reached the state under test, so nothing depends on
 * timing there. Names carry the process id to keep parallel runs apart. The facts, the records and
 * the environment are shared by the whole process, so tests restore, reset or set them explicitly.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/system/accessibility.h"
#include "platform/system/named_objects.h"
#include "platform/system/system_facts.h"
#include "tests/support/temp_dir.h"

namespace {

// A name no other test run uses at the same time.
std::string uniqueName(const char* base) { return std::string(base) + "-test-" + std::to_string(getpid()); }

}  // namespace

TEST(LinuxFacts, DescribeThisMachine) {
  const cSystemFacts facts = linuxSystemFacts();
  EXPECT_GT(facts.physicalMemoryBytes(), uint64_t{64} << 20);
  uint32_t mask = 0;
  ASSERT_TRUE(facts.processAffinityMask(mask));
  EXPECT_NE(mask, 0u);
  // The counter ticks in nanoseconds, so the 5 ms sleep below must advance it by at least 5000000.
  EXPECT_EQ(facts.counterFrequency(), 1000000000);
  const int64_t first = facts.counter();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(facts.counter() - first, 5000000);
  const cOsVersion version = facts.osVersion();
  EXPECT_EQ(version.major, 6u);  // passes the client's version check
  // rfind from position 0 can match only at the start, which makes this a prefix check.
  EXPECT_EQ(version.servicePack.rfind("Linux ", 0), 0u) << version.servicePack;
  const std::string exe = facts.executablePath();
  // Tied to the test binary's file name: renaming the build target means changing this string.
  EXPECT_NE(exe.find("test_platform_system"), std::string::npos) << exe;
  EXPECT_GT(facts.wallClock(), int64_t{1600000000});
  int major = 0, minor = 0;
  char letter = 0;
  ASSERT_TRUE(facts.directXVersion(major, minor, letter));
  EXPECT_EQ(major, 9);
  EXPECT_EQ(letter, 'c');
}

TEST(LinuxFacts, OverrideRestoresTheFacts) {
  {
    // Puts the original facts back when it leaves the scope, so the replacement below must stay
    // inside the braces.
    cSystemFactsOverride restore;
    systemFacts().physicalMemoryBytes = [] { return uint64_t{42}; };
    EXPECT_EQ(systemFacts().physicalMemoryBytes(), 42u);
  }
  EXPECT_GT(systemFacts().physicalMemoryBytes(), 42u);
}

TEST(NamedEvent, LauncherCreatesClientPosts) {
  const std::string name = uniqueName("svcessw");
  EXPECT_FALSE(postNamedEvent(name.c_str()));  // no launcher: no event

  cNamedEvent launcher;
  ASSERT_TRUE(launcher.create(name.c_str()));
  EXPECT_TRUE(launcher.holdsName());
  EXPECT_FALSE(launcher.wait(20));
  EXPECT_TRUE(postNamedEvent(name.c_str()));
  EXPECT_TRUE(launcher.wait(1000));
  // The successful wait has used up the post: one post lets one wait through.
  EXPECT_FALSE(launcher.wait(0));

  // A post from another process.
  const pid_t child = fork();
  // Leaves through _exit, so the child runs neither the rest of the tests nor exit handlers, and
  // its exit status carries the result to the parent.
  if (child == 0) _exit(postNamedEvent(name.c_str()) ? 0 : 1);
  EXPECT_TRUE(launcher.wait(5000));
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // A second launcher shares the held event; its look at the holder does not set it.
  cNamedEvent second;
  EXPECT_TRUE(second.create(name.c_str()));
  // create() succeeds for both, so holdsName() is what tells the holder from one that merely
  // shares the event.
  EXPECT_FALSE(second.holdsName());
  EXPECT_FALSE(launcher.wait(0));
  EXPECT_TRUE(postNamedEvent(name.c_str()));
  EXPECT_TRUE(launcher.wait(1000));

  launcher.close();
  EXPECT_FALSE(postNamedEvent(name.c_str()));
  // Sharing does not promote the second launcher when the holder closes; it has to call create()
  // again to take the name.
  EXPECT_TRUE(second.create(name.c_str()));  // the name is free again
  EXPECT_TRUE(second.holdsName());
}

TEST(NamedEvent, TheNameGoesWithAKilledHolderAndIsNotHandedToItsChildren) {
  const std::string name = uniqueName("svcessw-killed");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    cNamedEvent event;
    const char created = event.create(name.c_str()) ? 1 : 0;
    (void)!write(ready[1], &created, 1);
    // Never returns, so the event's destructor cannot run: after SIGKILL, only the system can
    // clean up.
    for (;;) pause();
  }
  char created = 0;
  // Blocks until the child has created the event, so the post below cannot come too early.
  ASSERT_EQ(read(ready[0], &created, 1), 1);
  ASSERT_EQ(created, 1);
  EXPECT_TRUE(postNamedEvent(name.c_str()));
  kill(holder, SIGKILL);
  // Waits until the holder is really gone; kill() alone only sends the signal.
  waitpid(holder, nullptr, 0);
  EXPECT_FALSE(postNamedEvent(name.c_str()));  // nothing stale is left behind

  // The launcher's client runs on after the launcher; it must not keep the event alive.
  cNamedEvent launcher;
  ASSERT_TRUE(launcher.create(name.c_str()));
  int exec[2];
  // Both ends close on exec. Once the parent has closed its own write end, the read below returns
  // 0 when the child's copy goes, which is the sign that sleep has replaced the forked image and
  // its inherited close-on-exec descriptors are gone.
  ASSERT_EQ(pipe2(exec, O_CLOEXEC), 0);
  const pid_t client = fork();
  if (client == 0) {
    execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(exec[1]);
  char ignored;
  EXPECT_EQ(read(exec[0], &ignored, 1), 0);  // the exec closed the pipe
  launcher.close();
  // The client is still sleeping here, so a refused post shows that it inherited nothing that
  // keeps the event alive.
  EXPECT_FALSE(postNamedEvent(name.c_str()));
  kill(client, SIGKILL);
  waitpid(client, nullptr, 0);
  for (int fd : {ready[0], ready[1], exec[0]}) close(fd);
}

TEST(InstanceLock, OneHolderAtATimeAndReleasedWhenTheHolderDies) {
  cTempWorkingDir dir(false);
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  const std::string name = uniqueName("svcmux");
  EXPECT_EQ(instanceLockPath(name.c_str()), dir.path().string() + "/" + name + ".lock");

  int ready[2];
  int finish[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  const pid_t child = fork();
  if (child == 0) {
    const char result = static_cast<char>(acquireInstanceLockFile(name.c_str()));
    (void)!write(ready[1], &result, 1);
    // Keeps the child, and with it the lock, alive until the parent has made its own attempt.
    char ignored;
    (void)!read(finish[0], &ignored, 1);
    _exit(0);  // the lock goes with the process
  }
  char childResult = -1;
  ASSERT_EQ(read(ready[0], &childResult, 1), 1);
  EXPECT_EQ(childResult, kInstanceLockAcquired);
  EXPECT_EQ(acquireInstanceLockFile(name.c_str()), kInstanceAlreadyRunning);

  (void)!write(finish[1], "x", 1);
  waitpid(child, nullptr, 0);
  // The lock is free only after the child has ended, hence the waitpid before this attempt.
  EXPECT_EQ(acquireInstanceLockFile(name.c_str()), kInstanceLockAcquired);
  EXPECT_EQ(acquireInstanceLockFile(name.c_str()), kInstanceLockAcquired);  // already ours
  releaseInstanceLockFile(name.c_str());

  unsetenv("XDG_RUNTIME_DIR");
  // Without a runtime folder the lock goes to /tmp, which users share, so the user id becomes part
  // of the name.
  EXPECT_EQ(instanceLockPath("svcmux"), "/tmp/svcmux-" + std::to_string(getuid()) + ".lock");
  setenv("XDG_RUNTIME_DIR", "/no/such/folder", 1);
  // A folder that does not exist is reported as a failure, not as another running instance.
  EXPECT_EQ(acquireInstanceLockFile(name.c_str()), kInstanceLockFailed);
  unsetenv("XDG_RUNTIME_DIR");
}

TEST(Accessibility, RecordsAreHeldInMemory) {
  resetAccessibilityRecords();
  STICKYKEYS sticky{sizeof(STICKYKEYS), 0};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof(sticky), &sticky, 0));
  EXPECT_EQ(sticky.dwFlags & SKF_STICKYKEYSON, 0u);
  EXPECT_NE(sticky.dwFlags & SKF_HOTKEYACTIVE, 0u);

  // Clears bits 0x4 and 0x8, the hotkey and its confirmation, and leaves the other flags as read.
  sticky.dwFlags &= 0xFFFFFFF3;
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof(sticky), &sticky, 0));
  STICKYKEYS read{};
  SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof(read), &read, 0);
  EXPECT_EQ(read.dwFlags, sticky.dwFlags);
  // Counts writes, not reads: two gets and one set make 1.
  EXPECT_EQ(accessibilityRecords().stickyKeysWrites, 1);

  FILTERKEYS filter{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof(filter), &filter, 0));
  // The structure went in zeroed, so the call filled in the size itself: six 4-byte fields.
  EXPECT_EQ(filter.cbSize, 24u);
  filter.iWaitMSec = 77;
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETFILTERKEYS, sizeof(filter), &filter, 0));
  EXPECT_EQ(accessibilityRecords().filterKeys.iWaitMSec, 77u);
  TOGGLEKEYS toggle{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETTOGGLEKEYS, sizeof(toggle), &toggle, 0));
  EXPECT_EQ(accessibilityRecords().toggleKeysWrites, 0);

  // A STICKYKEYS has 8 bytes where a FILTERKEYS of 24 is expected, so the size is checked against
  // the record asked for.
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof(sticky), &sticky, 0));  // wrong size
  EXPECT_FALSE(SystemParametersInfoW(SPI_SETTOGGLEKEYS, sizeof(toggle), nullptr, 0));
  EXPECT_FALSE(SystemParametersInfoW(0x1234, sizeof(toggle), &toggle, 0));

  resetAccessibilityRecords();
  EXPECT_EQ(accessibilityRecords().stickyKeysWrites, 0);
  // The reset brings back the default of 1000 in place of the 77 written above, along with
  // clearing the write counts.
  EXPECT_EQ(accessibilityRecords().filterKeys.iWaitMSec, 1000u);
}
