// The bank window: two pages of 64 cells over the player's bank container, shown only when the server opens
// it for a request the player made at a banker. One global object, kBankWindow. Main thread only.
//
// A cell keeps its slot (page x 64 + cell + 37) in mUserData[0]; what it shows is the container's item of
// that slot on the page this window shows. The suid each cell shows is kept here by the cell's place on its
// page, so both pages share one set of records as they share the cells.
#pragma once

#include <cstdint>
#include <optional>

#include <boost/signals2/connection.hpp>

class cWindow;
struct cWindowTable;

class cBankWindow {
 public:
  static constexpr int kBankPageCount = 2;
  static constexpr int kBankCellCount = 64;

  static const cWindowTable& bankWindowTable();
  void createBankWindow();
  // The shown page drawn again from the player's bank container.
  void refreshBankPage();
  // Shown only while the player has asked a banker (the request is cleared); hidden at any time.
  void showBank(bool show);
  void onBankPrevPage();
  void onBankNextPage();
  void onBankClose();
  // The bank cell of a bank slot while its page is shown, else null.
  cWindow* shownBankCell(int32_t slot) const;
  // The suid a bank cell shows, or none (also for a cell that is not the bank's); the inventory's cell
  // functions record it here as they fill and empty a bank cell.
  std::optional<int32_t> shownSuid(const cWindow* cell) const;
  void recordShown(const cWindow* cell, std::optional<int32_t> suid);

  cWindow* mBankWindow = nullptr;
  cWindow* mBankPrevButton = nullptr;
  cWindow* mBankNextButton = nullptr;
  cWindow* mBankCloseButton = nullptr;
  cWindow* mBankCells[kBankCellCount] = {};
  int32_t mBankPage = 0;

 private:
  void turnToPage(int32_t page);
  // The place 0-63 on its page of a cell inside the bank window, by the slot it carries, or -1.
  int placeOnPage(const cWindow* cell) const;

  std::optional<int32_t> mShownSuids[kBankCellCount];
  boost::signals2::scoped_connection mBankClosesOnWalk;
};

extern cBankWindow kBankWindow;
