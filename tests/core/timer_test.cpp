#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/client_state.h"
#include "core/core_globals.h"
#include "core/timer.h"
#include "platform/system/system_facts.h"

namespace {

// A clock over an injected 10 MHz counter.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetCoreGlobals();
    systemFacts().counter = [this] { return mTicks; };
    systemFacts().counterFrequency = [] { return int64_t{10000000}; };
    mTimer.init();
  }
  void TearDown() override { resetCoreGlobals(); }

  void advanceMs(int64_t ms) { mTicks += ms * 10000; }
  void updateAfter(int64_t ms) {
    advanceMs(ms);
    mTimer.update();
  }

  cSystemFactsOverride mRestore;
  int64_t mTicks = 0;
  cTimer mTimer;
};

}  // namespace

TEST_F(ClockTest, MillisecondsOfTheCounter) {
  mTicks = 123456789;
  EXPECT_EQ(mTimer.getTime(), 12345u);
  EXPECT_EQ(mTimer.mFps, 1u);
  EXPECT_EQ(mTimer.getRawTicks(), 123456789u);

  // setTime makes the clock continue from the value given.
  mTimer.setTime(500);
  advanceMs(40);
  EXPECT_EQ(mTimer.getTime(), 540u);
}

TEST_F(ClockTest, FrameReadyEverySixteenMilliseconds) {
  updateAfter(100);
  EXPECT_EQ(mTimer.mFrameReady, 1);
  const uint32_t frames = mTimer.mFrameCount;
  updateAfter(15);
  EXPECT_EQ(mTimer.mFrameReady, 0);
  updateAfter(1);  // 16 ms since the last frame
  EXPECT_EQ(mTimer.mFrameReady, 1);
  EXPECT_EQ(mTimer.mFrameCount, frames + 1);
  EXPECT_EQ(mTimer.mNow, 116u);

  kClientState.mDebugSwitches[static_cast<int>(eDebugSwitch::kF9)] = 1;
  for (int i = 0; i < 3; ++i) {
    updateAfter(1);
    EXPECT_EQ(mTimer.mFrameReady, 1);
  }
}

TEST_F(ClockTest, FramesPerSecondFromTheDevice) {
  // The first second with no frame ended still reports 1.
  updateAfter(1000);
  EXPECT_EQ(mTimer.mFps, 1u);
  mTimer.mFramesThisSecond = 58;  // what the device's ends of scene counted
  updateAfter(1000);
  EXPECT_EQ(mTimer.mFps, 58u);
  EXPECT_EQ(mTimer.mFramesThisSecond, 0u);
  // A second in which the device ended no frame keeps the last figure.
  updateAfter(1000);
  EXPECT_EQ(mTimer.mFps, 58u);
}

TEST_F(ClockTest, SecondsWrapIntoMinutes) {
  for (int i = 0; i < 59; ++i) updateAfter(1000);
  EXPECT_EQ(mTimer.mSeconds, 59u);
  EXPECT_EQ(mTimer.mMinutes, 0u);
  updateAfter(1000);
  EXPECT_EQ(mTimer.mSeconds, 0u);
  EXPECT_EQ(mTimer.mMinutes, 1u);
}

TEST_F(ClockTest, TimeNeverRunsBackward) {
  // Around 2^40 ticks, where the low 32 bits of counter >> 8 wrap.
  mTicks = (int64_t{1} << 40) - 100000;
  mTimer.update();
  const uint32_t before = mTimer.mNow;
  updateAfter(20);
  EXPECT_EQ(mTimer.mNow - before, 20u);
  EXPECT_GT(mTimer.mNow, before);

  // A nanosecond counter after 100 days: no overflow in the conversion, differences stay exact.
  systemFacts().counterFrequency = [] { return int64_t{1000000000}; };
  mTimer.init();
  mTicks = int64_t{8640000} * 1000000000;
  mTimer.update();
  const uint32_t earlier = mTimer.mNow;
  mTicks += 16000000;
  mTimer.update();
  EXPECT_EQ(mTimer.mNow - earlier, 16u);
  EXPECT_EQ(mTimer.mFrameReady, 1);
}

namespace {

struct cSeen {
  std::vector<uint8_t> payload;
  uint32_t size;
  uint32_t sequence;
  bool aligned;
};
std::vector<cSeen> gSeen;
cTaskQueue* gQueue = nullptr;

void recordTask(const uint8_t* payload, uint32_t size, uint32_t sequence) {
  gSeen.push_back({std::vector<uint8_t>(payload, payload + size), size, sequence,
                   reinterpret_cast<uintptr_t>(payload) % 16 == 0});
}

void addAnotherTask(const uint8_t* payload, uint32_t size, uint32_t sequence) {
  recordTask(payload, size, sequence);
  const uint8_t next[] = {9};
  gQueue->addTask(recordTask, next, 1);
}

std::string gOrder;

void refresh(const uint8_t*, uint32_t, uint32_t) { gOrder += 'r'; }
void change(const uint8_t*, uint32_t, uint32_t) {
  gOrder += 'c';
  gQueue->runAfterQueued(refresh);
}
// A change that queues a further change behind the refresh it asked for.
void changeTwice(const uint8_t*, uint32_t, uint32_t) {
  gOrder += 'C';
  gQueue->runAfterQueued(refresh);
  gQueue->addTask(change, nullptr, 0);
}

class TaskQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetCoreGlobals();
    gSeen.clear();
    gOrder.clear();
    gQueue = &mQueue;
  }
  void TearDown() override { resetCoreGlobals(); }
  cTaskQueue mQueue;
};

}  // namespace

TEST_F(TaskQueueTest, CopiesAlignedPayloadsAndRunsInOrder) {
  uint8_t source[5] = {1, 2, 3, 4, 5};
  EXPECT_EQ(mQueue.addTask(recordTask, source + 1, 3), 3u);  // a source that is not aligned
  source[1] = 99;                                            // the queue holds its own copy
  EXPECT_EQ(mQueue.addTask(recordTask, nullptr, 0), 0u);
  kTimer.mNow = 777;
  gTaskRunTime = 0;
  mQueue.runTasks();
  EXPECT_EQ(gTaskRunTime, 777u);
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].payload, (std::vector<uint8_t>{2, 3, 4}));
  EXPECT_EQ(gSeen[0].sequence, 0u);
  EXPECT_TRUE(gSeen[0].aligned);
  EXPECT_EQ(gSeen[1].size, 0u);  // a zero-size task still runs
  EXPECT_EQ(gSeen[1].sequence, 1u);
  EXPECT_TRUE(mQueue.mTasks.empty());
}

TEST_F(TaskQueueTest, TaskAddedByAHandlerRunsInTheSameRun) {
  const uint8_t first[] = {1};
  mQueue.addTask(addAnotherTask, first, 1);
  mQueue.addTask(recordTask, first, 1);
  mQueue.runTasks();
  ASSERT_EQ(gSeen.size(), 3u);
  EXPECT_EQ(gSeen[0].sequence, 0u);
  EXPECT_EQ(gSeen[1].sequence, 1u);
  EXPECT_EQ(gSeen[2].sequence, 2u);  // the added one, after those already queued
  EXPECT_EQ(gSeen[2].payload, (std::vector<uint8_t>{9}));
}

TEST_F(TaskQueueTest, DrainLeavesTheRunTimeAlone) {
  const uint8_t data[] = {7};
  mQueue.addTask(recordTask, data, 1);
  kTimer.mNow = 5000;
  gTaskRunTime = 123;
  mQueue.drain();
  EXPECT_EQ(gTaskRunTime, 123u);
  EXPECT_EQ(gSeen.size(), 1u);
}

// A refresh asked for by many tasks runs once after them; a change queued behind a refresh gets one of its
// own after it; outside the tasks the refresh runs at once.
TEST_F(TaskQueueTest, ARefreshAskedForByTasksRunsOnceAfterThoseQueued) {
  for (int i = 0; i < 3; ++i) mQueue.addTask(change, nullptr, 0);
  mQueue.runTasks();
  EXPECT_EQ(gOrder, "cccr");
  gOrder.clear();
  mQueue.addTask(changeTwice, nullptr, 0);
  mQueue.addTask(change, nullptr, 0);
  mQueue.runTasks();
  EXPECT_EQ(gOrder, "Ccrcr");
  gOrder.clear();
  mQueue.runAfterQueued(refresh);
  EXPECT_EQ(gOrder, "r");
  EXPECT_TRUE(mQueue.mTasks.empty());
}
