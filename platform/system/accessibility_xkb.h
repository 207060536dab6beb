// The keyboard accessibility records backed by an X server's AccessX controls (XKB): sticky keys and the
// AccessX keyboard shortcut stand behind STICKYKEYS, toggle-key feedback (the indicator beep) behind
// TOGGLEKEYS, slow and bounce keys with their delays and the same shortcut behind FILTERKEYS. Fields without
// an X counterpart stay in the caller's held record.
#pragma once

#include <memory>

#include "platform/system/accessibility.h"

class cXkbAccessibility {
 public:
  // Connects to the display (null: $DISPLAY); null without a display or without the XKB extension.
  static std::unique_ptr<cXkbAccessibility> open(const char* displayName);
  ~cXkbAccessibility();
  cXkbAccessibility(const cXkbAccessibility&) = delete;
  cXkbAccessibility& operator=(const cXkbAccessibility&) = delete;

  // The server's controls laid over a held record; false when they cannot be read.
  bool read(STICKYKEYS& keys);
  bool read(TOGGLEKEYS& keys);
  bool read(FILTERKEYS& keys);
  // Changes only the controls in which the record differs from the server, so writing back a record that
  // was read leaves the server exactly as it was; false when the server refused.
  bool write(const STICKYKEYS& keys);
  bool write(const TOGGLEKEYS& keys);
  bool write(const FILTERKEYS& keys);

 private:
  struct cConnection;
  explicit cXkbAccessibility(std::unique_ptr<cConnection> connection);

  std::unique_ptr<cConnection> mConnection;
};
