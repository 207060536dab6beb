// The character sheet ("Karakter Bilgisi"): the own character's name, guild, level, experience, clan, fame,
// charisma and LP, its combat statistics, and two groups of point rows where unspent points are placed:
// five resistances (paid from attribute 22) and six crafts (paid from attribute 23). Placed points stay on
// the sheet until the player applies them ('grat', 'cnch'); the server's answer refreshes the sheet.
#pragma once

#include <cstdint>
#include <string>

struct cWindowTable;
class cTextWindow;
class cWindow;

// One group's pool of points.
struct cPointPool {
  int32_t mAttribute = 0;  // the attribute that holds the group's unspent points
  float mPending = 0.0f;   // always the sum of the group's rows' pending points
  cTextWindow* mLabel = nullptr;
  cTextWindow* mValue = nullptr;
  uint32_t mLimit = 0;
};

// A resistance (its attribute id) or a craft (its index) with its pending points.
struct cPointRow {
  int mPool = 0;
  int32_t mId = 0;
  cTextWindow* mName = nullptr;
  cTextWindow* mValue = nullptr;
  float mPending = 0.0f;
  cWindow* mRaise = nullptr;
  cWindow* mLower = nullptr;
};

class cCharacterWindow {
 public:
  static constexpr int kResistanceRows = 5;
  static constexpr int kCraftRows = 6;
  static constexpr int kRowCount = kResistanceRows + kCraftRows;
  enum : int { kResistancePool = 0, kCraftPool = 1 };
  static constexpr uint32_t kResistanceLimit = 100000;
  static constexpr uint32_t kCraftLimit = 59;

  // The sheet's one-line texts: the character's lines, then the statistics block's (eStatisticsLine).
  enum eLine : int {
    kNameLine,
    kGuildLine,
    kLevelLine,
    kExperienceLine,
    kClanLine,
    kFameLine,
    kCharismaLine,
    kLpLine,
  };
  static constexpr int kFirstStatisticsLine = kLpLine + 1;
  static constexpr int kLineCount = kFirstStatisticsLine + 22;

  cCharacterWindow();

  static const cWindowTable& windowTable();

  // Built with the inventory window; a later build replaces the earlier window.
  void create();
  // Every text from the own character; nothing before the window is built.
  void refresh();
  void formatStatistics();
  // Hiding drops the pending points first.
  void show(bool visible);
  void toggle();
  bool isVisible() const;
  // One point onto a row or back off it, once a step (the buttons take ten steps while left Ctrl is held).
  void invest(int row);
  void withdraw(int row);
  void applyPoints();
  // Both groups' pending points dropped.
  void discardPending();

  cWindow* mWindow = nullptr;
  cTextWindow* mLines[kLineCount] = {};
  cPointRow mRows[kRowCount];
  cPointPool mPools[2];
  cWindow* mApplyButton = nullptr;
  cWindow* mHelpButton = nullptr;
  cWindow* mCloseButton = nullptr;
  cWindow* mPointsPicture = nullptr;

 private:
  // The value a row's points go onto: the resistance attribute, or the craft level.
  float rowValue(int row) const;
  void refreshRows();
  void updateApplyPicture();
};

extern cCharacterWindow kCharacterWindow;

// The name of a craft by its index: 0-2 production, 3-5 gathering; empty outside.
const wchar_t* craftName(int index);
