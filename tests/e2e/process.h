// Child processes for the end-to-end tests: started in a given folder with extra environment, standard output
// and error going to files, waited for with a time-out.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class cChildProcess {
 public:
  cChildProcess() = default;
  ~cChildProcess();
  cChildProcess(const cChildProcess&) = delete;
  cChildProcess& operator=(const cChildProcess&) = delete;

  // Starts program with args in folder; env entries ("NAME=value") are added to this process's environment.
  // Output goes to <folder>/<name>.out and <name>.err.
  bool start(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
             const std::vector<std::string>& env, const std::string& name);
  bool running();
  pid_t pid() const { return mPid; }
  void signal(int signo);
  // The exit code (0-255), 128 + the signal that ended it, or -1 when it has not ended in time (it is then
  // killed).
  int wait(int timeoutMs);
  std::string standardError() const;

 private:
  pid_t mPid = -1;
  int mStatus = -1;
  std::string mErrPath;
};

// The processes whose parent is parent.
std::vector<pid_t> childrenOf(pid_t parent);
// The whole file, or an empty string.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// Polls until the file contains text; false at the time-out.
bool waitForText(const std::string& path, const std::string& text, int timeoutMs);

// The pixels of a rectangle of a window (an X window id, or "root") on the display, as RGB bytes read by
// ImageMagick's import; "" when they could not be read. The tool's files go to folder.
std::string windowPixels(const std::string& display, const std::string& folder, const std::string& window,
                         int x, int y, int width, int height);
// Whether the pixels are all one colour (nothing drawn there, or a cleared window).
bool flatPixels(const std::string& pixels);
// How many pixels of two looks of a region differ by more than a faint shimmer (the sky moving behind a
// translucent panel); every pixel when the sizes differ.
size_t differingPixels(const std::string& a, const std::string& b);

// An X server of the test's own (Xvfb on the first free display), for the client's login window.
class cVirtualDisplay {
 public:
  // Starts Xvfb with its output in folder; false when it did not come up in time.
  bool start(const std::string& folder);
  // ":N", once started.
  const std::string& name() const { return mName; }

 private:
  cChildProcess mServer;
  std::string mName;
};

// A data set (the folder base/ in sample, as zenthara-data writes it) copied into folder: each test has a
// data folder of its own to change, without writing the set anew.
bool copyDataSet(const std::string& sample, const std::string& folder);

// A fresh folder of the test's own under /tmp with its runtime folder "run" (the owner's alone, as
// XDG_RUNTIME_DIR must be); "" when it could not be made.
std::string makeTestFolder();

// The environment of a client on the test's display through SDL's video driver: sound by OpenAL Soft's
// null output, the runtime folder <folder>/run, and what WebKit needs on a machine without a GPU, its files
// kept in folder.
std::vector<std::string> displayEnvironment(const std::string& folder, const std::string& display,
                                            const std::string& videoDriver);

// Ids of the running processes whose program name starts with prefix and whose environment holds entry
// ("NAME=value"): the ones a test's client started.
std::vector<int> processesOf(const std::string& prefix, const std::string& entry);
