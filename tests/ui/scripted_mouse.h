// Clicks the way a player's mouse does: the scripted DirectInput mouse records and the window layer's cursor,
// read by the input manager once a frame, then the user-interface manager's frame hit-tests the windows and
// fires their callbacks. The points come from the window tables (the centre of a row's rectangle), so a test
// never copies a rectangle and a row never wired to its window cannot pass.
//
//   cScriptedMouse mouse;                                   // in the test, after its windows are built
//   mouse.clickRow(cGameMenus::windowTable(), keep<&cGameMenus::mQuitOkButton>);
//   EXPECT_EQ(kGame.mCurrentModule, nullptr);
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/platform.h"
#include "platform/dinput/dinput.h"
#include "platform/dinput/test_control.h"
#include "platform/window/test_controls.h"
#include "platform/window/win32.h"
#include "platform/window/window.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/window.h"

class cScriptedMouse {
 public:
  struct cPoint {
    float x, y;
  };

  // The scripted window layer (unless the test has it already) and DirectInput devices, a main window over
  // the whole screen at (0, 0) so client and screen coordinates agree, and the input manager started on it.
  cScriptedMouse() {
    mOwnsWindowLayer = !windowTestControls().isInstalled();
    if (mOwnsWindowLayer) windowTestControls().install();
    dinputTestControl().backend = eDInputBackend::kScripted;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
      return DefWindowProcW(window, msg, wParam, lParam);
    };
    windowClass.lpszClassName = L"scripted mouse";
    RegisterClassW(&windowClass);
    mWindow = CreateWindowExW(0, L"scripted mouse", L"", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr, nullptr,
                              nullptr);
    EXPECT_NE(mWindow, nullptr);
    kThisPlatform.mMainWindow = mWindow;
    EXPECT_TRUE(kInputManager.init());
    kInputManager.acquire();
    kInputManager.update();  // the first reads acquire the devices
  }
  ~cScriptedMouse() {
    kInputManager.shutdown();
    if (kThisPlatform.mMainWindow == mWindow) kThisPlatform.mMainWindow = nullptr;
    DestroyWindow(mWindow);
    resetDInputTestControl();
    if (mOwnsWindowLayer) windowTestControls().uninstall();
  }
  cScriptedMouse(const cScriptedMouse&) = delete;
  cScriptedMouse& operator=(const cScriptedMouse&) = delete;

  // One frame as the engine runs it: the windows added since the last one join the drawing list, the input
  // manager reads the devices, the user interface lays out, hit-tests and clears its one-frame flags.
  void frame() {
    kUIManager.mergeNewWindows();
    kInputManager.update();
    kUIManager.update();
  }
  // The cursor to (x, y) with a move record, in one frame.
  void moveTo(float x, float y) {
    const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
    windowTestControls().setCursorPos(cx, cy);
    scriptedInput().pushMouse(DIMOFS_X, cx - mX);
    mX = cx;
    frame();
  }
  void press() {
    scriptedInput().pushMouse(DIMOFS_BUTTON0, 1);
    frame();
  }
  void release() {
    scriptedInput().pushMouse(DIMOFS_BUTTON0, 0);
    frame();
  }
  // Onto the point, a still frame (a window takes a press only once its hover is confirmed), press, release.
  void click(float x, float y) {
    moveTo(x, y);
    frame();
    press();
    release();
  }
  // The same with the right button.
  void rightClick(float x, float y) {
    moveTo(x, y);
    frame();
    scriptedInput().pushMouse(DIMOFS_BUTTON1, 1);
    frame();
    scriptedInput().pushMouse(DIMOFS_BUTTON1, 0);
    frame();
  }

  // The centre of the row's rectangle (a grid row's cell's) on the screen, taken from its table; of the part
  // a left click counts in, for a row whose click area is inset.
  static cPoint rowCentre(const cWindowTable& table, cRowCell at) {
    EXPECT_GE(at.row, 0) << "no such row in " << table.name;
    if (at.row < 0) return {-1.0f, -1.0f};
    const cRect rect = rowScreenRect(table, static_cast<size_t>(at.row), at.cell);
    const cRowOffset inset = table.rows[static_cast<size_t>(at.row)].clickOffset;
    return {(rect.x + inset.x + rect.right) / 2, (rect.y + inset.y + rect.bottom) / 2};
  }
  // The row (and cell) of the table that keeps its window there, or whose text it is (rows kept in no
  // member), or a cell found already.
  static cRowCell cellOf(const cWindowTable& table, const cKeep* keep) { return findCell(table, keep); }
  static cRowCell cellOf(const cWindowTable&, cRowCell at) { return at; }
  static cRowCell cellOf(const cWindowTable& table, const wchar_t* text) {
    for (size_t i = 0; i < table.rows.size(); ++i)
      if (table.rows[i].text && std::wstring(table.rows[i].text) == text) return {static_cast<int>(i), 0};
    return {};
  }

  template <typename Row>
  void clickRow(const cWindowTable& table, Row row) {
    const cPoint at = rowCentre(table, cellOf(table, row));
    click(at.x, at.y);
  }
  // The cursor onto the row, resting there one frame more.
  template <typename Row>
  void hoverRow(const cWindowTable& table, Row row) {
    const cPoint at = rowCentre(table, cellOf(table, row));
    moveTo(at.x, at.y);
    frame();
  }
  // A slider row's knob dragged to that fraction of its width: pressed on the slider, moved with the button
  // held, released there.
  template <typename Row>
  void slideRow(const cWindowTable& table, Row row, float fraction) {
    const cRowCell cell = cellOf(table, row);
    const cPoint at = rowCentre(table, cell);
    moveTo(at.x, at.y);
    frame();
    press();
    const cRect rect = rowScreenRect(table, static_cast<size_t>(cell.row), cell.cell);
    moveTo(rect.x + (rect.right - rect.x) * fraction, at.y);
    release();
  }
  // The centre of the table's cell for that element of the member array its rows fill.
  static cPoint cellCentre(const cWindowTable& table, const cKeep* array, size_t element) {
    return rowCentre(table, findCell(table, array, element));
  }
  // The window the manager's hit test finds under the cursor moved there.
  cWindow* windowAt(cPoint at) {
    moveTo(at.x, at.y);
    return kUIManager.mHoverWindow;
  }
  // The centre of where the window stands now.
  static cPoint centreOf(const cWindow* window) {
    const cRect r = window->getScreenRect();
    return {(r.x + r.right) / 2, (r.y + r.bottom) / 2};
  }
  // For the windows their owner moves after building them (the message dialog's buttons).
  void clickWindow(const cWindow* window) {
    const cPoint at = centreOf(window);
    click(at.x, at.y);
  }
  // A drag as a hand makes it: onto the source, a still frame, press, a few pixels away, onto the target,
  // a still frame, release.
  void drag(cPoint from, cPoint to) {
    moveTo(from.x, from.y);
    frame();
    press();
    moveTo(from.x + 5, from.y + 5);
    moveTo(to.x, to.y);
    frame();
    release();
  }

 private:
  bool mOwnsWindowLayer = false;
  HWND mWindow = nullptr;
  int mX = 0;
};
