// The character sheet: its window from one table, its texts, and the placing, withdrawing and applying of
// points.
#include "gamewindows/character/character_window.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cwchar>

#include "core/math.h"
#include "core/text.h"
#include "gamewindows/character/character_statistics.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/character/window_links.h"
#include "net/client_commands.h"
#include "net/network_manager.h"
#include "platform/dinput/dinput.h"
#include "scene/actors/entity.h"
#include "scene/actors/experience_table.h"
#include "scene/game_view.h"
#include "ui/input_manager.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/text_window.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
// A raise or lower click with the left Ctrl key held takes this many steps.
constexpr int kCtrlSteps = 10;

// By team number (bits 8-11 of the flags).
const wchar_t* const kClanNames[] = {L"Yok", L"Arzın Çocukları", L"Lodos"};
// The names, tooltips and attribute ids of the resistances are matched by position alone, so a row
// moved in one table has to move in all three.
const wchar_t* const kResistanceNames[cCharacterWindow::kResistanceRows] = {L"Ateş", L"Buz", L"Elektrik",
                                                                            L"Asit", L"Zehir"};
const wchar_t* const kResistanceTooltips[cCharacterWindow::kResistanceRows] = {
    L"Her bir puan binde birlik ateş direnci verir.", L"Her bir puan binde birlik soğuk direnci verir.",
    L"Her bir puan binde birlik elektrik direnci verir.", L"Her bir puan binde birlik asit direnci verir.",
    L"Her bir puan binde birlik zehir direnci verir."};
// The resistance rows' attributes, in row order.
constexpr int32_t kResistanceAttributes[cCharacterWindow::kResistanceRows] = {
    ATTR_RESIST_FIRE, ATTR_RESIST_ICE, ATTR_RESIST_ELECTRIC, ATTR_RESIST_ACID, ATTR_RESIST_POISON};
// Same order as the names in craftName. The position is also the index into the player's
// mCraftLevels, because the constructor stores it as the row's id.
const wchar_t* const kCraftTooltips[cCharacterWindow::kCraftRows] = {
    L"Üretebileceğiniz en yüksek seviye silahı belirler.",
    L"Üretebileceğiniz en yüksek seviye zırh ve kıyafeti belirler.",
    L"Üretebileceğiniz en yüksek seviye iksiri belirler.",
    L"Toplayabileceğiniz en yüksek seviye madenleri belirler.",
    L"Toplayabileceğiniz en yüksek seviye mücevherleri belirler.",
    L"Toplayabileceğiniz en yüksek seviye otları belirler."};

}  // namespace

const wchar_t* craftName(int index) {
  // Static, so the returned pointer stays valid after the call; an index outside the table gives
  // an empty text.
  static const wchar_t* const kNames[cCharacterWindow::kCraftRows] = {L"Silahtar", L"Zırhçı", L"Kimyacı",
                                                                      L"Madenci",  L"Sarraf", L"Lokman"};
  return index >= 0 && index < cCharacterWindow::kCraftRows ? kNames[index] : L"";
}

namespace {

// Asked for anew on each use instead of being kept, and the methods below test it for null before
// they read from it.
cEntity* player() { return game_view::player(); }

// The window's one line; its row is taller than the window's inside, so the view stays on it.
void setLine(cTextWindow* window, uint32_t colour, const std::wstring& text) {
  // A text window that has not been built is skipped here, so callers can pass their members
  // unchecked.
  if (!window) return;
  // Without this the new text would be added to the old one instead of replacing it.
  window->clear();
  window->addText(colour, true, text);
}

void setFormatted(cTextWindow* window, const wchar_t* format, ...) {
  wchar_t text[256];
  va_list args;
  va_start(args, format);
  // A negative result means the text did not fit the 256 characters or could not be converted; the
  // terminator is then set by hand before the buffer is read as a string.
  if (std::vswprintf(text, 256, format, args) < 0) text[255] = 0;
  va_end(args);
  setLine(window, kWhite, text);
}

// The click handlers are plain functions without an object, so they reach the sheet through its
// one global instance.
cCharacterWindow& sheet() { return kCharacterWindow; }

// DirectInput sets the high bit of a key's state byte while the key is down.
int steps() { return (kInputManager.mKeys[DIK_LCONTROL] & 0x80) ? kCtrlSteps : 1; }

void onRaise(cWindow*, intptr_t row) {
  // Each step is a full invest call with its own checks. With Ctrl held and 4 points left, four
  // steps place a point and the other six change nothing. The row is the data value that
  // kPointRows gave the button.
  for (int i = steps(); i > 0; --i) sheet().invest(static_cast<int>(row));
}
void onLower(cWindow*, intptr_t row) {
  // As with raising, steps beyond the points placed in the row have no effect, so Ctrl empties a
  // row holding fewer than ten.
  for (int i = steps(); i > 0; --i) sheet().withdraw(static_cast<int>(row));
}
void onApply(cWindow*, intptr_t) { sheet().applyPoints(); }
void onClose(cWindow*, intptr_t) { sheet().show(false); }
void onHelp(cWindow*, intptr_t) { kHelpWindow.openBook("Stats"); }

using enum eRowKind;
using enum eRowFont;
using enum eRowPicture;
using C = cCharacterWindow;

// Places are matched to mLines by index, so a line added in the middle needs its place inserted at
// the same position.
struct cLinePlace {
  float x, y;
  bool bold;
};
// Where each one-line text stands: left column x 7, right column x 125.
constexpr cLinePlace kLinePlaces[C::kLineCount] = {{23, 40, true},
                                                   {7, 60, false},
                                                   {7, 75, false},
                                                   {125, 75, false},
                                                   {7, 90, false},
                                                   {125, 90, false},
                                                   {7, 105, false},
                                                   {125, 105, false},
                                                   // The statistics block, in eStatisticsLine order.
                                                   {7, 150, false},
                                                   {125, 150, false},
                                                   {7, 165, false},
                                                   {125, 165, false},
                                                   {7, 180, false},
                                                   {125, 180, false},
                                                   {7, 195, false},
                                                   {125, 195, false},
                                                   {7, 210, false},
                                                   {7, 255, false},
                                                   {7, 270, false},
                                                   {7, 285, false},
                                                   {7, 300, false},
                                                   {7, 315, false},
                                                   {7, 330, false},
                                                   {125, 255, false},
                                                   {125, 270, false},
                                                   {125, 285, false},
                                                   {125, 300, false},
                                                   {125, 315, false},
                                                   {125, 330, false},
                                                   {125, 345, false}};

// The bold headers are a little wider than the 96 of a line: "Büyü Efsunları :" needs 89 inside margins.
constexpr float kHeaderWidth = 100;

// clang-format off
constexpr auto kFixedRows = std::to_array<cWindowRow>({
    {.keep = keep<&C::mWindow>, .kind = kWindow, .depth = 0, .rect = {fromEnd(425), 32, 250, 580},
     .visible = false, .text = L"Karakter Bilgisi", .textColour = 0xFFFFFFFFu, .picture = kSecondSkin,
     .piece = skin::kCharacterSheet, .textOffset = {13, 10}, .draggable = true},
    // The button is the lower right of its picture: the click counts there alone.
    {.keep = keep<&C::mApplyButton>, .kind = kIconButton, .rect = {92, 469, 156, 107}, .picture = kSecondSkin,
     .piece = skin::kApplyButton, .onClick = onApply, .clickOffset = {117, 68}},
    {.keep = keep<&C::mPointsPicture>, .kind = kWindow, .rect = {0, 469, 96, 107}, .visible = false,
     .picture = kSecondSkin, .piece = skin::kPointsHighlight, .clickOffset = {117, 68},
     .mouseTransparent = true},
    {.keep = keep<&C::mCloseButton>, .kind = kWindow, .rect = {228, 7, 16, 16}, .colour = 0u, .picture = kNone,
     .onClick = onClose},
    {.keep = keep<&C::mHelpButton>, .kind = kWindow, .rect = {211, 7, 16, 16}, .colour = 0u, .picture = kNone,
     .onClick = onHelp},
    {.kind = kTextWindow, .rect = {7, 132, kHeaderWidth, 15}, .font = kBold10, .maxLines = 1, .line = L"Özellikler :",
     .mouseTransparent = true},
    {.kind = kTextWindow, .rect = {7, 237, kHeaderWidth, 15}, .font = kBold10, .maxLines = 1,
     .line = L"Silah Efsunları :", .mouseTransparent = true},
    {.kind = kTextWindow, .rect = {125, 237, kHeaderWidth, 15}, .font = kBold10, .maxLines = 1,
     .line = L"Büyü Efsunları :", .mouseTransparent = true},
    {.kind = kTextWindow, .rect = {7, 360, kHeaderWidth, 15}, .font = kBold10, .maxLines = 1, .line = L"Dirençler :",
     .mouseTransparent = true},
    {.kind = kTextWindow, .rect = {7, 453, kHeaderWidth, 15}, .font = kBold10, .maxLines = 1, .line = L"Üretim :",
     .mouseTransparent = true},
    {.kind = kTextWindow, .rect = {125, 453, kHeaderWidth, 15}, .font = kBold10, .maxLines = 1, .line = L"Toplama :",
     .mouseTransparent = true},
    {.keep = keepIn<&C::mPools, C::kResistancePool, &cPointPool::mLabel>, .kind = kTextWindow,
     .rect = {7, 438, 80, 15}, .maxLines = 1, .line = L"Puan", .mouseTransparent = true},
    {.keep = keepIn<&C::mPools, C::kResistancePool, &cPointPool::mValue>, .kind = kTextWindow,
     .rect = {48, 438, 80, 15}, .maxLines = 1, .mouseTransparent = true},
    {.keep = keepIn<&C::mPools, C::kCraftPool, &cPointPool::mLabel>, .kind = kTextWindow,
     .rect = {7, 528, 80, 15}, .maxLines = 1, .line = L"Puan", .mouseTransparent = true},
    {.keep = keepIn<&C::mPools, C::kCraftPool, &cPointPool::mValue>, .kind = kTextWindow,
     .rect = {48, 528, 80, 15}, .maxLines = 1, .mouseTransparent = true},
});
// clang-format on

constexpr auto kLineRows = generateRows<C::kLineCount>([](auto index) {
  // The index arrives as a type so that it can be a compile-time constant, which keep needs as a
  // template argument.
  constexpr size_t i = decltype(index)::value;
  return cWindowRow{.keep = keep<&C::mLines, i>,
                    .kind = kTextWindow,
                    .rect = {kLinePlaces[i].x, kLinePlaces[i].y, 96, 15},
                    .font = kLinePlaces[i].bold ? kBold10 : k10,
                    .maxLines = 1,
                    .mouseTransparent = true};
});

// Row r of a group stands in column r div 3, line r mod 3: its name, the value 43 pixels to the right, the
// lower and raise buttons to the left. The resistance rows start at y 377 (buttons 379), the crafts at 470.
constexpr int kWindowsPerRow = 4;
constexpr auto kPointRows = generateRows<C::kRowCount * kWindowsPerRow>([](auto index) {
  // Four consecutive indices make one row: index 22 is row 5, part 2, the lower button of the
  // first craft. This row number runs through both groups and is what the buttons carry, since
  // invest and withdraw index mRows with it.
  constexpr size_t row = decltype(index)::value / kWindowsPerRow;
  constexpr size_t part = decltype(index)::value % kWindowsPerRow;
  constexpr bool craft = row >= C::kResistanceRows;
  // Restarts at 0 for the crafts, so that both groups share one layout calculation.
  constexpr int r = static_cast<int>(craft ? row - C::kResistanceRows : row);
  // The integer division comes first, so the column is 0 or 121. Resistance row 4 lands in the
  // second column on its second line, with its name at y 377 + 23 = 400 and its buttons at 379 +
  // 22 = 401.
  constexpr float column = static_cast<float>(r / 3 * 121);
  constexpr float nameY = static_cast<float>(r % 3 * 23 + (craft ? 470 : 377));
  constexpr float buttonY = static_cast<float>(r % 3 * 22 + (craft ? 470 : 379));
  // The parts are name, value, lower and raise. Of the two texts the name alone takes the mouse,
  // because create attaches the tooltip to it.
  if constexpr (part == 0)
    return cWindowRow{.keep = keepIn<&C::mRows, row, &cPointRow::mName>,
                      .kind = kTextWindow,
                      .rect = {column + 45, nameY, 80, 15},
                      .maxLines = 1};
  else if constexpr (part == 1)
    return cWindowRow{.keep = keepIn<&C::mRows, row, &cPointRow::mValue>,
                      .kind = kTextWindow,
                      .rect = {column + 45 + 43, nameY, 36, 15},
                      .maxLines = 1,
                      .mouseTransparent = true};
  else if constexpr (part == 2)
    return cWindowRow{.keep = keepIn<&C::mRows, row, &cPointRow::mLower>,
                      .rect = {column + 11, buttonY, 16, 16},
                      .colour = 0u,
                      .picture = kNone,
                      .onClick = onLower,
                      .data = static_cast<intptr_t>(row)};
  else
    return cWindowRow{.keep = keepIn<&C::mRows, row, &cPointRow::mRaise>,
                      .rect = {column + 29, buttonY, 16, 16},
                      .colour = 0u,
                      .picture = kNone,
                      .onClick = onRaise,
                      .data = static_cast<intptr_t>(row)};
});

// formatStatistics writes one line for each eStatisticsLine value from kFirstStatisticsLine on. A
// value added to that enum without room in mLines stops the build here instead of writing past the
// array.
static_assert(C::kLineCount == C::kFirstStatisticsLine + int{kStatisticsLineCount});
constexpr auto kRows = joinRows(kFixedRows, kLineRows, kPointRows);
constexpr cWindowTable kTable{"character sheet", kRows};

}  // namespace

cCharacterWindow::cCharacterWindow() {
  // Each pool names the attribute that holds the player's unspent points. The limits are filled in
  // later, by create.
  mPools[kResistancePool].mAttribute = ATTR_RESIST_POINTS;
  mPools[kCraftPool].mAttribute = ATTR_CRAFT_POINTS;
  for (int row = 0; row < kRowCount; ++row) {
    const bool craft = row >= kResistanceRows;
    mRows[row].mPool = craft ? kCraftPool : kResistancePool;
    // The id means different things by pool: an index into the craft levels for crafts, an
    // attribute id for resistances. Row 7, for instance, gets craft id 2. rowValue relies on this
    // distinction.
    mRows[row].mId = craft ? row - kResistanceRows : kResistanceAttributes[row];
  }
}

const cWindowTable& cCharacterWindow::windowTable() { return kTable; }

void cCharacterWindow::create() {
  // Every inventory build builds the sheet again: the earlier one goes.
  if (mWindow) kUIManager.removeWindow(mWindow);
  // Cleared before the build so that the removed window is not left behind in the member that
  // refresh, show and isVisible test.
  mWindow = nullptr;
  // Stores the new windows in the members named by the keep entries, so everything that touches a
  // row or a line has to come after it.
  buildWindows(kTable, *this);
  mPools[kResistancePool].mLimit = kResistanceLimit;
  mPools[kCraftPool].mLimit = kCraftLimit;
  for (int row = 0; row < kRowCount; ++row) {
    // A value stands 43 pixels behind its name; a little more margin keeps longer names clear of it.
    if (mRows[row].mValue) mRows[row].mValue->mMarginX = 7.0f;
    cTextWindow* name = mRows[row].mName;
    if (!name) continue;
    const bool craft = row >= kResistanceRows;
    const wchar_t* text = craft ? craftName(row - kResistanceRows) : kResistanceNames[row];
    setLine(name, kWhite, text);
    name->addTooltipLine(craft ? kCraftTooltips[row - kResistanceRows] : kResistanceTooltips[row], kWhite,
                         nullptr);
  }
  // Fills the new windows at once. Points placed but not applied are not reset by create, so they
  // show again here.
  refresh();
}

void cCharacterWindow::refresh() {
  const cEntity* p = player();
  // Without a window or a player the old texts stay as they are. Every change to the points ends
  // up here or in updateApplyPicture.
  if (!mWindow || !p) return;
  auto v = [p](int id) { return p->getAttribute(id); };
  setLine(mLines[kNameLine], kWhite, toWide(p->mName));
  // A zero mInfoWord leaves the label alone, without a title or number.
  if (p->mInfoWord != 0)
    setFormatted(mLines[kGuildLine], L"Lonca  : <%ls><%d>", toWide(p->mTitle).c_str(), p->mInfoByte);
  else
    setLine(mLines[kGuildLine], kWhite, L"Lonca  :");
  setFormatted(mLines[kLevelLine], L"Seviye %.0f %ls", v(ATTR_LEVEL), toWide(p->mDetail).c_str());
  // A level outside the table (or no number at all) shows the nearest level's target.
  const size_t level = std::min(saturatingCast<size_t>(v(ATTR_LEVEL)), kExperienceLevels - 1);
  setFormatted(mLines[kExperienceLine], L"Puan: %.0f/%.0f", v(ATTR_EXPERIENCE), kExperienceTable[level]);
  // The masked value can reach 15 but names exist for 0 to 2, hence the test before indexing
  // below. Flags of 0x200 give team 2.
  const int team = (p->mFlags & cEntity::kTeamMask) >> 8;
  setFormatted(mLines[kClanLine], L"Klan  : %ls", team <= 2 ? kClanNames[team] : L"?");
  setFormatted(mLines[kFameLine], L"Şan   : %.0f", v(ATTR_FAME));
  setFormatted(mLines[kCharismaLine], L"Karizma   : %.0f", v(ATTR_CHARISMA));
  setFormatted(mLines[kLpLine], L"LP    : %.0f", v(ATTR_LP));
  formatStatistics();
  refreshRows();
}

void cCharacterWindow::formatStatistics() {
  const cEntity* p = player();
  if (!mWindow || !p) return;
  // The leading :: selects the free function; without it the name would resolve to this member,
  // which takes no arguments. The formula gets a fresh copy of the player's values on each call.
  const cStatisticsLines lines = ::formatStatistics(statisticsInputOf(*p));
  for (int i = 0; i < kStatisticsLineCount; ++i)
    setLine(mLines[kFirstStatisticsLine + i], lines[i].mColour, lines[i].mText);
}

float cCharacterWindow::rowValue(int row) const {
  const cEntity* p = player();
  if (!p) return 0.0f;
  const cPointRow& r = mRows[row];
  // The value the player has now, without the points placed in the sheet; callers add mPending
  // where they want the total.
  return r.mPool == kCraftPool ? p->mCraftLevels[r.mId] : p->getAttribute(r.mId);
}

void cCharacterWindow::refreshRows() {
  const cEntity* p = player();
  if (!mWindow || !p) return;
  // Shows the state as it would be after applying: a resistance of 20 with 3 points placed reads
  // 23, and a pool of 5 reads 2.
  for (int row = 0; row < kRowCount; ++row)
    setFormatted(mRows[row].mValue, L": %.0f", rowValue(row) + mRows[row].mPending);
  float left = 0.0f;
  for (cPointPool& pool : mPools) {
    const float remaining = p->getAttribute(pool.mAttribute) - pool.mPending;
    setFormatted(pool.mValue, L": %.0f", remaining);
    left += remaining;
  }
  // The highlight depends on both pools together, so one unspent point of either kind is enough to
  // show it.
  if (mPointsPicture) mPointsPicture->show(left > 0.0f, false);
  updateApplyPicture();
}

void cCharacterWindow::updateApplyPicture() {
  if (!mApplyButton) return;
  const bool pending = mPools[kResistancePool].mPending >= 1.0f || mPools[kCraftPool].mPending >= 1.0f;
  const skin::cPiece& piece = pending ? skin::kApplyButtonLit : skin::kApplyButton;
  // Only the picture changes. The button still takes clicks with nothing placed, and applyPoints
  // then closes the sheet.
  mApplyButton->setTextureRect(piece.x, piece.y, piece.w, piece.h);
}

void cCharacterWindow::show(bool visible) {
  // Closing drops whatever was placed but not applied. It has to come before refresh, or the texts
  // would still include those points when the sheet is opened again.
  if (!visible) discardPending();
  refresh();
  if (!mWindow) return;
  mWindow->show(visible, false);
  if (visible) kUIManager.bringToFront(mWindow);
}

void cCharacterWindow::toggle() { show(!isVisible()); }

// False as well before create has built the window, so toggle then asks for it to be shown.
bool cCharacterWindow::isVisible() const { return mWindow && mWindow->mVisible; }

void cCharacterWindow::invest(int row) {
  const cEntity* p = player();
  if (!p || row < 0 || row >= kRowCount) return;
  cPointRow& r = mRows[row];
  cPointPool& pool = mPools[r.mPool];
  const float points = p->getAttribute(pool.mAttribute);
  // Points already placed in any row of the same pool count as spent: 5 points with 5 pending
  // leave nothing, and the click is ignored without a message.
  if (points < 1.0f || points - pool.mPending < 1.0f) return;
  // The limit covers the current value and the placed points together. With a limit of 50, a value
  // of 48 and 2 pending already refuse the next one.
  if (rowValue(row) + r.mPending >= static_cast<float>(pool.mLimit)) {
    addChatMessage(L"Daha fazla puan yatıramazsınız!", 9);
    return;
  }
  // Row and pool must change together, since the pool's count decides what is left to place and
  // whether applyPoints sends the group. Nothing is sent yet.
  r.mPending += 1.0f;
  pool.mPending += 1.0f;
  refresh();
}

void cCharacterWindow::withdraw(int row) {
  if (row < 0 || row >= kRowCount) return;
  cPointRow& r = mRows[row];
  // Takes back only points placed since the last apply or discard; points the player already has
  // cannot be lowered here.
  if (r.mPending < 1.0f) return;
  r.mPending -= 1.0f;
  mPools[r.mPool].mPending -= 1.0f;
  refresh();
}

void cCharacterWindow::applyPoints() {
  const cEntity* p = player();
  // With nothing placed the apply button serves as a close button.
  if (mPools[kResistancePool].mPending == 0.0f && mPools[kCraftPool].mPending == 0.0f) {
    show(false);
    return;
  }
  // Each group is sent on its own, and just when something was placed in it. Without a player
  // nothing is sent and the placed points are kept.
  if (p && mPools[kResistancePool].mPending != 0.0f) {
    cCommandBody body;
    // Sends the new totals, not the increases, for every row in table order, changed or not. The
    // base attribute is used instead of rowValue because the value shown also contains bonuses,
    // which would otherwise be sent as if they were placed points.
    for (int row = 0; row < kResistanceRows; ++row)
      body.f32(p->getBaseAttribute(mRows[row].mId) + mRows[row].mPending);
    // The resistance body carries one more float, a zero, after its rows; the craft body below has
    // none.
    sendCommand(DI_CCMD_RESISTANCEVALUES, body.f32(0.0f));
    // Cleared once sent, pool and rows together, so another click does not send the same points
    // again.
    mPools[kResistancePool].mPending = 0.0f;
    for (int row = 0; row < kResistanceRows; ++row) mRows[row].mPending = 0.0f;
  }
  if (p && mPools[kCraftPool].mPending != 0.0f) {
    cCommandBody body;
    // Craft levels are stored as they are shown, so here rowValue does serve as the base of the
    // total.
    for (int row = kResistanceRows; row < kRowCount; ++row) body.f32(rowValue(row) + mRows[row].mPending);
    sendCommand(DI_CCMD_CRAFTLEVELS, body);
    mPools[kCraftPool].mPending = 0.0f;
    for (int row = kResistanceRows; row < kRowCount; ++row) mRows[row].mPending = 0.0f;
  }
  // The row texts are not redrawn, so they go on showing the totals just sent. A refresh here
  // would fall back to the player's stored values, which this method does not change itself.
  updateApplyPicture();
}

void cCharacterWindow::discardPending() {
  // Both groups: a pool stays the sum of its rows, and nothing placed earlier is sent by a later apply.
  for (cPointPool& pool : mPools) pool.mPending = 0.0f;
  for (cPointRow& row : mRows) row.mPending = 0.0f;
  // The texts are left to the caller: show calls refresh right after this.
  updateApplyPicture();
}
