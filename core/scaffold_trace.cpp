/*
 * Keeps one process-wide record of reported calls and a list of entries told to fail. call() adds
 * to the record only between startRecording and stopRecording, but consults the failing list every
 * time, so failEntry works without a recording and lasts until reset.
 */
#include "core/scaffold_trace.h"

#include <algorithm>
#include <mutex>

namespace {

struct cTraceState {
  std::mutex lock;  // sendGameCommand may be called from any thread
  bool recording = false;
  std::vector<std::string> calls;
  std::vector<std::string> failing;
};

// Never destroyed, so a scaffold reached from a global destructor still finds it.
cTraceState& state() {
  static cTraceState* s = new cTraceState;
  return *s;
}

}  // namespace

bool cScaffoldTrace::call(const std::string& entry) {
  cTraceState& s = state();
  std::lock_guard guard(s.lock);
  if (s.recording) s.calls.push_back(entry);
  // The whole string must match: an entry reported with its argument fails only if failEntry was
  // given the same text.
  return std::find(s.failing.begin(), s.failing.end(), entry) == s.failing.end();
}

void cScaffoldTrace::startRecording() {
  cTraceState& s = state();
  std::lock_guard guard(s.lock);
  s.calls.clear();
  s.recording = true;
}

std::vector<std::string> cScaffoldTrace::stopRecording() {
  cTraceState& s = state();
  std::lock_guard guard(s.lock);
  s.recording = false;
  // The returned vector is built before guard unlocks, so no concurrent call() can touch it during
  // the move.
  return std::move(s.calls);
}

const std::vector<std::string>& cScaffoldTrace::calls() { return state().calls; }

void cScaffoldTrace::failEntry(const std::string& entry) {
  cTraceState& s = state();
  std::lock_guard guard(s.lock);
  s.failing.push_back(entry);
}

void cScaffoldTrace::reset() {
  cTraceState& s = state();
  std::lock_guard guard(s.lock);
  s.recording = false;
  s.calls.clear();
  s.failing.clear();
}
