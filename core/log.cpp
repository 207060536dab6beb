// The HTML log: one coloured line per call in "zenthara_oyun.html" in the data folder, the file opened and
// closed for every line so that a line is on disk even if the process dies right after.
#include <cstdio>
#include <ctime>
#include <string>

#include "core/file.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/threads.h"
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

bool cThisPlatform::tryLog(int32_t timeoutMs, uint32_t colour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool written = vtryLog(timeoutMs, colour, format, args);
  va_end(args);
  return written;
}

bool cThisPlatform::vtryLog(int32_t timeoutMs, uint32_t colour, const char* format, va_list args) {
  cLogState& state = logState();
  if (!state.lock.tryEnterFor(timeoutMs)) return false;
  if (format != nullptr) writeLine(colour, format, args);
  state.lock.leave();
  return true;
}

void cThisPlatform::openLogFile() {
  cLogState& state = logState();
  cScopedLock guard(state.lock);
  if (state.fileOpened) return;
  state.fileOpened = true;
  cFile file;
  if (!file.create(kLogFileName)) return;
  appendToFile(state.held);
  state.held.clear();
  state.held.shrink_to_fit();
}

void cThisPlatform::setLogMirror(LogMirror mirror) {
  cLogState& state = logState();
  cScopedLock guard(state.lock);
  state.mirror = std::move(mirror);
}

void cThisPlatform::resetLog() {
  cLogState& state = logState();
  cScopedLock guard(state.lock);
  state.fileOpened = false;
  state.held.clear();
  state.mirror = nullptr;
}

void cThisPlatform::getDateTime(char date[9], char time[9]) {
  tzset();
  const auto now = static_cast<time_t>(systemFacts().wallClock());
  tm local{};
  localtime_r(&now, &local);
  if (std::strftime(date, 9, "%m/%d/%y", &local) == 0) date[0] = 0;
  if (std::strftime(time, 9, "%H:%M:%S", &local) == 0) time[0] = 0;
}
