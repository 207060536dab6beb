/*
 * Exercises the event, the lock and the thread wrapper with real threads and short timeouts.
 * Results from other threads come back through atomics, or through a plain counter guarded by the
 * lock, and are mostly read after a join. Timeouts are in milliseconds: 0 polls, and the long ones
 * only bound how long a broken run can hang.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/threads.h"

using std::chrono::milliseconds;
using std::chrono::steady_clock;

TEST(Event, AutoResetReleasesOneWaitAndClears) {
  cEvent event(false, false);
  EXPECT_FALSE(event.wait(0));
  const auto start = steady_clock::now();
  EXPECT_FALSE(event.wait(30));
  // The bound sits 5 ms under the requested 30 to tolerate timer granularity.
  EXPECT_GE(steady_clock::now() - start, milliseconds(25));

  event.set();
  // Asking isSet doesn't consume the signal, so the wait that follows still succeeds.
  EXPECT_TRUE(event.isSet());
  EXPECT_TRUE(event.wait(0));
  EXPECT_FALSE(event.wait(0));  // the successful wait cleared it

  cEvent initially(false, true);
  EXPECT_TRUE(initially.wait(0));
  EXPECT_FALSE(initially.wait(0));
}

TEST(Event, ManualResetReleasesEveryWaiterUntilReset) {
  cEvent event(true, false);
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      if (event.wait(5000)) released += 1;
    });
  }
  // No pause is needed first: a waiter that starts late still finds the event set.
  event.set();
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(released, 4);
  EXPECT_TRUE(event.wait(0));
  EXPECT_TRUE(event.wait(0));  // still set
  event.reset();
  EXPECT_FALSE(event.wait(0));
}

TEST(Event, AutoResetWakesExactlyOneOfTwoWaiters) {
  cEvent event(false, false);
  std::atomic<int> released{0};
  std::thread first([&] { released += event.wait(300) ? 1 : 0; });
  std::thread second([&] { released += event.wait(300) ? 1 : 0; });
  // Gives both threads time to block, so one signal meets two waiters. The loser returns false
  // when its 300 ms run out.
  std::this_thread::sleep_for(milliseconds(50));
  event.set();
  first.join();
  second.join();
  EXPECT_EQ(released, 1);
}

TEST(CriticalSection, RecursiveAndTimedTry) {
  cCriticalSection lock;
  lock.enter();
  EXPECT_TRUE(lock.tryEnter());  // the owner may enter again
  lock.leave();

  std::atomic<bool> gotIt{true};
  // The attempt needs a second thread, because the owner would simply enter again. One of the
  // owner's two entries is still held here.
  std::thread other([&] { gotIt = lock.tryEnterFor(30); });
  other.join();
  EXPECT_FALSE(gotIt);
  lock.leave();

  std::thread later([&] {
    gotIt = lock.tryEnterFor(30);
    if (gotIt) lock.leave();
  });
  later.join();
  EXPECT_TRUE(gotIt);
}

TEST(Thread, RunsBodyAndJoins) {
  cThread thread;
  EXPECT_FALSE(thread.start());  // no body yet
  std::atomic<int> runs{0};
  thread.setBody([&] { runs += 1; });
  ASSERT_TRUE(thread.start());
  EXPECT_FALSE(thread.start());  // not joined yet
  EXPECT_TRUE(thread.join(5000));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(thread.hasEnded());
  // After the join it can run again.
  ASSERT_TRUE(thread.start());
  EXPECT_TRUE(thread.join(5000));
  EXPECT_EQ(runs, 2);
}

TEST(Thread, JoinTimesOutAndLeavesTheThreadRunningDetached) {
  // The body captures these shared pointers by value, so the event and flag stay alive for the
  // detached thread whatever scope has ended.
  auto release = std::make_shared<cEvent>(true, false);
  auto ended = std::make_shared<std::atomic<bool>>(false);
  {
    cThread thread;
    thread.setBody([release, ended] {
      release->wait(-1);
      *ended = true;
    });
    ASSERT_TRUE(thread.start());
    thread.mState = cThread::kRunning;
    EXPECT_FALSE(thread.join(50));
    EXPECT_FALSE(thread.hasEnded());
    EXPECT_FALSE(*ended);
    thread.terminate();
    EXPECT_EQ(thread.mState, cThread::kStopped);
  }
  // The cThread is gone; the detached thread still runs to its end safely.
  release->set();
  // Polls for about a second at least, since a detached thread can't be joined.
  for (int i = 0; i < 500 && !*ended; ++i) std::this_thread::sleep_for(milliseconds(2));
  EXPECT_TRUE(*ended);
}

TEST(Thread, ScopedLockSerialisesWorkers) {
  cCriticalSection lock;
  // Deliberately not atomic: only the lock keeps the 4 × 10000 increments from being lost.
  int counter = 0;
  std::vector<std::unique_ptr<cThread>> threads;
  for (int i = 0; i < 4; ++i) {
    threads.push_back(std::make_unique<cThread>());
    threads.back()->setBody([&] {
      for (int n = 0; n < 10000; ++n) {
        cScopedLock guard(lock);
        counter += 1;
      }
    });
    ASSERT_TRUE(threads.back()->start());
  }
  for (auto& thread : threads) EXPECT_TRUE(thread->join(10000));
  EXPECT_EQ(counter, 40000);
}
