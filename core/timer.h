// The millisecond clock of the main loop, and the deferred task queue that carries received commands to the
// main thread.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

class cTimer {
 public:
  int init();
  uint32_t getTime();
  void setTime(uint32_t ms);
  void update();
  uint32_t getRawTicks();

  uint8_t mFrameReady = 0;
  uint32_t mFrameCount = 0;
  int64_t mFrequency = 0;
  double mSecondsPerTick = 0.0;
  uint32_t mNow = 0;
  uint32_t mLastSecond = 0;
  uint32_t mNowCopy = 0;
  uint32_t mLastFrame = 0;
  uint32_t mSeconds = 0;
  uint32_t mMinutes = 0;
  uint32_t mFps = 0;
  // The frames the graphics device ended since the last second (cGraphicsHardware::mFramesThisSecond).
  uint32_t mFramesThisSecond = 0;
  uint32_t mLastRaw = 0;
  uint32_t mBaseRaw = 0;
  uint32_t mBaseOffset = 0;
};

using TaskHandler = void (*)(const uint8_t* payload, uint32_t size, uint32_t sequence);

struct cTask {
  uint32_t mSequence;
  uint32_t mSize;
  uint8_t* mPayload;  // 16-byte aligned copy
  TaskHandler mHandler;
};

class cTaskQueue {
 public:
  ~cTaskQueue();
  uint32_t addTask(TaskHandler handler, const void* source, uint32_t size);
  void runTasks();
  void drain();
  // From inside a task: the handler (a refresh of what the player sees) runs once after every task queued
  // so far, however often it is asked for before then; outside the tasks it runs at once. A message of many
  // commands so refreshes a window once, not once per command.
  void runAfterQueued(TaskHandler handler);

  std::deque<cTask> mTasks;
  uint32_t mSequence = 0;
  int mRunDepth = 0;
  std::vector<TaskHandler> mQueuedOnce;
};

extern cTimer kTimer;
extern cTaskQueue kTaskQueue;
extern uint32_t gTaskRunTime;
