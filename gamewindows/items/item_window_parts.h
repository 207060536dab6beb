// What the item windows share in their files: their colours, the refusal lines, sending a command of int32
// words, the locked look of a cell waiting for the server, a cell's item icon and an empty cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "gamewindows/items/neighbours.h"
#include "net/client_commands.h"
#include "net/network_manager.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

namespace item_window {

inline constexpr uint32_t kLogLineColour = 0xFFFF7777;
inline constexpr uint32_t kDimmed = 0x7FFFFFFF;
inline constexpr uint32_t kEmptyCell = 0x00FFFFFF;
inline constexpr uint32_t kWhite = 0xFFFFFFFF;
inline constexpr uint32_t kUsable = 0xFFFFFFFF;
inline constexpr uint32_t kUnusable = 0xEEFF2222;
inline constexpr uint32_t kCountColour = 0xFFFFFF00;

// A refusal as a line of the user interface's log.
inline void logLine(const wchar_t* text) { kUIManager.log(kLogLineColour, text); }
// A refusal on the alert channel and as a log line.
inline void alertAndLog(const wchar_t* text) {
  itemMessage(kChatAlert, text);
  logLine(text);
}
// A refusal on the alert and the information channels.
inline void alertAndInform(const wchar_t* text) {
  itemMessage(kChatAlert, text);
  itemMessage(kChatInformation, text);
}

template <size_t N>
void send(CommandId id, const int32_t (&words)[N]) {
  sendWords(id, std::span<const int32_t>(words));
}

inline bool within(const cWindow* window, const cWindow* frame) {
  return window && frame && frame->contains(window);
}

// Dimmed, neither dragged nor dropped on, until the server's answer sets the cell again.
inline void lock(cWindow* cell) {
  cell->mColor = kDimmed;
  cell->mDraggable = 0;
  cell->mDragIcon = 0;
  cell->mAcceptsDrop = 0;
}

inline void setCellIcon(cWindow* cell, int32_t icon) {
  const skin::cPiece piece = skin::itemIcon(icon);
  cell->setTextureRect(piece.x, piece.y, piece.w, piece.h);
}

// No text, tooltip or icon, and nothing to drag; whether it takes a drop is the window's choice. The window
// class forgets what the cell showed in its own record.
inline void emptyCell(cWindow* cell, bool acceptsDrop) {
  cell->mDragData = 0;
  cell->setText(L"");
  cell->mTooltipLines.clear();
  cell->setTextureRect(0, 0, 0, 0);
  cell->mColor = kEmptyCell;
  cell->mDraggable = 0;
  cell->mDragIcon = 0;
  cell->mAcceptsDrop = acceptsDrop ? 1 : 0;
}

}  // namespace item_window
