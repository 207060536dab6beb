// The user-interface manager's start, its per-frame mouse dispatch over the window list (hover, drag and
// drop), the lists themselves and the removal of windows, and the log lines it shows.
#include "ui/ui_manager.h"

#include <algorithm>

#include "core/platform.h"
#include "graphics/graphics_hardware.h"
#include "platform/dinput/dinput.h"
#include "ui/input_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

// Windows are deleted after the manager itself at exit; they must not call into it then.
bool gManagerAlive = false;
// The log's receiver before the manager's, which the manager passes every line on to.
cThisPlatform::LogMirror gPreviousMirror;
// Lines from other threads wait at most this many deep (the log window keeps fewer).
constexpr size_t kMaxWaitingLines = 256;

template <typename T>
bool erase(std::vector<T*>& list, const T* item) {
  const auto found = std::find(list.begin(), list.end(), item);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

bool holds(const std::vector<cWindow*>& list, const cWindow* window) {
  return std::find(list.begin(), list.end(), window) != list.end();
}

}  // namespace

cUIManager::cUIManager() { gManagerAlive = true; }

cUIManager::~cUIManager() { gManagerAlive = false; }

bool cUIManager::init() {
  if (mLogWindow) reset();
  kScreenBatch.start();
  createSoundSources();
  const bool cursors = loadCursors();
  setCursor(mCursorPoint);
  buildStandardWindows();
  gPreviousMirror = cThisPlatform::setLogMirror([this](uint32_t colour, const wchar_t* line) {
    if (gPreviousMirror) gPreviousMirror(colour, line);
    mirrorLog(colour, line);
  });
  mMirrorInstalled = true;
  return cursors;
}

void cUIManager::reset() {
  if (mMirrorInstalled) cThisPlatform::setLogMirror(std::move(gPreviousMirror));
  gPreviousMirror = nullptr;
  mMirrorInstalled = false;
  kScreenBatch.stop();
  releaseCursors();
  releaseSoundSources();
  deleteDoomedWindows();

  // Windows with a parent go with it.
  std::vector<cWindow*> owned = mWindows;
  owned.insert(owned.end(), mNewWindows.begin(), mNewWindows.end());
  for (cWindow* standard :
       {static_cast<cWindow*>(mChatWindow), static_cast<cWindow*>(mTooltipWindow), mDragWindow})
    if (standard && !holds(owned, standard)) owned.push_back(standard);
  // Deleting them now must not start a tooltip or drag clean-up of its own.
  mDragWindow = nullptr;
  mTooltipOwner = nullptr;
  for (cWindow* window : owned)
    if (!window->mParent) delete window;

  mWindows.clear();
  mNewWindows.clear();
  mLoadingBackdrop = mLoadingAnimation = mLoadingLogo = mLoadingBarFrame = mLoadingBar = mLoadingLabel =
      nullptr;
  mIncomingOfflineIcon = mGammaWindow = mDimWindow = nullptr;
  mLogWindow = mChatWindow = mTooltipText = nullptr;
  mTooltipWindow = nullptr;
  mTooltipOwner = mHoverWindow = mDragWindow = mActiveWindow = mDropTarget = nullptr;
  mPendingDropSource = mLastHover = nullptr;
  mHoverEntity = nullptr;
  mHoverModel = nullptr;
  mTooltipWidth = 150.0f;
  mTooltipHeight = 20.0f;
  mShowStatistics = 0;
  mLeftButton = mRightButton = mMiddleButton = mWheelUp = mWheelDown = mMouseMoved = 0;
  mMouseDistance = mMouseX = mMouseY = mEdgeYawSpeed = mEdgePitchSpeed = 0.0f;
  mLoadingFrame = 535;
  std::lock_guard lock(mMirrorLock);
  mMirroredLines.clear();
}

// ---- lists

bool cUIManager::listed(const cWindow* window) const { return holds(mWindows, window); }

void cUIManager::addWindow(cWindow* window) {
  // A window listed twice would be deleted once and drawn on.
  if (!window || listed(window) || holds(mNewWindows, window)) return;
  mNewWindows.push_back(window);
}

void cUIManager::mergeNewWindows() {
  mWindows.insert(mWindows.end(), mNewWindows.begin(), mNewWindows.end());
  mNewWindows.clear();
}

void cUIManager::bringToFront(cWindow* window) {
  if (!window) return;
  // A window that has not joined yet goes last among the new ones, so it joins on top without being listed
  // twice.
  if (erase(mNewWindows, window)) {
    mNewWindows.push_back(window);
    return;
  }
  erase(mWindows, window);
  mWindows.push_back(window);
}

void cUIManager::removeWindow(cWindow* window) {
  if (!window) return;
  if (erase(mWindows, window) || erase(mNewWindows, window)) {
    deleteWindow(window);
    return;
  }
  cThisPlatform::log(kLogWarning, "couldn't find (child) in windows list");
}

void cUIManager::deleteWindow(cWindow* window) {
  // Nothing may point into the window from now on, even while its deletion waits.
  std::vector<cWindow*> tree{window};
  for (size_t i = 0; i < tree.size(); ++i)
    tree.insert(tree.end(), tree[i]->mChildren.begin(), tree[i]->mChildren.end());
  for (cWindow* gone : tree) forgetWindow(gone);
  if (mWalkDepth > 0) {
    if (!holds(mDoomed, window)) mDoomed.push_back(window);
    return;
  }
  delete window;
}

void cUIManager::deleteDoomedWindows() {
  std::vector<cWindow*> doomed;
  doomed.swap(mDoomed);
  for (cWindow* window : doomed) delete window;
}

void cUIManager::forgetWindow(cWindow* window) {
  if (!gManagerAlive || !window) return;
  for (cWindow** reference : {&mHoverWindow, &mActiveWindow, &mDropTarget, &mLastHover, &mPendingDropSource})
    if (*reference == window) *reference = nullptr;
  if (mTooltipOwner == window) clearTooltip();
  if (mDragWindow == window) {
    mDragWindow = nullptr;
  } else if (mDragWindow && mDragWindow->mDragSource == window) {
    // The floating copy of a window that went: the drag ends without a drop.
    cWindow* copy = mDragWindow;
    mDragWindow = nullptr;
    copy->mDragSource = nullptr;
    if (copy->mDeleteWhenHidden) deleteWindow(copy);
  }
  erase(mWindows, window);
  erase(mNewWindows, window);
  for (cWindow** standard : {&mLoadingBackdrop, &mLoadingAnimation, &mLoadingLogo, &mLoadingBarFrame,
                             &mLoadingBar, &mLoadingLabel, &mIncomingOfflineIcon, &mGammaWindow, &mDimWindow})
    if (*standard == window) *standard = nullptr;
  if (window == mLogWindow) mLogWindow = nullptr;
  if (window == mChatWindow) mChatWindow = nullptr;
  if (window == mTooltipText) mTooltipText = nullptr;
  if (window == mTooltipWindow) mTooltipWindow = nullptr;
}

// ---- per frame

void cUIManager::update() {
  if (kInputManager.wasKeyReleased(DIK_F10)) mShowStatistics = !mShowStatistics;
  takeMirroredLines();
  placeSoundSources();
  mLastHover = mHoverWindow;
  mHoverWindow = nullptr;
  mDropTarget = nullptr;

  ++mWalkDepth;
  const std::vector<cWindow*> windows = mWindows;
  for (cWindow* window : windows)
    if (listed(window)) window->layout(0.0f, 0.0f);
  bool dropPending = false;
  mPendingDropSource = nullptr;
  updateDragWindow(dropPending);
  walkWindows();
  if (dropPending) finishDrop();
  mLastHover = nullptr;
  --mWalkDepth;

  mWheelUp = mWheelDown = mMouseMoved = 0;
  deleteDoomedWindows();
}

void cUIManager::updateDragWindow(bool& dropPending) {
  cWindow* dragged = mDragWindow;
  if (!dragged) return;
  if (!dragged->mVisible) {
    mDragWindow = nullptr;
    if (dragged->mDeleteWhenHidden) deleteWindow(dragged);
    return;
  }
  dragged->hitTest(0.0f, 0.0f);  // advances the drag
  if (mDragWindow == dragged && dragged->mDragState == cWindow::kDragIdle) {
    dropPending = true;
    mPendingDropSource = dragged->mDragSource;
  }
}

void cUIManager::walkWindows() {
  const std::vector<cWindow*> windows = mWindows;
  for (size_t i = windows.size(); i-- > 0;) {
    cWindow* window = windows[i];
    if (!listed(window)) continue;
    // Last frame's hover hears that the mouse left it, also while the mouse rests on it (out, then over).
    if (mLastHover && mLastHover->mOnMouseOut && (mLastHover == window || window->hasChild(mLastHover)))
      mLastHover->mOnMouseOut(mLastHover, mLastHover->mMouseOutData);
    if (!listed(window)) continue;
    cWindow* hit = window->hitTest(0.0f, 0.0f);
    if (!hit) continue;
    if (!mDragWindow) {
      mHoverWindow = hit;
      if (hit->mOnMouseOver) hit->mOnMouseOver(hit, hit->mMouseOverData);
      return;
    }
    if (hit != mDragWindow) {
      mDropTarget = hit;
      return;
    }
  }
}

void cUIManager::finishDrop() {
  cWindow* dragged = mDragWindow;
  cWindow* source = mPendingDropSource;
  mDragWindow = nullptr;
  mPendingDropSource = nullptr;
  if (dragged && dragged->mDeleteWhenHidden) deleteWindow(dragged);
  if (source) source->fireDrop(mDropTarget);
}

// ---- log lines

void cUIManager::log(uint32_t colour, const std::wstring& text) {
  if (!mChatWindow) return;
  if (!mChatWindow->mVisible) mChatWindow->show(true, false);
  mChatWindow->addText(colour, false, text);
}

void cUIManager::mirrorLog(uint32_t colour, const wchar_t* line) {
  // Lines may come from any thread and from inside a drawing pass: they join the log window at the next
  // update.
  std::lock_guard lock(mMirrorLock);
  if (mMirroredLines.size() >= kMaxWaitingLines) mMirroredLines.erase(mMirroredLines.begin());
  mMirroredLines.emplace_back(colour, line);
}

void cUIManager::takeMirroredLines() {
  std::vector<std::pair<uint32_t, std::wstring>> lines;
  {
    std::lock_guard lock(mMirrorLock);
    lines.swap(mMirroredLines);
  }
  if (!mLogWindow) return;
  for (const auto& [colour, text] : lines) mLogWindow->addText(colour, false, text);
}
