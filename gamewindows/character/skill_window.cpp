// The skill window: the skill table and its file, the window from its table, points, tiers, cooldowns and
// the commit.
#include "gamewindows/character/skill_window.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "audio/sound_manager.h"
#include "core/file.h"
#include "core/math.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/timer.h"
#include "core/xml_parser.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/character/quickbar.h"
#include "gamewindows/character/status_icons.h"
#include "gamewindows/character/window_links.h"
#include "gamewindows/game_view.h"
#include "graphics/font_manager.h"
#include "net/client_commands.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/text_window.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kLocked = 0xFF666666;
constexpr uint32_t kSelectedTint = 0xFF77FF77;
constexpr uint32_t kPendingText = 0xFF77FF77;
constexpr uint32_t kCooldownColour = 0x99FF0000;
constexpr uint32_t kNameColour = 0xFF00FF00;
constexpr uint32_t kLevelWarningColour = 0xFFFFFF00;

// Checks against kSkillSlots, the width of the table, which is more than the kClassSkills buttons
// shown in the window.
bool inTable(int classIndex, int skillNumber) {
  return classIndex >= 0 && classIndex < cSkillWindow::kClassCount && skillNumber >= 0 &&
         skillNumber < cSkillWindow::kSkillSlots;
}

// A skill id of the server names the record skill id mod 15 (negative ids as the unsigned word they are).
int recordOf(int skillId) {
  // Id 34 gives record 4. The unsigned step keeps the result from 0 to 14 for negative ids too,
  // where a signed remainder could be negative and index before the array.
  return static_cast<int>(static_cast<uint32_t>(skillId) % cSkillWindow::kClassSkills);
}

cEntity* player() { return game_view::player(); }

// Without a player the level is 0, which still opens the first tier.
float playerLevel() { return player() ? player()->getAttribute(ATTR_LEVEL) : 0.0f; }

int playerClass() { return player() ? characterClassOf(player()->mTypeCode) : -1; }

bool tierOpen(int skillNumber) {
  // The integer division comes first, so the three skills of a tier share one threshold: skill 7
  // is in tier 2 and needs twice kLevelsPerTier.
  return playerLevel() >= static_cast<float>(skillNumber / 3 * cSkillWindow::kLevelsPerTier);
}

// A whole decimal number, nothing else; false for anything that is not one.
bool wholeNumber(const cXmlAttribute* attribute, int& value) {
  // An empty text has to be caught here, because strtol would return 0 for it with the end pointer
  // already on the terminator, and it would pass as a number.
  if (!attribute || attribute->mValue.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so a leftover error would reject a good
  // number.
  errno = 0;
  const long number = std::strtol(attribute->mValue.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || number < -1000000 || number > 1000000) return false;
  // Written only on success; a refused attribute leaves the caller's variable alone.
  value = static_cast<int>(number);
  return true;
}

cAudioSample* sampleOf(const cXmlAttribute* attribute) {
  if (!attribute || attribute->mValue.empty()) return nullptr;
  return kSoundManager.getSample(toWide(attribute->mValue).c_str(), true);
}

cSkillWindow& window() { return kSkillWindow; }

void onSkillClick(cWindow*, intptr_t n) { window().selectSkill(static_cast<int>(n)); }
void onLowerClick(cWindow*, intptr_t) { window().lowerPoint(); }
void onRaiseClick(cWindow*, intptr_t) { window().raisePoint(); }
void onCommitClick(cWindow*, intptr_t) { window().commitPoints(); }
void onCloseClick(cWindow*, intptr_t) { window().close(); }
void onHelpClick(cWindow*, intptr_t) { kHelpWindow.openBook("Skills"); }

// A skill button dropped on another window: onto the quickbar when that is one of its slots.
void onSkillDrop(cWindow* target, intptr_t n, cWindow* source) {
  // A drop on nothing or back on the same button is ignored. Other windows can be passed on as
  // they are, because assign() refuses a target that is not a slot's icon.
  if (target && target != source) kQuickBar.assign(target, cQuickBar::kSkillKind, static_cast<int>(n));
}

using enum eRowKind;
using enum eRowFont;
using enum eRowPicture;
using S = cSkillWindow;

// clang-format off
constexpr auto kFixedRows = std::to_array<cWindowRow>({
    {.keep = keep<&S::mFrame>, .kind = kWindow, .depth = 0, .rect = {fromEnd(160 + 130), 32, 130, 274},
     .visible = false, .text = L"Yetenekler", .picture = kSecondSkin, .piece = skin::kSkillWindow,
     .textOffset = {11, 5}},
    {.keep = keep<&S::mCrest>, .kind = kWindow, .rect = {23, 1, 106, 110}, .picture = kSecondSkin,
     .piece = skin::kSkillCrest},
    // The free-points highlight: invisible (colour 0) until there are points to spend.
    {.keep = keep<&S::mHighlight>, .kind = kWindow, .rect = {0, 175, 86, 96}, .colour = 0u,
     .picture = kSecondSkin, .piece = skin::kFreePointsHighlight, .mouseTransparent = true},
    {.keep = keep<&S::mHelpButton>, .kind = kWindow, .rect = {82, 4, 16, 16}, .colour = 0u, .picture = kNone,
     .onClick = onHelpClick},
    {.keep = keep<&S::mCloseButton>, .kind = kWindow, .rect = {100, 4, 16, 16}, .colour = 0u,
     .picture = kNone, .onClick = onCloseClick},
    {.keep = keep<&S::mLowerButton>, .kind = kWindow, .rect = {48, 243, 16, 16}, .colour = 0u,
     .picture = kNone, .onClick = onLowerClick},
    {.keep = keep<&S::mRaiseButton>, .kind = kWindow, .rect = {67, 243, 16, 16}, .colour = 0u,
     .picture = kNone, .onClick = onRaiseClick},
    {.keep = keep<&S::mCommitButton>, .kind = kIconButton, .rect = {88, 241, 30, 31},
     .piece = skin::kCommitButton, .onClick = onCommitClick},
    {.keep = keep<&S::mPointsLabel>, .kind = kTextWindow, .rect = {32, 226, 40, 16}, .maxLines = 1,
     .line = L"Kalan:", .mouseTransparent = true},
    {.keep = keep<&S::mPointsValue>, .kind = kTextWindow, .rect = {64, 226, 40, 16}, .maxLines = 1,
     .mouseTransparent = true},
});
// clang-format on

// Skill n stands in tier n div 3, column n mod 3.
constexpr auto kButtonRows = generateRows<cSkillWindow::kClassSkills>([](auto index) {
  constexpr size_t n = decltype(index)::value;
  // Skill 7 is tier 2, column 1, which puts its button at x = 32 * 2 - 17 = 47 and y = 53 + 33 * 2
  // = 119.
  constexpr int tier = static_cast<int>(n) / 3, column = static_cast<int>(n) % 3;
  return cWindowRow{
      .keep = keepIn<&S::mSlots, n, &cSkillSlot::mButton>,
      .kind = kIconButton,
      .rect = {static_cast<float>(32 * (column + 1) - 17), static_cast<float>(53 + 33 * tier), 32, 32},
      .piece = skin::kEmptySlot,
      .onClick = onSkillClick,
      .data = static_cast<intptr_t>(n),
      .textOffset = {0, 16},
      .dragIcon = true,
      .onDrop = onSkillDrop};
});

constexpr auto kRows = joinRows(kFixedRows, kButtonRows);
constexpr cWindowTable kTable{"skill window", kRows};

}  // namespace

// Type codes come in pairs: 2 and 3 give class 0, 4 and 5 class 1, 6 and 7 class 2. The lower
// bound is needed because division rounds toward zero, so code 1 would otherwise give class 0.
int characterClassOf(int typeCode) { return typeCode >= 2 && typeCode < 8 ? (typeCode - 2) / 2 : -1; }

const cWindowTable& cSkillWindow::windowTable() { return kTable; }

void cSkillWindow::loadSkills() { loadSkills(L"data\\skills.dat"); }

// Fills the table from the file. The icon flags are cleared first, so if the file cannot be opened
// or parsed no skill counts as having an icon, while names and details of an earlier load remain.
void cSkillWindow::loadSkills(const wchar_t* path) {
  for (auto& row : mSkills)
    for (cSkillInfo& skill : row) skill.mHasIcon = 0;
  mSpecialSkill.mHasIcon = 0;
  cFile file;
  if (!file.openForRead(path)) return;
  uint32_t count = 0;
  const std::unique_ptr<cXmlNode> root = kXmlParser.parseFile(file, count, true);
  file.close();
  if (!root) return;
  cXmlIterator iterator;
  bool first = true;
  for (cXmlNode* element = kXmlParser.findFirst(root->mChildren, "skill", iterator); element;
       element = kXmlParser.findNext(iterator, "skill")) {
    // Done at the first skill element, even if that element is skipped below; a file without any
    // does not load the sample.
    if (first) {
      mBombaci = kSoundManager.getSample(L"skills\\bombaci.raw", true);
      first = false;
    }
    int classIndex = 0, skillNumber = 0, hasIcon = 0, icon = 0;
    const cXmlAttribute* name = element->getAttribute("name");
    const cXmlAttribute* detail = element->getAttribute("detail");
    // The name and detail must be present but may be empty, while the four numbers must be
    // readable. The sounds are optional and are not part of this test.
    const bool complete = wholeNumber(element->getAttribute("classindex"), classIndex) &&
                          wholeNumber(element->getAttribute("skillno"), skillNumber) && name && detail &&
                          wholeNumber(element->getAttribute("hasicon"), hasIcon) &&
                          wholeNumber(element->getAttribute("icon"), icon);
    // The file is data: an element the table has no place for is left out.
    if (!complete || !inTable(classIndex, skillNumber)) {
      cThisPlatform::log(kLogWarning,
                         "skills.dat: skill element %u skipped (classindex, skillno, name, "
                         "detail, hasicon or icon missing or out of range)",
                         element->mElementNumber);
      continue;
    }
    // The special number goes to its own record whatever the class index says, though that index
    // still has to be in range to get here.
    cSkillInfo& skill = skillNumber == kSpecialSkillNumber ? mSpecialSkill : mSkills[classIndex][skillNumber];
    skill.mName = toWide(name->mValue);
    skill.mDetail = toWide(detail->mValue);
    skill.mHasIcon = hasIcon;
    skill.mIcon = icon;
    // A missing attribute keeps the sample from an earlier load, whereas an empty one clears it.
    if (const cXmlAttribute* sound = element->getAttribute("sound")) skill.mSound = sampleOf(sound);
    if (const cXmlAttribute* sound = element->getAttribute("femalesound"))
      skill.mFemaleSound = sampleOf(sound);
  }
}

// Starts the window afresh at a world entry: selection, pending points and running cooldowns are
// all dropped. The player should exist by now, since class, level and skill values are read from
// it for the buttons.
void cSkillWindow::create() {
  mWidth = 130.0f;
  mHeight = 274.0f;
  mSelected = -1;
  mPendingTotal = 0.0f;
  loadSkills();
  // Done before buildWindows(), which stores the new buttons in these slots; clearing them
  // afterwards would lose the pointers.
  for (cSkillSlot& slot : mSlots) slot = cSkillSlot{};
  // A later world entry builds the window again: the old one goes.
  if (mFrame) kUIManager.removeWindow(mFrame);
  mFrame = nullptr;
  buildWindows(kTable, *this);
  for (int n = 0; n < kClassSkills; ++n) {
    mSlots[n].mSkillIndex = n;
    const cSkillInfo skill = getSkill(playerClass(), n);
    setSkillButton(n, skill);
    describeSkill(skill, mSlots[n].mButton);
    refreshButtonText(n);
  }
  update();
}

// Returns a copy, and a default record outside the table, so a class of -1 needs no test by the
// caller.
cSkillInfo cSkillWindow::getSkill(int classIndex, int skillNumber) const {
  return inTable(classIndex, skillNumber) ? mSkills[classIndex][skillNumber] : cSkillInfo{};
}

// For the first class one slot has two contents: the special skill while the character is new, the
// table's own entry afterwards. The quickbar asks again each frame and so picks up the change.
cSkillInfo cSkillWindow::playerSkill(int classIndex, int skillNumber, bool newCharacter) const {
  if (classIndex == 0 && skillNumber == kSpecialSkillSlot && newCharacter) return mSpecialSkill;
  return getSkill(classIndex, skillNumber);
}

bool cSkillWindow::skillHasIcon(int classWord, int skillId) const {
  // These ids are tested before the class word, so they get true even when that word names no
  // class.
  for (int always : {45, 63, 64, 65, 73, 75})
    if (skillId == always) return true;
  // Must come before the table access below, where 7 gives row 2 and 8 would already give row 3.
  if (classWord > 7) return true;
  // Class words below 2 name no class (they come from the server too).
  if (classWord < 2) return false;
  if ((classWord == 2 || classWord == 3) && skillId == kSpecialSkillSlot && game_view::newCharacter())
    return mSpecialSkill.mHasIcon != 0;
  // Class word 6 with skill id 34 reads row 2, record 4.
  return mSkills[classWord / 2 - 1][recordOf(skillId)].mHasIcon != 0;
}

// Replaces the window's tooltip with the name and then one line for each part of the detail
// between bars. The quickbar uses it for its own icons as well.
void cSkillWindow::describeSkill(const cSkillInfo& skill, cWindow* window) {
  if (!window) return;
  window->mTooltipLines.clear();
  window->addTooltipLine(skill.mName, kNameColour, kFontManager.mVerdana10);
  if (skill.mDetail.empty()) return;
  size_t start = 0;
  // The comparison includes the end, so a detail of "a|" gives the line "a" and then an empty one.
  // After the last part start is one past the size, which ends the loop.
  while (start <= skill.mDetail.size()) {
    size_t end = skill.mDetail.find(L'|', start);
    if (end == std::wstring::npos) end = skill.mDetail.size();
    window->addTooltipLine(skill.mDetail.substr(start, end - start), kWhite, kFontManager.mVerdana10);
    start = end + 1;
  }
}

// Sets the time outright, even when more was left; startGlobalCooldown() in contrast only
// lengthens.
void cSkillWindow::startCooldown(int skillId, uint32_t ms) {
  cSkillSlot& slot = mSlots[recordOf(skillId)];
  slot.mCooldownTotal = slot.mCooldownRemaining = ms;
  slot.mLastStep = kTimer.mNow;
}

void cSkillWindow::startGlobalCooldown(uint32_t ms) {
  for (cSkillSlot& slot : mSlots) {
    // A skill with a longer wait of its own keeps it: at 1500 ms, a slot with 5000 left is
    // untouched and one with 400 left goes up to 1500.
    if (slot.mCooldownRemaining >= ms) continue;
    slot.mCooldownTotal = slot.mCooldownRemaining = ms;
    slot.mLastStep = kTimer.mNow;
  }
}

bool cSkillWindow::coolingDown(int skillId) const { return mSlots[recordOf(skillId)].mCooldownRemaining > 0; }

// Shows the remaining time on windows of the caller, either of which may be null. It only reads
// the state; the countdown itself runs in update().
void cSkillWindow::showCooldown(int skillId, cWindow* overlay, cWindow* label) const {
  const uint32_t remaining = mSlots[recordOf(skillId)].mCooldownRemaining;
  if (overlay) {
    overlay->mColor = kCooldownColour;
    overlay->show(remaining > 0, false);
  }
  if (!label) return;
  if (remaining > 0) {
    wchar_t text[16];
    // Adding one keeps the text from reading 0 while the skill still waits: 2500 ms shows 3 and
    // the last 999 ms show 1.
    std::swprintf(text, 16, L"%d", static_cast<int>(remaining / 1000 + 1));
    label->setText(text);
  }
  label->show(remaining > 0, false);
}

// Takes over the player's current skill values: pending points are dropped, not added to them, so
// this belongs after those values have changed.
void cSkillWindow::refreshPoints() {
  mPendingTotal = 0.0f;
  for (int n = 0; n < kClassSkills; ++n) {
    mSlots[n].mPending = 0.0f;
    refreshButtonText(n);
    // The server's values decide what can go onto the quickbar.
    if (cWindow* button = mSlots[n].mButton) button->mDraggable = skillValue(n) > 0.0f ? 1 : 0;
  }
}

void cSkillWindow::refreshTiers() {
  for (int n = 0; n < kClassSkills; ++n) {
    mSlots[n].mEnabled = tierOpen(n);
    // The selection tint takes precedence over the locked and open colours, so refreshing the
    // tiers does not hide which skill is selected.
    if (cWindow* button = mSlots[n].mButton)
      button->mColor = n == mSelected ? kSelectedTint : mSlots[n].mEnabled ? kWhite : kLocked;
  }
}

void cSkillWindow::setSkillButton(int n, const cSkillInfo& skill) {
  if (n < 0 || n >= kClassSkills) return;
  cSkillSlot& slot = mSlots[n];
  slot.mEnabled = tierOpen(n);
  if (!slot.mButton) return;
  slot.mButton->mColor = slot.mEnabled ? kWhite : kLocked;
  slot.mButton->mDraggable = skillValue(n) > 0.0f ? 1 : 0;
  setIconPicture(slot.mButton, skill.mIcon);
}

// Steps the cooldowns by the time passed since their last step, then redraws the point display.
// Extra calls within a frame do no harm, as they find no time passed.
void cSkillWindow::update() {
  const uint32_t now = kTimer.mNow;
  for (cSkillSlot& slot : mSlots) {
    // The unsigned difference remains correct when the timer wraps around.
    const uint32_t passed = now - slot.mLastStep;
    // The comparison avoids a wrap below zero: 10 ms left with 16 passed gives 0, while 500 left
    // gives 484.
    slot.mCooldownRemaining = passed >= slot.mCooldownRemaining ? 0 : slot.mCooldownRemaining - passed;
    slot.mLastStep = now;
  }
  // The points are a float, and a plain conversion of a value outside the range of int would be
  // undefined.
  const int free = saturatingCast<int>(freePoints());
  if (mPointsValue) {
    wchar_t text[24];
    std::swprintf(text, 24, L"%d", free);
    mPointsValue->clear();
    mPointsValue->addText(kWhite, true, text);  // a row taller than the label's inside: keep it in view
  }
  if (mHighlight) mHighlight->mColor = free != 0 ? kWhite : 0;
  if (mCommitButton) {
    const skin::cPiece& piece = mPendingTotal != 0.0f ? skin::kCommitButtonLit : skin::kCommitButton;
    mCommitButton->setTextureRect(piece.x, piece.y, piece.w, piece.h);
  }
}

void cSkillWindow::show() {
  if (!mFrame) return;
  // The level may have risen while the window was closed, so the tiers are worked out again before
  // it appears.
  refreshTiers();
  mFrame->show(true, false);
  kUIManager.bringToFront(mFrame);
}

void cSkillWindow::toggle() {
  if (isVisible())
    close();
  else
    show();
}

bool cSkillWindow::isVisible() const { return mFrame && mFrame->mVisible; }

void cSkillWindow::selectSkill(int n) {
  if (n < 0 || n >= kClassSkills || n == mSelected || !mSlots[n].mEnabled) return;
  // The former selection can go straight back to white, because only an open skill can be
  // selected.
  if (mSelected >= 0 && mSlots[mSelected].mButton) mSlots[mSelected].mButton->mColor = kWhite;
  if (mSlots[n].mButton) mSlots[n].mButton->mColor = kSelectedTint;
  mSelected = n;
}

// Pending points are already taken off here: with 5 points on the player and 2 pending, 3 are
// free. The player's own attribute is not changed until the server answers a commit.
float cSkillWindow::freePoints() const {
  return (player() ? player()->getAttribute(ATTR_SKILL_POINTS) : 0.0f) - mPendingTotal;
}

void cSkillWindow::raisePoint() {
  // A point is whole: less than one free point (as the window shows it) is none.
  if (mSelected < 0 || freePoints() < 1.0f) return;
  const int s = mSelected;
  // Tested against the current level, not the stored mEnabled flag, which is only as recent as the
  // last tier refresh.
  if (!tierOpen(s)) {
    kUIManager.log(kLevelWarningColour, L"Bu yetenek için seviyeniz yetersiz!");
    return;
  }
  // Saved and pending points count together, and the test comes before the addition: a sum of 14
  // may still grow to 15.
  if (skillValue(s) + mSlots[s].mPending < kMaxSkillPoints) {
    mSlots[s].mPending += 1.0f;
    // The total must change together with the slot's share, here and in lowerPoint(), since
    // freePoints() and the commit button rely on the total alone.
    mPendingTotal += 1.0f;
    refreshButtonText(s);
    return;
  }
  const wchar_t* refusal = L"Bir yetenekteki toplam puan 15'i geçemez!";
  addChatMessage(refusal, 8);
  addChatMessage(refusal, 9);
}

void cSkillWindow::lowerPoint() {
  // Only points raised since the last reset can be taken back; those already in the skill value
  // stay.
  if (mSelected < 0 || mSlots[mSelected].mPending <= 0.0f) return;
  mSlots[mSelected].mPending -= 1.0f;
  mPendingTotal -= 1.0f;
  refreshButtonText(mSelected);
}

void cSkillWindow::commitPoints() {
  // Points move in whole steps of 1, so the exact comparison with zero works. With nothing to
  // send, the button simply closes the window.
  if (mPendingTotal == 0.0f) {
    close();
    return;
  }
  cCommandBody body;
  for (int n = 0; n < kSkillSlots; ++n) {
    // The command carries new totals, not differences: a skill at 4 with 2 pending is sent as 6.
    // Table places beyond the window's buttons have no pending points and go out with their
    // present value.
    const float value = skillValue(n) + (n < kClassSkills ? mSlots[n].mPending : 0.0f);
    body.f32(value);
    // Lets a newly learned skill be dragged at once; refreshPoints() later sets this again from
    // the player's values.
    if (n < kClassSkills && value > 0.0f && mSlots[n].mButton) mSlots[n].mButton->mDraggable = 1;
  }
  sendCommand(DI_CCMD_SKILLPOINTS, body);
}

void cSkillWindow::close() {
  if (mFrame) mFrame->show(false, false);
  // The colour has to be restored before the selection is forgotten, as the index is needed to
  // find the button.
  if (mSelected >= 0 && mSlots[mSelected].mButton) mSlots[mSelected].mButton->mColor = kWhite;
  mSelected = -1;
  // Pending points live only in the window: closing drops them, whatever is selected.
  dropPending();
}

void cSkillWindow::dropPending() {
  mPendingTotal = 0.0f;
  // The pending values must be zero before the texts are redrawn, because the texts add them in.
  // The update at the end then shows the full free points and the unlit commit button.
  for (cSkillSlot& slot : mSlots) slot.mPending = 0.0f;
  for (int n = 0; n < kClassSkills; ++n) refreshButtonText(n);
  update();
}

void cSkillWindow::refreshButtonText(int n) {
  cWindow* button = mSlots[n].mButton;
  if (!button) return;
  // A float's whole part has up to 39 digits; a text that did not fit would end nowhere.
  wchar_t text[48];
  // A negative result means the text did not fit or could not be converted, and the buffer is then
  // cut to an empty string before use.
  if (std::swprintf(text, std::size(text), L"%.0f", skillValue(n) + mSlots[n].mPending) < 0) text[0] = 0;
  button->setText(text);
  button->mTextColor = mSlots[n].mPending != 0.0f ? kPendingText : kWhite;
}

// Gives 0 without a player and for an index outside the entity's values, so the loops over buttons
// and table places can call it without tests of their own.
float cSkillWindow::skillValue(int n) const {
  const cEntity* entity = player();
  return entity && n >= 0 && n < cEntity::kSkillValueCount ? entity->mSkillValues[n] : 0.0f;
}
