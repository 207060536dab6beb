// Thread and lock wrappers. No thread is ever killed: an owner asks its thread to stop, wakes it and joins it
// with a time-out; a thread that has not ended by then is left detached, and the owner logs it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A recursive lock (the program's critical section).
class cCriticalSection {
 public:
  void enter() { mMutex.lock(); }
  bool tryEnter() { return mMutex.try_lock(); }
  // Waits up to timeoutMs for the lock; for callers that must not block forever (the crash report).
  bool tryEnterFor(int32_t timeoutMs) { return mMutex.try_lock_for(std::chrono::milliseconds(timeoutMs)); }
  void leave() { mMutex.unlock(); }

 private:
  std::recursive_timed_mutex mMutex;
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

// An event object with Win32's auto-reset and manual-reset behaviour: an auto-reset event releases one
// waiter and clears itself; a manual-reset event releases every waiter until it is reset.
class cEvent {
 public:
  explicit cEvent(bool manualReset = false, bool initiallySet = false);
  cEvent(const cEvent&) = delete;
  cEvent& operator=(const cEvent&) = delete;

  void set();
  void reset();
  // Waits up to timeoutMs (negative: forever; 0: just test); true when the event was set.
  bool wait(int32_t timeoutMs = -1);
  bool isSet() const;

 private:
  mutable std::mutex mMutex;
  std::condition_variable mCondition;
  bool mManualReset;
  bool mSet;
};

// A worker thread with a replaceable body. State 1 running, 2 stopped; the owner sets the running state after
// a successful start.
class cThread {
 public:
  enum : int32_t { kRunning = 1, kStopped = 2 };

  cThread() = default;
  ~cThread();
  cThread(const cThread&) = delete;
  cThread& operator=(const cThread&) = delete;

  // Replaces the stored body; a thread already started keeps the body it started with.
  void setBody(std::function<void()> body);
  // Starts the stored body on a new thread; false when there is no body or the previous thread has not been
  // joined after its end.
  bool start();
  // Waits up to timeoutMs (negative: forever) for the body to return. True when it ended (the thread is
  // joined); false when it is still running, in which case it is detached and left to end on its own.
  bool join(int32_t timeoutMs);
  // Marks the thread stopped and forgets the body. The body must already have been asked to end; a thread
  // still running is detached, never killed.
  void terminate();
  // True when no thread was started or its body has returned.
  bool hasEnded() const { return !mFinished || mFinished->isSet(); }
  // Pins the running thread to the processors of mask; false when there is no thread or it fails.
  bool setAffinity(uint32_t mask);

  std::atomic<int32_t> mState{0};

 private:
  std::thread mThread;
  std::function<void()> mBody;
  // Shared with the running thread, so a detached thread can still report its end after this is gone.
  std::shared_ptr<cEvent> mFinished;
};
