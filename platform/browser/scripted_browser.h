// The scripted backend of the browser layer, for tests without a display: it loads pages from a script
// (address and body text), plays the page's own actions (a followed link, a pop-up request) and the key
// answers, and records what the host asked of it. Like a real browser it answers later: each pump carries
// out one waiting step (a load, a script answer, a page action).
//
//   scriptedBrowser().install();
//   scriptedBrowser().addPage(L"http://localhost:27080/logingame.aspx", L"user=ticket");
//   ... createBrowserHost(), navigate, pumps ...
//   EXPECT_EQ(scriptedBrowser().navigations()[0], L"http://localhost:27080/logingame.aspx");
//   scriptedBrowser().uninstall();
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/browser/web_browser.h"

class cScriptedBrowser final : public cBrowserBackend {
 public:
  // Installing or uninstalling clears the script and the records.
  void install();
  void uninstall();

  // Script. A page not added loads with an empty body.
  void addPage(const std::wstring& address, const std::wstring& bodyText);
  void setAdoptFails(bool fails) { mAdoptFails = fails; }
  void setCreateFails(bool fails) { mCreateFails = fails; }
  // Keys the page takes as accelerators; hasActiveObject false: the browser has no page for keys.
  void setAcceptedKey(WPARAM key) { mAcceptedKey = key; }
  void setHasActiveObject(bool has) { mHasActiveObject = has; }

  // What the page does by itself, at a later pump: a link the player follows (or a redirect), a pop-up.
  void followLink(const std::wstring& address);
  void requestPopup(const std::wstring& address);

  // Pumps until nothing waits (at most limit steps); returns the steps taken.
  int settle(int limit = 100);

  // Records.
  const std::vector<std::wstring>& navigations() const { return mNavigations; }  // the host's navigate calls
  const std::vector<std::wstring>& loads() const { return mLoads; }  // pages that finished loading
  int popupsRefused() const { return mPopupsRefused; }
  int popupsOpened() const { return mPopupsOpened; }
  const std::vector<HWND>& adoptedWindows() const { return mAdopted; }
  bool browserAlive() const { return mAlive; }
  int keysOffered() const { return mKeysOffered; }

  // The backend.
  bool adoptWindow(HWND window) override;
  std::unique_ptr<cWebBrowser> createBrowser(HWND window, cWebBrowserEvents& events) override;
  void pump() override;

 private:
  class cBrowser;
  friend class cBrowser;
  void reset();
  void load(const std::wstring& address);

  bool mAdoptFails = false;
  bool mCreateFails = false;
  WPARAM mAcceptedKey = 0;
  bool mHasActiveObject = true;
  std::map<std::wstring, std::wstring> mPages;
  std::deque<std::function<void()>> mSteps;
  cBrowser* mBrowser = nullptr;
  bool mAlive = false;

  std::vector<std::wstring> mNavigations;
  std::vector<std::wstring> mLoads;
  std::vector<HWND> mAdopted;
  int mPopupsRefused = 0;
  int mPopupsOpened = 0;
  int mKeysOffered = 0;
};

cScriptedBrowser& scriptedBrowser();
