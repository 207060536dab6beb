/*
 * Plays a browser by queuing page events as closures in mSteps, which pump runs one at a time,
 * oldest first. Navigations, followed links and allowed pop-ups all go through load, whose step
 * updates the live cBrowser and then reports the finished document. The backend keeps a raw
 * pointer to that browser, set by createBrowser and cleared by the browser's destructor, so a
 * second one is refused while the first lives.
 */
#include "platform/browser/scripted_browser.h"

class cScriptedBrowser::cBrowser final : public cWebBrowser, public cInPlaceActiveObject {
 public:
  cBrowser(cScriptedBrowser& backend, cWebBrowserEvents& events) : mBackend(backend), mEvents(events) {}
  ~cBrowser() override {
    mBackend.mBrowser = nullptr;
    mBackend.mAlive = false;
    mBackend.mSteps.clear();  // nothing of this page happens any more
  }

  void navigate(const std::wstring& address) override {
    mBackend.mNavigations.push_back(address);
    mBackend.load(address);
  }
  std::wstring locationUrl() override { return mAddress; }
  uint64_t document() override { return mDocument; }
  void requestBodyText(uint64_t document) override {
    mBackend.mSteps.push_back([this, document] {
      // The id was captured at request time: if another load ran before this step, the ids differ
      // and the request goes unanswered.
      if (document == mDocument) mEvents.onBodyText(document, mBody);
    });
  }
  cInPlaceActiveObject* inPlaceActiveObject() override { return mBackend.mHasActiveObject ? this : nullptr; }
  HRESULT translateAccelerator(const MSG& msg) override {
    ++mBackend.mKeysOffered;
    return msg.wParam == mBackend.mAcceptedKey ? S_OK : S_FALSE;
  }

  cScriptedBrowser& mBackend;
  cWebBrowserEvents& mEvents;
  std::wstring mAddress;
  std::wstring mBody;
  uint64_t mDocument = 0;
  uint64_t mLoadCount = 0;
};

cScriptedBrowser& scriptedBrowser() {
  static cScriptedBrowser backend;
  return backend;
}

void cScriptedBrowser::install() {
  reset();
  setBrowserBackend(this);
}

void cScriptedBrowser::uninstall() {
  reset();
  setBrowserBackend(nullptr);
}

void cScriptedBrowser::reset() {
  // mBrowser and mAlive are left alone, since they follow the lifetime of a browser the host owns.
  mAdoptFails = mCreateFails = false;
  mAcceptedKey = 0;
  mHasActiveObject = true;
  mPages.clear();
  mSteps.clear();
  mNavigations.clear();
  mLoads.clear();
  mAdopted.clear();
  mPopupsRefused = mPopupsOpened = mKeysOffered = 0;
}

void cScriptedBrowser::addPage(const std::wstring& address, const std::wstring& bodyText) {
  mPages[address] = bodyText;
}

void cScriptedBrowser::followLink(const std::wstring& address) { load(address); }

void cScriptedBrowser::requestPopup(const std::wstring& address) {
  mSteps.push_back([this, address] {
    if (!mBrowser) return;
    bool cancel = false;
    mBrowser->mEvents.onNewWindow(&cancel);
    if (cancel) {
      ++mPopupsRefused;
      return;
    }
    ++mPopupsOpened;
    load(address);
  });
}

// The page finishes loading at a later pump; from then on its address is the browser's.
void cScriptedBrowser::load(const std::wstring& address) {
  mSteps.push_back([this, address] {
    if (!mBrowser) return;
    cBrowser& browser = *mBrowser;
    browser.mAddress = address;
    const auto page = mPages.find(address);
    browser.mBody = page != mPages.end() ? page->second : std::wstring();
    // Counting starts at 1, so document 0 means nothing has loaded yet, and reloading the same
    // address still gives a new id.
    browser.mDocument = ++browser.mLoadCount;
    mLoads.push_back(address);
    // Called last, so a host that reads the address or document inside the callback sees the new
    // page.
    browser.mEvents.onDocumentComplete();
  });
}

int cScriptedBrowser::settle(int limit) {
  int steps = 0;
  // A step may queue another: an allowed pop-up takes two, the request and then its load.
  for (; steps < limit && !mSteps.empty(); ++steps) pump();
  return steps;
}

bool cScriptedBrowser::adoptWindow(HWND window) {
  if (mAdoptFails) return false;
  mAdopted.push_back(window);
  return true;
}

std::unique_ptr<cWebBrowser> cScriptedBrowser::createBrowser(HWND, cWebBrowserEvents& events) {
  if (mCreateFails || mBrowser) return nullptr;
  auto browser = std::make_unique<cBrowser>(*this, events);
  mBrowser = browser.get();
  mAlive = true;
  return browser;
}

void cScriptedBrowser::pump() {
  if (mSteps.empty()) return;
  // Taken off the queue before it runs, because the step may append to mSteps or, if the host
  // destroys the browser, clear it.
  auto step = std::move(mSteps.front());
  mSteps.pop_front();
  step();
}
