// A window procedure that records what it receives, and a pump that takes every waiting message the way the
// client's pumps do (translate, then dispatch).
#pragma once

#include <vector>

#include "platform/window/window.h"

struct SeenMessage {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<SeenMessage>& seenMessages() {
  static std::vector<SeenMessage> seen;
  return seen;
}

inline LRESULT recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  seenMessages().push_back({hwnd, message, wParam, lParam});
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline ATOM registerRecordingClass(const wchar_t* name, WNDPROC proc = recordingProc) {
  WNDCLASSW windowClass;
  windowClass.lpfnWndProc = proc;
  windowClass.lpszClassName = name;
  return RegisterClassW(&windowClass);
}

// Takes every waiting message; each one is translated and, when `dispatch`, dispatched.
inline std::vector<MSG> pumpAll(bool dispatch = false) {
  std::vector<MSG> taken;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    taken.push_back(msg);
    if (msg.message == WM_QUIT) break;
    TranslateMessage(&msg);
    if (dispatch) DispatchMessageW(&msg);
  }
  return taken;
}

// The messages of the given kinds, in order.
inline std::vector<MSG> only(const std::vector<MSG>& messages, std::initializer_list<UINT> kinds) {
  std::vector<MSG> kept;
  for (const MSG& msg : messages) {
    for (UINT kind : kinds) {
      if (msg.message == kind) kept.push_back(msg);
    }
  }
  return kept;
}
