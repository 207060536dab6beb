// The user-interface manager: top-level windows in drawing order, mouse dispatch, tooltips, cursors, the
// loading screen and the triangle batch everything is drawn with.
#pragma once

struct IDirect3DSurface9;

class cUIManager {
 public:
  bool init();
  // Per frame-ready pass while the device is not lost (and in the loading pump).
  void update();
  // Appends the windows created since the last frame to the drawing list.
  void mergeNewWindows();
  // The user-interface render, between the game module's stage-1 and stage-2 hooks.
  void render();
  void showLoadingScreen(bool visible);
  // Next picture of the loading animation (loading pump, frame-ready passes).
  void advanceLoadingAnimation();
  // Makes the surface the device cursor (hot spot 0, 0) when it differs from the current one.
  void setCursor(IDirect3DSurface9* surface);

  // The hardware-cursor pictures (32 x 32 A8R8G8B8) and the one the device shows.
  IDirect3DSurface9* mCursorAttack = nullptr;
  IDirect3DSurface9* mCursorPoint = nullptr;
  IDirect3DSurface9* mCursorInteract = nullptr;
  IDirect3DSurface9* mCursorGrab = nullptr;
  IDirect3DSurface9* mCursorTalk = nullptr;
  IDirect3DSurface9* mCursorFriend = nullptr;
  IDirect3DSurface9* mCursorUseable = nullptr;
  IDirect3DSurface9* mCurrentCursor = nullptr;

  // Where the main window's client area lies inside its outer window, in pixels; set by the platform when
  // it creates the main window and used for mouse coordinates.
  float mClientOriginX = 0.0f;
  float mClientOriginY = 0.0f;
};

extern cUIManager kUIManager;
