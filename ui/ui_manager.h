// The user-interface manager: top-level windows in drawing order, mouse dispatch with drag and drop, the
// tooltip, the hardware cursors, the user-interface sounds, the standard windows (loading screen, chat and
// log panes, dimmer, gamma picture, offline icon) and the statistics overlay. Windows draw with the screen
// batch of the graphics (graphics/screen_batch.h). Main thread only.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/font_manager.h"
#include "graphics/screen_batch.h"

struct IDirect3DBaseTexture9;
struct IDirect3DSurface9;
class cAudioSource;
class cDescriptionWindow;
class cEntity;
class cModel;
class cTextWindow;
class cTextureRef;
class cWindow;
struct cWindowTable;

class cUIManager {
 public:
  static constexpr uint32_t kCursorCount = 7;
  static constexpr uint32_t kSoundCount = 14;

  cUIManager();
  ~cUIManager();
  cUIManager(const cUIManager&) = delete;
  cUIManager& operator=(const cUIManager&) = delete;

  // The rows of the plain standard windows and the log window.
  static const cWindowTable& standardWindowTable();
  // Engine start: the vertex buffer and its device listeners, the sounds, the cursors (a missing one makes
  // the start fail, though the other steps still run) and the standard windows.
  bool init();
  // Back to the state after construction: every window the manager holds is deleted and the cursors, the
  // sound sources, the buffer and the log mirror let go. For tests, which share the one manager.
  void reset();
  // Per frame-ready pass while the device is not lost (and in the loading pump).
  void update();

  // A new top-level window: drawn and hit-tested from the next frame start on.
  void addWindow(cWindow* window);
  // Appends the windows added since the last frame to the drawing list.
  void mergeNewWindows();
  void bringToFront(cWindow* window);
  // Takes the window out of its list and deletes it (at the end of the frame's mouse handling when it is
  // removed from inside it); every reference the manager holds to it or to a window inside it goes at once.
  void removeWindow(cWindow* window);
  void setActiveWindow(cWindow* window) { mActiveWindow = window; }
  // Makes the surface the device cursor (hot spot 0, 0) when it differs from the current one.
  void setCursor(IDirect3DSurface9* surface);
  // Shows the chat pane and adds the text to it as one line, taken literally.
  void log(uint32_t colour, const std::wstring& text);

  // The tooltip: false when the window already owns it; else it becomes the owner and the tooltip shows.
  bool beginTooltip(cWindow* window);
  void addTooltipLine(const std::wstring& text, uint32_t colour, const cFontPtr& font);
  // Hides the tooltip when the window owns it; clearTooltip whoever owns it.
  void hideTooltip(cWindow* window);
  void clearTooltip();

  // Called by every window's destructor: no reference to it stays behind.
  void forgetWindow(cWindow* window);

  // The user-interface render, between the game module's stage-1 and stage-2 hooks.
  void render();
  // The statistics overlay's ten lines into the batch (render draws them while mShowStatistics is set).
  void renderStatistics();
  void showLoadingScreen(bool visible);
  void setLoadingProgress(float from, float to, float value);
  // Next picture of the loading animation (loading pump, frame-ready passes), then the new windows join.
  void advanceLoadingAnimation();

  // The hardware-cursor pictures (32 x 32 A8R8G8B8, scratch) and the one the device shows.
  IDirect3DSurface9* mCursorAttack = nullptr;
  IDirect3DSurface9* mCursorPoint = nullptr;
  IDirect3DSurface9* mCursorInteract = nullptr;
  IDirect3DSurface9* mCursorGrab = nullptr;
  IDirect3DSurface9* mCursorTalk = nullptr;
  IDirect3DSurface9* mCursorFriend = nullptr;
  IDirect3DSurface9* mCursorUseable = nullptr;
  IDirect3DSurface9* mCurrentCursor = nullptr;

  // Mouse state, written by the input manager: buttons held, and the one-frame wheel and move events
  // (cleared at the end of every update).
  int mLeftButton = 0;
  int mRightButton = 0;
  int mMiddleButton = 0;
  int mWheelUp = 0;
  int mWheelDown = 0;
  int mMouseMoved = 0;
  // How far the cursor moved in the last frame that had movement.
  float mMouseDistance = 0.0f;
  float mMouseX = 0.0f;
  float mMouseY = 0.0f;
  // Where the main window's client area lies inside its outer window, in pixels; set by the platform when
  // it creates the main window and used for mouse coordinates.
  float mClientOriginX = 0.0f;
  float mClientOriginY = 0.0f;
  // The camera's screen-edge turning speeds, kept for the input manager.
  float mEdgeYawSpeed = 0.0f;
  float mEdgePitchSpeed = 0.0f;

  std::vector<cWindow*> mWindows;
  std::vector<cWindow*> mNewWindows;
  cWindow* mDropTarget = nullptr;
  // Under the cursor, written by the game loop's picking.
  cEntity* mHoverEntity = nullptr;
  cModel* mHoverModel = nullptr;

  cWindow* mLoadingBackdrop = nullptr;
  cWindow* mLoadingAnimation = nullptr;
  cWindow* mLoadingLogo = nullptr;
  cWindow* mLoadingBarFrame = nullptr;
  cWindow* mLoadingBar = nullptr;
  cWindow* mLoadingLabel = nullptr;
  cWindow* mIncomingOfflineIcon = nullptr;
  cWindow* mGammaWindow = nullptr;

  // The user-interface sounds, in this order (ui_sounds.cpp names their files): positioned voices of the
  // sound manager, null while sound is off.
  cAudioSource* mSoundAlert = nullptr;
  cAudioSource* mSoundClick = nullptr;
  cAudioSource* mSoundCraft = nullptr;
  cAudioSource* mSoundDrink = nullptr;
  cAudioSource* mSoundEat = nullptr;
  cAudioSource* mSoundGold = nullptr;
  cAudioSource* mSoundEat2 = nullptr;
  cAudioSource* mSoundRepair = nullptr;
  cAudioSource* mSoundWarning = nullptr;
  cAudioSource* mSoundItemDrop = nullptr;
  cAudioSource* mSoundGunshot = nullptr;
  cAudioSource* mSoundWindowClose = nullptr;
  cAudioSource* mSoundWindowOpen = nullptr;
  cAudioSource* mSoundClick2 = nullptr;

  cTextWindow* mLogWindow = nullptr;
  cTextWindow* mChatWindow = nullptr;
  cWindow* mDimWindow = nullptr;
  int mShowStatistics = 0;

  // The window whose lines the tooltip shows, the tooltip's frame and text, and its size.
  cWindow* mTooltipOwner = nullptr;
  cDescriptionWindow* mTooltipWindow = nullptr;
  cTextWindow* mTooltipText = nullptr;
  float mTooltipWidth = 150.0f;
  float mTooltipHeight = 20.0f;

  cWindow* mHoverWindow = nullptr;
  cWindow* mDragWindow = nullptr;
  // The last clicked or last shown top-level window; a text field takes the keyboard while it is this one.
  cWindow* mActiveWindow = nullptr;

 private:
  bool loadCursors();
  void releaseCursors();
  void createSoundSources();
  void placeSoundSources();
  // Lets go of the sources: the sound manager deletes them on its next pass.
  void releaseSoundSources();
  void buildStandardWindows();
  void deleteStandardWindows();
  void mirrorLog(uint32_t colour, const wchar_t* line);
  void takeMirroredLines();

  // The dragged window's hit test, which advances its drag; a drag that ended leaves a drop pending.
  void updateDragWindow(bool& dropPending);
  // Top-down: the first window that takes the mouse is the hover window, or the drop target while
  // something is dragged.
  void walkWindows();
  void finishDrop();
  // Deletes now, or at the end of the frame's mouse handling when a walk is under way.
  void deleteWindow(cWindow* window);
  void deleteDoomedWindows();
  bool listed(const cWindow* window) const;
  void placeTooltip();

  int mWalkDepth = 0;
  std::vector<cWindow*> mDoomed;
  // The source of a drop noted while this frame's drag ended (forgotten when it goes away).
  cWindow* mPendingDropSource = nullptr;
  // Last frame's hover window while the walk runs (forgotten when it goes away).
  cWindow* mLastHover = nullptr;
  int mLoadingFrame = 535;
  // Log lines wait here for the next update.
  std::mutex mMirrorLock;
  std::vector<std::pair<uint32_t, std::wstring>> mMirroredLines;
  bool mMirrorInstalled = false;
};

extern cUIManager kUIManager;
