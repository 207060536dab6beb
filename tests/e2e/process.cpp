/*
 * Starts programs for the end-to-end tests and looks from outside at what they do. A cChildProcess
 * sends its output to files in the test's folder, and the other helpers learn of progress by
 * reading such files again and again, since there are no pipes. running() collects the child's
 * exit status and stores it; wait, signal and the destructor all go through it. Screen checks run
 * an external tool the same way and compare the raw pixels it leaves, and the process searches
 * read /proc.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

// Each child leads its own process group, so a launcher's client goes with it when a test gives up.
cChildProcess::~cChildProcess() {
  // running() comes first because a child that has ended is collected there, after which its pid
  // may belong to another process.
  if (mPid > 0 && running()) {
    kill(-mPid, SIGKILL);
    // Collects the killed child, so that no zombie is left behind.
    waitpid(mPid, nullptr, 0);
  }
}

// True means that the fork worked, not that the program runs: a failed folder change or output
// file shows later as exit code 126, a failed exec as 127. Starting again under the same name
// empties the earlier output files.
bool cChildProcess::start(const std::string& program, const std::vector<std::string>& args,
                          const std::string& folder, const std::vector<std::string>& env,
                          const std::string& name) {
  mErrPath = folder + "/" + name + ".err";
  const std::string outPath = folder + "/" + name + ".out";
  mPid = fork();
  if (mPid < 0) return false;
  if (mPid == 0) {
    setpgid(0, 0);
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(mErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    // putenv keeps the pointer, not a copy; the strings live until execv replaces this process.
    // With glibc an entry without '=' removes the variable, which is how "WAYLAND_DISPLAY" is
    // used. The test's own environment is untouched, as this runs in the child.
    for (const auto& entry : env) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so program has to be a path; the folder was changed above, so a
    // relative one would start from there.
    execv(program.c_str(), argv.data());
    // Reached when execv failed. _exit skips the exit handlers and buffered output that the fork
    // copied from the test.
    _exit(127);
  }
  setpgid(mPid, mPid);  // also here, so the group exists before either side goes on
  return true;
}

// waitpid hands out the status once, so it is kept in mStatus; a value of 0 or more marks the
// child as ended, and later calls do not ask again.
bool cChildProcess::running() {
  if (mPid <= 0 || mStatus >= 0) return false;
  int status = 0;
  if (waitpid(mPid, &status, WNOHANG) == mPid) {
    // A child ended by SIGSEGV (11) gives 128 + 11 = 139, one that returned 0 gives 0.
    mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

void cChildProcess::signal(int signo) {
  // The positive pid reaches the child alone, not its group, so a launcher has to end its client
  // itself.
  if (running()) kill(mPid, signo);
}

int cChildProcess::wait(int timeoutMs) {
  // The steady clock does not jump when the system time is set.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
      // Forgets the pid, so the destructor does not signal a process that is already collected.
      mPid = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return mStatus;
}

std::string cChildProcess::standardError() const { return readFile(mErrPath); }

std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> children;
  // With an error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // "pid (command) state ppid ...": the command may hold spaces and parentheses, so read after the last
    // ')'.
    const std::string stat = readFile(entry.path().string() + "/stat");
    const size_t close = stat.rfind(')');
    // A process that ended since the listing reads as an empty text without ')', and is passed
    // over.
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
      children.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return children;
}

std::string readFile(const std::string& path) {
  // Binary, so pixel data and NUL bytes arrive unchanged. Reading to the end instead of asking for
  // the size also suits /proc files, which report a size of 0.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True for a folder as well, since the type is not looked at.
bool fileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

bool waitForText(const std::string& path, const std::string& text, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The file is read before the clock is checked, so text that is already there is found even with
  // a time-out of 0.
  while (readFile(path).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string windowPixels(const std::string& display, const std::string& folder, const std::string& window,
                         int x, int y, int width, int height) {
  cChildProcess tool;
  // ImageMagick's geometry, size first: 160 x 48 at (172, 26) becomes "160x48+172+26".
  const std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) +
                           "+" + std::to_string(y);
  if (!tool.start("/usr/bin/import",
                  {"-display", display, "-window", window, "-crop", crop, "+repage", "-depth", "8", "rgb:-"},
                  folder, {}, "pixels") ||
      tool.wait(20000) != 0)
    return "";
  std::string pixels = readFile(folder + "/pixels.out");
  // Three bytes a pixel, so 160 x 48 must give 23040. A crop reaching past the window's edge comes
  // back smaller and counts as unreadable.
  return pixels.size() == size_t(width) * size_t(height) * 3 ? pixels : "";
}

bool flatPixels(const std::string& pixels) {
  // Compares each pixel with the first one; an empty string or a single pixel is therefore flat.
  for (size_t i = 3; i + 2 < pixels.size(); i += 3)
    if (pixels.compare(i, 3, pixels, 0, 3) != 0) return false;
  return true;
}

size_t differingPixels(const std::string& a, const std::string& b) {
  // An unreadable look, "", against a 160 x 48 one gives 7680, so it counts as wholly different.
  if (a.size() != b.size()) return std::max(a.size(), b.size()) / 3;
  constexpr int kShimmer = 24;
  size_t count = 0;
  for (size_t i = 0; i + 2 < a.size(); i += 3) {
    for (size_t c = i; c < i + 3; ++c) {
      // The casts matter where char is signed: 127 and 128 would otherwise be 255 apart. Channels
      // of 100 and 124 still count as alike, 100 and 125 do not.
      if (std::abs(int(static_cast<uint8_t>(a[c])) - int(static_cast<uint8_t>(b[c]))) > kShimmer) {
        ++count;
        // One channel is enough, and the pixel is counted once.
        break;
      }
    }
  }
  return count;
}

bool cVirtualDisplay::start(const std::string& folder) {
  // -displayfd: Xvfb takes the first free display and writes its number to standard output.
  if (!mServer.start("/usr/bin/Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                     folder, {}, "xvfb"))
    return false;
  const std::string out = folder + "/xvfb.out";
  // At most 1000 rounds of 10 ms, about ten seconds, and fewer when the server ends early.
  for (int i = 0; i < 1000 && mServer.running(); ++i) {
    const std::string text = readFile(out);
    // The line break shows that the number is complete; half of "12" would name another display.
    // "12" and its line break give ":12".
    if (!text.empty() && text.back() == '\n') {
      mName = ":" + text.substr(0, text.size() - 1);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool copyDataSet(const std::string& sample, const std::string& folder) {
  std::error_code error;
  // No overwrite option is given, so a file that already exists in the target makes the copy fail.
  std::filesystem::copy(sample + "/base", folder + "/base", std::filesystem::copy_options::recursive, error);
  return !error;
}

std::string makeTestFolder() {
  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/zenthara-e2e-XXXXXX";
  if (!mkdtemp(pattern)) return "";
  const std::string folder = pattern;
  std::filesystem::create_directories(folder + "/run");
  // Replaces the mode outright, so the result does not depend on the umask.
  std::filesystem::permissions(folder + "/run", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  return folder;
}

std::vector<std::string> displayEnvironment(const std::string& folder, const std::string& display,
                                            const std::string& videoDriver) {
  // "WAYLAND_DISPLAY" has no '=' on purpose: start() then removes it, and toolkits cannot choose a
  // Wayland session over the test's X display.
  return {"SDL_VIDEODRIVER=" + videoDriver,
          "ALSOFT_DRIVERS=null",
          "XDG_RUNTIME_DIR=" + folder + "/run",
          "DISPLAY=" + display,
          "WAYLAND_DISPLAY",
          "GDK_BACKEND=x11",
          "WEBKIT_DISABLE_COMPOSITING_MODE=1",
          "WEBKIT_DISABLE_DMABUF_RENDERER=1",
          "LIBGL_ALWAYS_SOFTWARE=1",
          "NO_AT_BRIDGE=1",
          "GSETTINGS_BACKEND=memory",
          "XDG_CACHE_HOME=" + folder + "/cache",
          "XDG_CONFIG_HOME=" + folder + "/config",
          "XDG_DATA_HOME=" + folder + "/data"};
}

std::vector<int> processesOf(const std::string& prefix, const std::string& entry) {
  std::vector<int> found;
  std::error_code ignored;
  for (const auto& item : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string pid = item.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // The kernel cuts the name in comm to 15 characters, so a longer prefix matches nothing.
    if (readFile(item.path().string() + "/comm").rfind(prefix, 0) != 0) continue;
    const std::string environment = readFile(item.path().string() + "/environ");
    size_t start = 0;
    for (size_t end; (end = environment.find('\0', start)) != std::string::npos; start = end + 1) {
      // Entries end with a NUL and are compared whole, so "DISPLAY=:1" does not match a process on
      // ":12". An environ that may not be read is empty and matches nothing.
      if (environment.compare(start, end - start, entry) == 0) {
        found.push_back(std::stoi(pid));
        break;
      }
    }
  }
  return found;
}
