// The HTML log: one coloured line per call in "zenthara_oyun.html" in the data folder, the file opened and
// closed for every line so that a line is on disk even if the process dies right after.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "core/client_state.h"
#include "core/file.h"
#include "core/fixed_text.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/threads.h"
#include "platform/files/client_path.h"
#include "platform/system/system_facts.h"

namespace {

constexpr size_t kTextBuffer = 4096;  // messages and lines are cut to 4095 bytes
constexpr size_t kHeldLimit = 1 << 20;
constexpr const wchar_t* kLogFileName = L"zenthara_oyun.html";

struct cLogState {
  cCriticalSection lock;
  bool fileOpened = false;
  std::string held;  // HTML lines written before openLogFile, in order
  cThisPlatform::LogMirror mirror;
  // For the crash report, which can neither allocate nor read the time zone: the log file's POSIX path
  // (empty until the file is created) and the local time's offset from UTC at the last line.
  char crashPath[4096] = {};
  std::atomic<long> utcOffset{0};
};

// Never destroyed, so global destructors can still log.
cLogState& logState() {
  static auto* state = new cLogState;
  return *state;
}

// The file copy is HTML: markup in a message (a character name, say) must stay text.
void appendEscaped(std::string& out, const char* text) {
  for (const char* p = text; *p != 0; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += *p; break;
    }
  }
}

void appendToFile(const std::string& bytes) {
  cFile file;
  if (!file.openForAppend(kLogFileName)) return;
  file.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.close();
}

// Formats and writes one line; the caller holds the lock.
void writeLine(uint32_t colour, const char* format, va_list args) {
  char message[kTextBuffer];
  std::vsnprintf(message, sizeof(message), format, args);
  char date[9];
  char time[9];
  cThisPlatform::getDateTime(date, time);
  // "%s %s: %s" (date, time, message), cut to 4095 bytes like the message.
  std::string line = date;
  line += ' ';
  line += time;
  line += ": ";
  line += message;
  if (line.size() > kTextBuffer - 1) line.resize(kTextBuffer - 1);

  char head[32];
  std::snprintf(head, sizeof(head), "<font color=%.6X>", colour & 0xFFFFFF);
  std::string html = head;
  appendEscaped(html, line.c_str());
  html += "</font><br>\r\n";

  cLogState& state = logState();
  if (state.fileOpened) {
    appendToFile(html);
  } else if (state.held.size() + html.size() <= kHeldLimit) {
    state.held += html;
  }
  if (state.mirror) state.mirror(colour, toWide(line).c_str());
}

}  // namespace

void cThisPlatform::log(uint32_t colour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlog(colour, format, args);
  va_end(args);
}

void cThisPlatform::vlog(uint32_t colour, const char* format, va_list args) {
  cScopedLock guard(logState().lock);
  if (format != nullptr) writeLine(colour, format, args);
}

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shifted = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  month = shifted < 10 ? shifted + 3 : shifted - 9;
  year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

// "MM/DD/YY HH:MM:SS: " from the wall clock and the last known offset, without the C library's time zone
// code.
template <size_t N>
void addCrashTimestamp(cFixedText<N>& out) {
  const int64_t local = systemFacts().wallClock() + logState().utcOffset.load(std::memory_order_relaxed);
  int64_t days = local / 86400;
  int64_t seconds = local % 86400;
  if (seconds < 0) {
    seconds += 86400;
    days -= 1;
  }
  int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  civilFromDays(days, year, month, day);
  out.decimal(month, 2)
      .add('/')
      .decimal(day, 2)
      .add('/')
      .decimal(static_cast<uint64_t>(year % 100), 2)
      .add(' ');
  out.decimal(static_cast<uint64_t>(seconds / 3600), 2).add(':');
  out.decimal(static_cast<uint64_t>(seconds / 60 % 60), 2).add(':');
  out.decimal(static_cast<uint64_t>(seconds % 60), 2).add(": ");
}

}  // namespace

bool cThisPlatform::beginCrashLog(int32_t timeoutMs) { return logState().lock.tryEnterFor(timeoutMs); }

void cThisPlatform::endCrashLog(bool locked) {
  if (locked) logState().lock.leave();
}

void cThisPlatform::crashLogLine(uint32_t colour, const char* text) {
  cLogState& state = logState();
  if (state.crashPath[0] == 0 || text == nullptr) return;
  // Static: a signal handler's stack is small, and one report runs at a time.
  static cFixedText<kTextBuffer> line;
  static cFixedText<kTextBuffer + 1024> html;
  line.clear();
  addCrashTimestamp(line);
  line.add(text);
  html.clear();
  html.add("<font color=").hex(colour & 0xFFFFFF, 6).add('>');
  for (const char* p = line.c_str(); *p != 0; ++p) {
    switch (*p) {
      case '&': html.add("&amp;"); break;
      case '<': html.add("&lt;"); break;
      case '>': html.add("&gt;"); break;
      default: html.add(*p); break;
    }
  }
  html.add("</font><br>\r\n");
  const int fd = ::open(state.crashPath, O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return;
  size_t done = 0;
  while (done < html.size()) {
    const ssize_t written = ::write(fd, html.c_str() + done, html.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
  ::close(fd);
}

void cThisPlatform::openLogFile() {
  cLogState& state = logState();
  cScopedLock guard(state.lock);
  if (state.fileOpened) return;
  state.fileOpened = true;
  cFile file;
  if (!file.create(kLogFileName)) {
    // Without the file nothing the client logs reaches anyone, so the player hears of it here, once.
    const int error = errno;
    const std::string target = resolvePath(kClientState.mBasePath + kLogFileName);
    std::fprintf(stderr,
                 "zenthara: cannot write the log %s (%s); is the data folder there and writable? Going on "
                 "without a log.\n",
                 target.c_str(), std::strerror(error));
    state.held.clear();
    state.held.shrink_to_fit();
    return;
  }
  const std::string path = resolvePath(file.fullPath());
  if (path.size() < sizeof(state.crashPath)) state.crashPath[path.copy(state.crashPath, path.size())] = 0;
  appendToFile(state.held);
  state.held.clear();
  state.held.shrink_to_fit();
}

cThisPlatform::LogMirror cThisPlatform::setLogMirror(LogMirror mirror) {
  cLogState& state = logState();
  cScopedLock guard(state.lock);
  std::swap(state.mirror, mirror);
  return mirror;
}

void cThisPlatform::resetLog() {
  cLogState& state = logState();
  cScopedLock guard(state.lock);
  state.fileOpened = false;
  state.crashPath[0] = 0;
  state.held.clear();
  state.mirror = nullptr;
}

void cThisPlatform::getDateTime(char date[9], char time[9]) {
  tzset();
  const auto now = static_cast<time_t>(systemFacts().wallClock());
  tm local{};
  localtime_r(&now, &local);
  logState().utcOffset.store(local.tm_gmtoff, std::memory_order_relaxed);
  if (std::strftime(date, 9, "%m/%d/%y", &local) == 0) date[0] = 0;
  if (std::strftime(time, 9, "%H:%M:%S", &local) == 0) time[0] = 0;
}
