// Scenario scripts: one step a line, run in order against the connected client. data/scenarios/README.md
// gives the language.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "net/command_id.h"
#include "tools/testserver/event_loop.h"
#include "tools/testserver/game_server.h"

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

struct cScenarioCommand {
  CommandId mId = 0;
  std::vector<cField> mFields;
  bool mExact = false;  // expect: the payload must match the fields and hold nothing more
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
    kTimeout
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
};

// Parses a whole script; false with "line N: ..." in error.
bool parseScenario(const std::string& text, std::vector<cStep>& steps, std::string& error);

// The wire bytes of a command: its id, then its fields.
std::vector<uint8_t> encodeCommand(const cScenarioCommand& command);
// Matches a payload against an expect's fields; false with the reason in why. ticket is the text a
// ticket=last field matches.
bool matchPayload(const cScenarioCommand& pattern, const std::vector<uint8_t>& payload, std::string& why,
                  const std::string& ticket = {});
// 'abcd' as text.
std::string commandText(CommandId id);

class cScenarioRunner {
 public:
  cScenarioRunner(cEventLoop& loop, cGameServer& server, uint32_t checkWord, std::string name, bool verbose);
  // Runs every step; returns the number of failures, each already reported on standard output.
  int run(const std::vector<cStep>& steps);
  // Where ticket=last fields get the last ticket the web site issued.
  void setTicketSource(std::function<std::string()> source) { mTicketSource = std::move(source); }

 private:
  void fail(const cStep& step, const std::string& what);
  void runStep(const cStep& step);
  void sendBytes(const cStep& step, const std::vector<uint8_t>& bytes);
  bool waitForCommand(int64_t timeoutMs);
  void reportProblems();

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
};
