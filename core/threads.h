// Thread and lock wrappers. No thread is ever killed: an owner asks its thread to stop, wakes it and joins it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// A recursive lock (the program's critical section).
class cCriticalSection {
 public:
  void enter() { mMutex.lock(); }
  bool tryEnter() { return mMutex.try_lock(); }
  void leave() { mMutex.unlock(); }

 private:
  std::recursive_mutex mMutex;
};

class cScopedLock {
 public:
  explicit cScopedLock(cCriticalSection& lock) : mLock(&lock) { mLock->enter(); }
  ~cScopedLock() { mLock->leave(); }
  cScopedLock(const cScopedLock&) = delete;
  cScopedLock& operator=(const cScopedLock&) = delete;

 private:
  cCriticalSection* mLock;
};

// An event object with Win32's auto-reset and manual-reset behaviour.
class cEvent {
 public:
  explicit cEvent(bool manualReset = false, bool initiallySet = false);
  void set();
  void reset();
  // Waits up to timeoutMs (negative: forever); true when the event was set.
  bool wait(int32_t timeoutMs = -1);

 private:
  std::mutex mMutex;
  std::condition_variable mCondition;
  bool mManualReset;
  bool mSet;
};

// A worker thread with a replaceable body. State 1 running, 2 stopped.
class cThread {
 public:
  enum : int32_t { kRunning = 1, kStopped = 2 };

  ~cThread();
  void setBody(std::function<void()> body);
  // Starts the body on a new thread; the owner sets the running state.
  bool start();
  // Waits up to timeoutMs for the body to return and joins it; false (the thread is left running, detached
  // at destruction) when it has not ended in time.
  bool join(int32_t timeoutMs);
  // Marks the thread stopped and forgets the body; the body must already have been asked to end.
  void terminate();
  static int threadEntry(cThread* thread);

  std::atomic<int32_t> mState{0};

 private:
  std::thread mThread;
  std::function<void()> mBody;
  cEvent mFinished{true, false};
};
