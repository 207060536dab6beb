// zenthara-launcher [--client PATH] [HOST PORT MODE]
//
// Creates the launcher event the client requires, starts the client in the current folder with the given
// game server host, port and login page mode, waits for it and returns its exit code (128 + the signal when a
// signal ended it). SIGTERM, SIGINT and SIGHUP are passed on to the client, which closes in order; so is the
// launcher's own end. The event lives exactly as long as the launcher holds it: it is gone once the client
// has ended, and just as well when the launcher is killed.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/named_objects.h"

namespace {

constexpr const char* kLauncherEvent = "svcessw";

std::string defaultClientPath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "zenthara";
  path[length] = 0;
  std::string folder(path);
  folder.erase(folder.find_last_of('/') + 1);
  return folder + "zenthara";
}

int usage() {
  std::fprintf(stderr, "usage: zenthara-launcher [--client PATH] [HOST PORT MODE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string client = defaultClientPath();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--client") == 0 && i + 1 < argc)
      client = argv[++i];
    else if (argv[i][0] == '-' && argv[i][1] == '-')
      return usage();
    else
      arguments.push_back(argv[i]);
  }
  if (!arguments.empty() && arguments.size() != 3) return usage();

  cNamedEvent event;
  if (!event.create(kLauncherEvent)) {
    std::fprintf(stderr, "zenthara-launcher: cannot create the launcher event: %s\n", std::strerror(errno));
    return 1;
  }

  // The signals are taken synchronously, so none is lost between two waits; the child gets the usual mask.
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&signals, signal);
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &signals, &previous);

  const pid_t launcher = getpid();
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "zenthara-launcher: cannot start the client: %s\n", std::strerror(errno));
    return 1;
  }
  if (child == 0) {
    // In a group of its own, a signal to the launcher's group (a terminal's Ctrl+C) reaches the client once,
    // through the launcher; a launcher that dies abruptly still closes its client in order.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != launcher) _exit(1);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    std::vector<char*> childArgs{client.data()};
    for (auto& argument : arguments) childArgs.push_back(argument.data());
    childArgs.push_back(nullptr);
    execv(client.c_str(), childArgs.data());
    std::fprintf(stderr, "zenthara-launcher: cannot run %s: %s\n", client.c_str(), std::strerror(errno));
    _exit(127);
  }

  int status = 0;
  for (;;) {
    const int signal = sigwaitinfo(&signals, nullptr);
    if (signal == SIGCHLD) {
      if (waitpid(child, &status, WNOHANG) == child) break;
    } else if (signal > 0) {
      kill(child, signal);  // the client closes in order
    } else if (errno != EINTR) {
      waitpid(child, &status, 0);
      break;
    }
  }
  event.close();

  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}
