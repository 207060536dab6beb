// The launcher event is scoped by the runtime folder, so clients of separate sessions (or tests that each
// give themselves a runtime folder) never see each other's launcher.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/system/named_objects.h"

namespace {

TEST(NamedEventScope, OnlyProcessesWithTheSameRuntimeFolderShareTheEvent) {
  const char* saved = getenv("XDG_RUNTIME_DIR");
  const std::string previous = saved ? saved : "";
  const std::string name = "zenthara-scope-" + std::to_string(getpid());

  setenv("XDG_RUNTIME_DIR", "/tmp/session-a", 1);
  cNamedEvent launcher;
  ASSERT_TRUE(launcher.create(name.c_str()));
  const std::string nameA = namedEventName(name.c_str());
  setenv("XDG_RUNTIME_DIR", "/tmp/session-b", 1);
  EXPECT_NE(namedEventName(name.c_str()), nameA);
  EXPECT_FALSE(postNamedEvent(name.c_str()));
  setenv("XDG_RUNTIME_DIR", "/tmp/session-a", 1);
  EXPECT_TRUE(postNamedEvent(name.c_str()));
  EXPECT_TRUE(launcher.wait(1000));

  if (saved)
    setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
