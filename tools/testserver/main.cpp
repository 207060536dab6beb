// zenthara-testserver: listens on 127.0.0.1, takes the client's connection and runs a scenario script against
// it, reporting every mismatch; with --site it also serves the game's web site for the login page. Exit code
// 0 when the scenario passed, 1 when it failed, 2 on a usage error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "net/session_cipher.h"
#include "tools/testserver/client_commands.h"
#include "tools/testserver/event_loop.h"
#include "tools/testserver/game_server.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/scenario_values.h"
#include "tools/testserver/web_site.h"
#include "zenthara_settings.h"

namespace {

// Prints to stderr and hands back exit code 2, so main can return the call directly. The two
// settings at the end fill %d and %s in the order they appear in the text.
int usage() {
  std::fprintf(
      stderr,
      "usage: zenthara-testserver --scenario FILE [--port N] [--port-file FILE] [--site]\n"
      "                           [--site-port N] [--site-wait MS] [--site-autologin ACCOUNT "
      "[--site-detour]]\n"
      "                           [--site-autologin-delay MS]\n"
      "                           [--set NAME=VALUE]... [--verbose]\n"
      "       zenthara-testserver --commands   (every command's named fields)\n"
      "  --port N       listen on 127.0.0.1:N (0: any free port; default %d)\n"
      "  --port-file F  write the port listened on to F once listening\n"
      "  --site         serve the game's web site on the port of the client's site address (%s)\n"
      "  --site-port N  serve it on 127.0.0.1:N instead (0: any free port)\n"
      "  --site-wait MS while the site's port is taken, try again for up to MS ms (default 0)\n"
      "  --site-autologin ACCOUNT  the login pages log in as ACCOUNT by themselves once loaded\n"
      "  --site-autologin-delay MS  how long a login page shows before it logs in (default 300)\n"
      "  --site-detour  with it, the first login page visited follows its link to a foreign host first\n"
      "  --set N=V      the variable N has the value V (an expression) before the script runs\n"
      "The pass phrase and the frame check word are the build's settings; ZENTHARA_PASS_PHRASE and\n"
      "ZENTHARA_FRAME_CHECK in the environment replace them.\n",
      settings::kDefaultServerPort, settings::kSiteAddress);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A line at a time: scripts read the report while the scenario runs.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::string scenarioPath;
  std::string portFile;
  long port = settings::kDefaultServerPort;
  bool verbose = false;
  bool site = false;
  // The port comes from the built-in site address unless --site-port replaces it. A 0 from here is
  // refused further down, while a 0 given by the user means any free port, so sitePortGiven
  // records which one it was.
  long sitePortNumber = sitePort(settings::kSiteAddress);
  bool sitePortGiven = false;
  long siteWaitMs = 0;
  cWebSite::cOptions siteOptions;
  std::vector<std::pair<std::string, cValue>> presets;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that takes a value matches only when another argument follows, so a trailing
    // --port falls through to usage(). --site-port also turns the site on; the other --site-
    // options leave that to --site.
    if (arg == "--site")
      site = true;
    else if (arg == "--site-port" && i + 1 < argc)
      site = sitePortGiven = true, sitePortNumber = std::strtol(argv[++i], nullptr, 10);
    else if (arg == "--site-wait" && i + 1 < argc)
      siteWaitMs = std::strtol(argv[++i], nullptr, 10);
    else if (arg == "--site-autologin" && i + 1 < argc)
      siteOptions.autoLogin = argv[++i];
    else if (arg == "--site-autologin-delay" && i + 1 < argc)
      siteOptions.autoLoginDelayMs = std::strtol(argv[++i], nullptr, 10);
    else if (arg == "--site-detour")
      siteOptions.detour = true;
    else if (arg == "--scenario" && i + 1 < argc)
      scenarioPath = argv[++i];
    else if (arg == "--port" && i + 1 < argc)
      port = std::strtol(argv[++i], nullptr, 10);
    else if (arg == "--port-file" && i + 1 < argc)
      portFile = argv[++i];
    else if (arg == "--set" && i + 1 < argc) {
      const std::string assignment = argv[++i];
      // Splits at the first equals sign: X=A=B gives the name X and the expression A=B. A missing
      // sign or an empty name is refused.
      const size_t eq = assignment.find('=');
      cExpressionPtr expression;
      std::string problem;
      cValue value;
      // The order matters: the expression is evaluated only after it has parsed. If neither step
      // left a message, the general NAME=VALUE hint is printed.
      if (eq == std::string::npos || eq == 0 || !parseExpression(assignment.substr(eq + 1), expression, problem) ||
          !expression->evaluate(cNoScope(), value, problem)) {
        std::fprintf(stderr, "testserver: --set %s: %s\n", assignment.c_str(),
                     problem.empty() ? "takes NAME=VALUE" : problem.c_str());
        return 2;
      }
      // Kept in command-line order and handed to the runner later, since it does not exist yet.
      presets.emplace_back(assignment.substr(0, eq), value);
    } else if (arg == "--verbose" || arg == "-v")
      verbose = true;
    else if (arg == "--commands")
      return std::printf("%s", commandFieldListing().c_str()) < 0;
    else
      return usage();
  }
  // Checked as long, before the casts to uint16_t below could wrap: 65536 would become 0, which
  // asks for any free port.
  if (scenarioPath.empty() || port < 0 || port > 65535) return usage();
  if (site &&
      (sitePortNumber < 0 || sitePortNumber > 65535 || siteWaitMs < 0 || siteOptions.autoLoginDelayMs < 0))
    return usage();

  std::ifstream file(scenarioPath);
  if (!file) {
    std::fprintf(stderr, "testserver: cannot read %s\n", scenarioPath.c_str());
    return 2;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::vector<cStep> steps;
  std::string error;
  // The script is parsed before any socket is opened, so a script that fails to parse ends the
  // program before a port is announced.
  if (!parseScenario(text.str(), steps, error)) {
    std::fprintf(stderr, "testserver: %s: %s\n", scenarioPath.c_str(), error.c_str());
    return 2;
  }

  const char* passPhrase = std::getenv("ZENTHARA_PASS_PHRASE");
  const char* checkText = std::getenv("ZENTHARA_FRAME_CHECK");
  // Base 0 lets the prefix choose the notation: 0x10 is 16, 010 is 8 and 10 is ten.
  const uint32_t checkWord =
      checkText != nullptr ? uint32_t(std::strtoul(checkText, nullptr, 0)) : settings::kFrameCheckWord;
  uint8_t key[kSessionKeySize];
  // A nonzero result means failure, and key must not be used then.
  if (deriveSessionKey(passPhrase != nullptr ? passPhrase : settings::kPassPhrase, key) != 0) {
    std::fprintf(stderr, "testserver: the pass phrase gives no session key\n");
    return 2;
  }

  // Declared before the site and the game server, so it is destroyed after them; the game server's
  // destructor still calls into it.
  cEventLoop loop;
  siteOptions.verbose = verbose;
  // Built even without --site, because the runner's ticket source below refers to it; it just does
  // not listen then.
  cWebSite webSite(loop, siteOptions);
  if (site) {
    if (!sitePortGiven && sitePortNumber == 0) {
      std::fprintf(stderr, "testserver: the client's site address %s is not plain http; give --site-port\n",
                   settings::kSiteAddress);
      return 2;
    }
    // Only the site waits for a taken port, for up to siteWaitMs; the game listener below fails at
    // once.
    if (!webSite.listen(uint16_t(sitePortNumber), siteWaitMs, error)) {
      std::fprintf(stderr, "testserver: site: %s\n", error.c_str());
      return 2;
    }
    std::printf("testserver: web site on http://127.0.0.1:%u (the client's address: %s)\n", webSite.port(),
                settings::kSiteAddress);
  }
  cGameServer server(loop, key, checkWord);
  if (!server.listen(uint16_t(port), error)) {
    std::fprintf(stderr, "testserver: %s\n", error.c_str());
    return 2;
  }
  // Prints the port actually bound, which differs from the requested one when that was 0.
  std::printf("testserver: listening on 127.0.0.1:%u\n", server.port());
  std::fflush(stdout);
  // Comes after listen has succeeded, so a script that waits for this file can connect as soon as
  // it appears. A connection made before the loop runs waits in the listen backlog.
  if (!portFile.empty()) {
    // Written whole under a temporary name, so a reader never sees half a number.
    const std::string temporary = portFile + ".tmp";
    if (FILE* out = std::fopen(temporary.c_str(), "w")) {
      std::fprintf(out, "%u\n", server.port());
      std::fclose(out);
      // Renaming within the same directory replaces an older port file in one step.
      std::rename(temporary.c_str(), portFile.c_str());
    }
  }

  // Leaves the file name: a/b.txt becomes b.txt. Without a slash, npos + 1 wraps to 0 and the
  // whole path is kept.
  const std::string name = scenarioPath.substr(scenarioPath.find_last_of('/') + 1);
  cScenarioRunner runner(loop, server, checkWord, name, verbose);
  // Captures the site by reference and asks at the time of the call, so a ticket issued during the
  // run is seen.
  runner.setTicketSource([&webSite] { return webSite.lastTicket(); });
  // Presets must be in place before run, where the script may use them. A name given twice is
  // passed twice, in command-line order.
  for (const auto& [variable, value] : presets) runner.preset(variable, value);
  const int failures = runner.run(steps);
  if (failures == 0)
    std::printf("testserver: scenario %s passed (%zu steps)\n", name.c_str(), steps.size());
  else
    std::printf("testserver: scenario %s FAILED (%d mismatches)\n", name.c_str(), failures);
  // Folds the mismatch count into 0 or 1, since an exit status keeps only eight bits and 256
  // mismatches would otherwise read as success.
  return failures == 0 ? 0 : 1;
}
