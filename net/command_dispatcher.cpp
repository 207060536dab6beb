// The network drain and the command walk: every received message is split into its commands by their size
// rules, and each body goes to its handler through the task queue (or is handled at once).
#include "net/command_dispatcher.h"

#include "core/client_state.h"
#include "core/little_endian.h"
#include "core/platform.h"
#include "core/timer.h"
#include "net/network_manager.h"

CommandStatistics gCommandFrequency;
CommandStatistics gCommandTotalSize;
CommandStatistics gStatFrequency;
CommandStatistics gStatTotalSize;
uint8_t gStatLoggingActive = 0;
CommandId gLastCommandId = 0;

namespace {

// The counters wrap as 32-bit words, never overflowing a signed value.
void count(int32_t& total, uint64_t amount) { total = int32_t(uint32_t(total) + uint32_t(amount)); }

}  // namespace

std::string commandName(CommandId id) { return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)}; }

void cNetworkManager::setCommandTable(ServerCommands commands) { mCommands = cCommandIndex(commands); }

void cNetworkManager::processReceived() {
  if (!kTimer.mFrameReady) return;
  {
    // An inline handler's loading pump (a zone entry) comes back here on the same thread: the messages wait
    // until the walk under way has ended.
    cScopedLock lock(mReceiveLock);
    if (mDispatching) return;
    mDispatching = true;
    struct cDone {
      bool& flag;
      ~cDone() { flag = false; }
    } done{mDispatching};
    while (!mReceiveQueue.empty()) {
      std::unique_ptr<cNetMessage> message = std::move(mReceiveQueue.front());
      mReceiveQueue.pop_front();
      dispatchCommands(*message);
    }
  }
  reportBreak();
}

// Hands one command to its handler and returns its body length; a length beyond the available bytes means the
// body would run past its message, which ends the message's walk.
uint64_t cNetworkManager::dispatchCommand(CommandId id, const uint8_t* body, uint64_t available,
                                          uint64_t length) {
  const cServerCommand* command = mCommands.find(id);
  if (command == nullptr) {
    cThisPlatform::log(kLogError, "UNKNOWN NETWORK COMMAND: %s (%d)   LAST WAS : %s", commandName(id).c_str(),
                       int(length), commandName(gLastCommandId).c_str());
    return 0;
  }
  const uint64_t needed = command->mInline ? command->mInlineSize : command->mSizeRule(body, available);
  if (needed > available) {
    cThisPlatform::log(kLogWarning, "%s body runs past the end of its message (%d bytes), rest dropped",
                       commandName(id).c_str(), int(length));
    return needed;
  }
  if (command->mInline) return command->mInline(body);
  kTaskQueue.addTask(command->mHandler, body, uint32_t(needed));
  return needed;
}

void cNetworkManager::dispatchCommands(cNetMessage& message) {
  const uint8_t* data = message.mData;
  const uint64_t length = message.mLength;
  uint64_t i = 0;
  while (i < length) {
    if (length - i < 4) {
      cThisPlatform::log(kLogWarning, "%u stray bytes after the last command of a message",
                         unsigned(length - i));
      break;
    }
    const CommandId id = readU32(data + i);
    const uint64_t available = length - i - 4;
    const int32_t key = mCommands.find(id) ? int32_t(id) : kUnknownCommandKey;
    if (kClientState.mDebugTrace)
      cThisPlatform::log(kLogNetTrace, "command message received: %s (%d) freq:%d ttlsz:%d",
                         commandName(id).c_str(), int(length), gCommandFrequency[key],
                         gCommandTotalSize[key]);
    const uint64_t size = dispatchCommand(id, data + i + 4, available, length);
    // A command that ran past its message is still the last one seen.
    gLastCommandId = id;
    if (size > available) break;
    count(gCommandFrequency[key], 1);
    count(gCommandTotalSize[key], size);
    if (gStatLoggingActive) {
      count(gStatFrequency[key], 1);
      count(gStatTotalSize[key], size);
    }
    i += 4 + size;
  }
  message.mState = cNetMessage::kDispatched;
}
