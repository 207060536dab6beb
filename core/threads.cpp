/*
 * Builds an event from a mutex and a condition variable, and a worker thread that reports its end
 * through such an event. join(), terminate() and the destructor consult that event to choose
 * between joining a finished thread and detaching a running one.
 */
#include "core/threads.h"

#include <pthread.h>
#include <sched.h>

cEvent::cEvent(bool manualReset, bool initiallySet) : mManualReset(manualReset), mSet(initiallySet) {}

void cEvent::set() {
  {
    // Changing the flag under the mutex keeps a waiter from missing it between its test and its
    // sleep.
    std::lock_guard<std::mutex> guard(mMutex);
    mSet = true;
  }
  if (mManualReset) {
    mCondition.notify_all();
  } else {
    mCondition.notify_one();
  }
}

void cEvent::reset() {
  std::lock_guard<std::mutex> guard(mMutex);
  mSet = false;
}

bool cEvent::wait(int32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mMutex);
  const auto isSignalled = [this] { return mSet; };
  if (timeoutMs < 0) {
    mCondition.wait(lock, isSignalled);
  } else if (!mCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSignalled)) {
    return false;
  }
  // Cleared while the lock is still held, so one set() lets a single waiter through.
  if (!mManualReset) mSet = false;
  return true;
}

bool cEvent::isSet() const {
  std::lock_guard<std::mutex> guard(mMutex);
  return mSet;
}

cThread::~cThread() {
  // Destroying a std::thread that is still joinable would end the program, so it is joined or
  // detached first.
  if (!mThread.joinable()) return;
  if (mFinished->isSet()) {
    mThread.join();
  } else {
    mThread.detach();
  }
}

void cThread::setBody(std::function<void()> body) { mBody = std::move(body); }

bool cThread::start() {
  // hasEnded() also refuses a restart while a thread detached by an earlier join is still running.
  if (!mBody || mThread.joinable() || !hasEnded()) return false;
  mFinished = std::make_shared<cEvent>(true, false);
  // The lambda holds copies rather than this, because a detached thread may outlive the object.
  mThread = std::thread([body = mBody, finished = mFinished] {
    body();
    finished->set();
  });
  return true;
}

bool cThread::join(int32_t timeoutMs) {
  if (!mFinished) return true;
  const bool ended = mFinished->wait(timeoutMs);
  if (mThread.joinable()) {
    if (ended) {
      mThread.join();
    } else {
      mThread.detach();
    }
  }
  return ended;
}

void cThread::terminate() {
  mState = kStopped;
  if (mThread.joinable()) {
    if (mFinished->isSet()) {
      mThread.join();
    } else {
      mThread.detach();
    }
  }
  mBody = nullptr;
}

bool cThread::setAffinity(uint32_t mask) {
  if (!mThread.joinable()) return false;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu = 0; cpu < 32; ++cpu) {
    if (mask & (1u << cpu)) CPU_SET(cpu, &set);
  }
  return pthread_setaffinity_np(mThread.native_handle(), sizeof(set), &set) == 0;
}
