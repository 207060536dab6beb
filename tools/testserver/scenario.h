// Scenario scripts: one step a line, run in order against the connected client. data/scenarios/README.md
// gives the language.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/command_id.h"
#include "tools/testserver/command_fields.h"
#include "tools/testserver/event_loop.h"
#include "tools/testserver/game_server.h"
#include "tools/testserver/scenario_values.h"

// One field of a command body: what a send writes, or what an expect matches.
struct cField {
  // kTicket: the NUL-terminated text of the last login ticket the web site issued.
  enum class Type { kU8, kU16, kU32, kF32, kBytes, kCString, kSkip, kRest, kTicket };
  Type mType = Type::kBytes;
  bool mAny = false;            // any value matches
  uint64_t mInteger = 0;        // kU8, kU16, kU32; kSkip: the byte count
  float mFloat = 0;             // kF32
  std::vector<uint8_t> mBytes;  // kBytes; kCString without its NUL
  std::string mSource;
};

// A field of a command by its name in the command's layout: a send's value, or what an expect's field must
// equal (no value: anything).
struct cNamedField {
  std::string mPath;
  cExpressionPtr mValue;
  std::string mSource;
};

struct cScenarioCommand {
  CommandId mId = 0;
  std::vector<cField> mFields;
  bool mExact = false;  // expect: the payload must match the fields and hold nothing more
  // Named fields instead of raw ones: the layout of the server command sent or the client command expected.
  const cCommandLayout* mLayout = nullptr;
  std::vector<cNamedField> mNamed;
};

// A scripted walk: the entity goes from point to point at its speed; at the end it halts, walks round to the
// first point again (loop) or turns back along the points (back).
struct cWalkPlan {
  enum class Mode { kHalt, kLoop, kBack };
  cExpressionPtr mEntity, mSpeed;
  Mode mMode = Mode::kHalt;
  int64_t mPauseMs = 0;                                            // at every point
  std::vector<std::pair<cExpressionPtr, cExpressionPtr>> mPoints;  // x, z
  bool mHere = false;  // the entity stands at the first point already: it is not placed there
};

struct cStep {
  enum class Kind {
    kAccept,
    kExpect,
    kExpectClose,
    kSend,
    kSendRaw,
    kWait,
    kClose,
    kReset,
    kIgnore,
    kTimeout,
    // Steps of the world: they never wait, so they may also stand in the body of a rule or a timer.
    kSet,   // set NAME=VALUE ...
    kSay,   // say VALUE: a line on standard output
    kFail,  // fail VALUE: a mismatch with that text
    kRule,  // on 'xxxx' [fields] [if VALUE] [once] [as NAME]: the body answers that command whenever it comes
    kAfter,  // after MS [as NAME]: the body once, MS from now; at MS: MS after the scenario began
    kEvery,  // every MS [times N] [as NAME]: the body every MS
    kWalk,   // walk NAME entity=VALUE speed=VALUE [loop|back] [pause=MS] X,Z X,Z ...
    kOff,    // off NAME: ends the rules, timers and walks of that name
    kDefault,  // default NAME=VALUE ...: set, for the names that have no value yet
    kTo,       // to NAME: the body, kept under that name for do
    kDo,       // do NAME: runs the steps of to NAME
    kIf,       // if VALUE: the body when the value is not 0
  };
  Kind mKind = Kind::kWait;
  int mLine = 0;
  std::string mSource;
  std::vector<cScenarioCommand> mCommands;  // send: the frame's commands; expect: one; ignore: the ids
  std::vector<uint8_t> mRaw;                // send raw
  int64_t mMs = -1;                         // wait, timeout; @timeout of accept and expect
  bool mHasCheckWord = false;
  uint32_t mCheckWord = 0;
  int64_t mDeclaredLength = -1;
  std::vector<size_t> mSplit;  // send: cut the bytes at these offsets
  int64_t mPauseMs = 20;       // between the pieces of a split send

  std::string mName;                                                 // on, after, every, walk, off, to, do
  std::vector<std::pair<std::string, cExpressionPtr>> mAssignments;  // set
  cExpressionPtr mValue;                                             // say, fail, if; on: its condition
  std::vector<cStep> mBody;                                          // on, after, every, to, if
  bool mOpensBlock = false;  // the body follows on the next lines, up to "end"
  bool mOnce = false;        // on
  int64_t mTimes = -1;       // every: how many times, -1 without end
  bool mFromStart = false;   // at: the time counts from the scenario's start
  cWalkPlan mWalk;
};

// Parses a whole script; false with "line N: ..." in error.
bool parseScenario(const std::string& text, std::vector<cStep>& steps, std::string& error);
// One line's tokens as a step (a block's body is parsed by parseScenario).
bool parseStepTokens(const std::vector<std::string>& tokens, cStep& step, std::string& error);
// The steps of the world (set, say, fail, on, after, every, walk, off); false with error set when the verb
// is theirs and the line is wrong, false with error empty when the verb is not theirs.
bool parseWorldStep(const std::vector<std::string>& tokens, cStep& step, std::string& error);
// name=value of a raw body's field kinds (u8, u16, u32, i32, f32, hex, str, cstr, zero; in expects also
// skip, rest and ticket); any other name is a field of the command's layout.
bool isRawField(const std::string& token);
// A command's named fields, name=value (in an expect also name=*), checked against its layout.
bool parseNamedFields(const std::vector<std::string>& tokens, size_t& i, bool forExpect,
                      cScenarioCommand& command, std::string& error);

// The wire bytes of a command: its id, then its fields; named values are taken from scope. False with the
// reason in error when a value does not fit its field.
bool encodeCommand(const cScenarioCommand& command, const cScope& scope, std::vector<uint8_t>& bytes,
                   std::string& error);
// The same for a command whose values are all known when the script is read (empty when one is not).
std::vector<uint8_t> encodeCommand(const cScenarioCommand& command);
// Matches a payload against an expect's fields; false with the reason in why. ticket is the text a
// ticket=last field matches.
bool matchPayload(const cScenarioCommand& pattern, const std::vector<uint8_t>& payload, std::string& why,
                  const std::string& ticket = {});
// Matches a payload against named fields, values taken from scope; fields gets the payload's fields when it
// fits the layout.
bool matchNamedFields(const cScenarioCommand& pattern, const std::vector<uint8_t>& payload,
                      const cScope& scope, std::string& why, std::vector<cFieldValue>* fields = nullptr);
// 'abcd' as text.
std::string commandText(CommandId id);
// Bytes as hex pairs, at most limit of them (then " ...").
std::string hexText(const uint8_t* bytes, size_t count, size_t limit = 48);
// How many of a received command's bytes the verbose report shows: enough for every client command the game
// sends, so a report can be checked byte for byte.
inline constexpr size_t kReportedBytes = 4096;

class cScenarioRunner {
 public:
  cScenarioRunner(cEventLoop& loop, cGameServer& server, uint32_t checkWord, std::string name, bool verbose);
  // Runs every step; returns the number of failures, each already reported on standard output.
  int run(const std::vector<cStep>& steps);
  // A variable set before the script runs (the command line's --set); a default step keeps it.
  void preset(const std::string& name, const cValue& value) { mVariables[name] = value; }
  // Where ticket=last fields get the last ticket the web site issued.
  void setTicketSource(std::function<std::string()> source) { mTicketSource = std::move(source); }

 private:
  // The world's state: rules, timers and walks, and the variables.
  struct cRule {
    const cStep* mStep;
    bool mActive = true;
  };
  struct cTimer {
    const cStep* mStep;
    int64_t mDue;
    int64_t mLeft;                      // runs still to come, -1 without end
    std::vector<cFieldValue> mCommand;  // the fields of the command whose rule set it
    bool mActive = true;
  };
  struct cWalker {
    std::string mName;
    uint32_t mEntity = 0;
    double mSpeed = 1;
    cWalkPlan::Mode mMode = cWalkPlan::Mode::kHalt;
    int64_t mPauseMs = 0;
    std::vector<std::pair<double, double>> mPoints;
    size_t mFrom = 0, mTo = 0;  // the leg walked now, or mFrom == mTo standing at a point
    int mDirection = 1;
    int64_t mLegStart = 0, mLegMs = 0, mNext = 0;  // mNext: when the next leg starts
    bool mActive = true;
  };
  class cRunnerScope;

  void fail(const cStep& step, const std::string& what);
  void runStep(const cStep& step);
  void sendBytes(const cStep& step, const std::vector<uint8_t>& bytes);
  bool waitForCommand(int64_t timeoutMs);
  void reportProblems();
  // Runs the loop until done() or the time is up, answering the rules, the timers and the walks meanwhile.
  bool serveUntil(const std::function<bool()>& done, int64_t timeoutMs);
  void pump();
  int64_t nextDue() const;
  bool answerByRule(const cClientCommand& command);
  void runBody(const std::vector<cStep>& body, const std::vector<cFieldValue>* command);
  void runWorldStep(const cStep& step);
  void sendCommands(const cStep& step);
  void startWalk(const cStep& step);
  void stepWalker(cWalker& walker, int64_t now);
  void sendWalkCommand(const cWalker& walker, CommandId id, double x, double z, double w, int64_t ms);
  bool lookup(const std::string& name, cValue& value) const;

  cEventLoop& mLoop;
  cGameServer& mServer;
  uint32_t mCheckWord;
  std::string mName;
  bool mVerbose;
  int64_t mTimeoutMs = 5000;
  int mAcceptsSeen = 0;
  int mFailures = 0;
  size_t mProblemsSeen = 0;
  std::set<CommandId> mIgnored;
  std::function<std::string()> mTicketSource;

  std::deque<cClientCommand> mPending;  // received and not answered by a rule, for the expects
  std::vector<cFieldValue> mExpected;   // the fields of the command the last expect took
  const std::vector<cFieldValue>* mCommand = &mExpected;  // whose fields $name finds first
  std::map<std::string, cValue> mVariables;
  std::vector<cRule> mRules;
  std::deque<cTimer> mTimers;
  std::deque<cWalker> mWalkers;
  std::map<std::string, const cStep*> mProcedures;  // to NAME, by name
  int mDoDepth = 0;                                 // do within do, bounded
  int64_t mStartMs = 0;
  bool mPumping = false;
  bool mInBody = false;
};

// $name in the running script: the fields of the command being answered (or the last one expected), then
// the variables, the walks' places and the built-in values.
class cScenarioRunner::cRunnerScope : public cScope {
 public:
  explicit cRunnerScope(const cScenarioRunner& runner) : mRunner(runner) {}
  bool lookup(const std::string& name, cValue& value) const override { return mRunner.lookup(name, value); }

 private:
  const cScenarioRunner& mRunner;
};
