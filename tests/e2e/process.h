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
