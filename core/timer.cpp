#include "core/timer.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <memory>
#include <new>

#include "core/client_state.h"
#include "core/platform.h"
#include "core/random.h"
#include "platform/system/system_facts.h"

namespace {

// Milliseconds of the whole 64-bit counter, cut to 32 bits only at the end: the result then wraps like
// every other u32 time of the program (after 49.7 days) instead of jumping back when the counter's low bits
// wrap.
uint32_t counterMilliseconds(int64_t frequency) {
  if (frequency <= 0) return 0;
  const int64_t ticks = systemFacts().counter();
  const int64_t ms = (ticks / frequency) * 1000 + (ticks % frequency) * 1000 / frequency;
  return static_cast<uint32_t>(ms);
}

}  // namespace

int cTimer::init() {
  *this = cTimer{};
  mFps = 1;
  mFrequency = systemFacts().counterFrequency();
  mSecondsPerTick = mFrequency > 0 ? 1.0 / static_cast<double>(mFrequency) : 0.0;
  crtSrand(getTime());
  return 1;
}

uint32_t cTimer::getTime() {
  mLastRaw = counterMilliseconds(mFrequency);
  return mBaseOffset + mLastRaw - mBaseRaw;
}

void cTimer::setTime(uint32_t ms) {
  mBaseOffset = ms;
  mLastRaw = counterMilliseconds(mFrequency);
  mBaseRaw = mLastRaw;
}

void cTimer::update() {
  const uint32_t now = getTime();
  mNow = now;
  mNowCopy = now;

  if (debugSwitchOn(eDebugSwitch::kF9) || now - mLastFrame >= 16) {
    mFrameCount += 1;
    mLastFrame = now;
    mFrameReady = 1;
  } else {
    mFrameReady = 0;
  }

  if (now - mLastSecond >= 1000) {
    mSeconds += 1;
    mLastSecond = now;
    if (mFramesThisSecond != 0) mFps = mFramesThisSecond;
    if (mFps == 0) mFps = 1;
    mFramesThisSecond = 0;
  }

  if (mSeconds >= 60) {
    mMinutes += 1;
    mSeconds = 0;
  }
}

uint32_t cTimer::getRawTicks() { return static_cast<uint32_t>(systemFacts().counter()); }

namespace {

struct cPayloadDeleter {
  void operator()(uint8_t* payload) const { ::operator delete (payload, std::align_val_t{16}); }
};

}  // namespace

cTaskQueue::~cTaskQueue() {
  for (cTask& task : mTasks) cPayloadDeleter{}(task.mPayload);
  mTasks.clear();
}

uint32_t cTaskQueue::addTask(TaskHandler handler, const void* source, uint32_t size) {
  auto* payload = static_cast<uint8_t*>(::operator new (size, std::align_val_t{16}, std::nothrow));
  if (payload == nullptr) {
    cThisPlatform::log(kLogError,
                       "FATAL ERROR: CAN NOT ALLOCATE MEMORY FOR THIS TASK! task:%.8" PRIXPTR
                       " size:%u ptr:%.8" PRIXPTR,
                       reinterpret_cast<uintptr_t>(handler), size, reinterpret_cast<uintptr_t>(source));
    return size;
  }
  if (size != 0) std::memcpy(payload, source, size);
  mTasks.push_back({mSequence, size, payload, handler});
  mSequence += 1;
  return size;
}

void cTaskQueue::runAfterQueued(TaskHandler handler) {
  if (mRunDepth == 0) return handler(nullptr, 0, mSequence);
  if (std::find(mQueuedOnce.begin(), mQueuedOnce.end(), handler) != mQueuedOnce.end()) return;
  const size_t queued = mTasks.size();
  addTask(handler, nullptr, 0);
  if (mTasks.size() > queued) mQueuedOnce.push_back(handler);
}

void cTaskQueue::runTasks() {
  gTaskRunTime = kTimer.mNow;
  drain();
}

void cTaskQueue::drain() {
  // Each record leaves the queue before its handler runs, so a handler may add tasks (they run in this same
  // call) or run the queue itself from inside a load.
  ++mRunDepth;
  while (!mTasks.empty()) {
    const cTask task = mTasks.front();
    mTasks.pop_front();
    std::erase(mQueuedOnce, task.mHandler);
    std::unique_ptr<uint8_t, cPayloadDeleter> payload(task.mPayload);
    task.mHandler(payload.get(), task.mSize, task.mSequence);
  }
  --mRunDepth;
}
