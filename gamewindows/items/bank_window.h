// The bank window: two pages of 64 cells over the player's bank container, shown only when the server opens
// it for a request the player made at a banker. One global object, kBankWindow. Main thread only.
//
// A cell keeps its slot (page x 64 + cell + 37) in mUserData[0]; what it shows is the container's item of
// that slot on the page this window shows.
#pragma once

#include <cstdint>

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

  cWindow* mBankWindow = nullptr;
  cWindow* mBankPrevButton = nullptr;
  cWindow* mBankNextButton = nullptr;
  cWindow* mBankCloseButton = nullptr;
  cWindow* mBankCells[kBankCellCount] = {};
  int32_t mBankPage = 0;

 private:
  void turnToPage(int32_t page);
  boost::signals2::scoped_connection mBankClosesOnWalk;
};

extern cBankWindow kBankWindow;
