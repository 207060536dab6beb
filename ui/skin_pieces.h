// The pieces the windows cut out of the two interface atlases, "ui\userinterface.dds" and
// "ui\userinterface2.dds" (1024 x 1024 each), as texture pixel rectangles, each named once.
#pragma once

namespace skin {

struct cPiece {
  float x, y, w, h;
};

// "ui\userinterface.dds": framed panels (16 x 16 tiles), the caption bar and the close box.
inline constexpr cPiece kPanelTopLeft{16, 576, 16, 16};
inline constexpr cPiece kPanelTopEdge{32, 576, 16, 16};
inline constexpr cPiece kPanelTopRight{48, 576, 16, 16};
inline constexpr cPiece kPanelLeftEdge{16, 592, 16, 16};
inline constexpr cPiece kPanelInside{32, 592, 16, 16};
inline constexpr cPiece kPanelRightEdge{48, 592, 16, 16};
inline constexpr cPiece kPanelBottomLeft{16, 608, 16, 16};
inline constexpr cPiece kPanelBottomEdge{32, 608, 16, 16};
inline constexpr cPiece kPanelBottomRight{48, 608, 16, 16};
inline constexpr cPiece kCaptionStart{128, 576, 16, 16};
inline constexpr cPiece kCaptionBar{144, 576, 16, 16};
inline constexpr cPiece kCaptionEnd{160, 576, 16, 16};
inline constexpr cPiece kCloseBox{128, 592, 32, 16};
// The tooltip's frame.
inline constexpr cPiece kTooltipTopLeft{192, 736, 16, 16};
inline constexpr cPiece kTooltipTopEdge{208, 736, 16, 16};
inline constexpr cPiece kTooltipTopRight{224, 736, 16, 16};
inline constexpr cPiece kTooltipLeftEdge{192, 752, 16, 16};
inline constexpr cPiece kTooltipInside{208, 752, 16, 16};
inline constexpr cPiece kTooltipRightEdge{224, 752, 16, 16};
inline constexpr cPiece kTooltipBottomLeft{192, 768, 16, 16};
inline constexpr cPiece kTooltipBottomEdge{208, 768, 16, 16};
inline constexpr cPiece kTooltipBottomRight{224, 768, 16, 16};
// Controls. The edit field is cut in 16-pixel steps: its left cap, middles from 6 pixels in, its right cap.
inline constexpr cPiece kEditField{192, 672, 32, 16};
inline constexpr float kEditFieldMiddleX = kEditField.x + 6;
inline constexpr float kEditFieldRightX = kEditField.x + kEditField.w - 16;
inline constexpr cPiece kOkButton{64, 704, 16, 16};
// A slider's track: its two pixel rows stretched along the slider's bottom.
inline constexpr cPiece kSliderGroove{400, 600, 64, 2};
inline constexpr cPiece kCancelButton{80, 704, 16, 16};
// Character creation: the sex and class choices, each chosen and as it stands, and the panel's arrows.
inline constexpr cPiece kMaleChosen{0, 720, 48, 48};
inline constexpr cPiece kMale{48, 720, 48, 48};
inline constexpr cPiece kFemaleChosen{0, 768, 48, 48};
inline constexpr cPiece kFemale{48, 768, 48, 48};
inline constexpr cPiece kWarriorChosen{96, 768, 48, 48};
inline constexpr cPiece kWarrior{144, 768, 48, 48};
inline constexpr cPiece kMageChosen{0, 816, 48, 48};
inline constexpr cPiece kMage{48, 816, 48, 48};
inline constexpr cPiece kHealerChosen{96, 816, 48, 48};
inline constexpr cPiece kHealer{144, 816, 48, 48};
inline constexpr cPiece kArrowPrevious{96, 752, 16, 16};
inline constexpr cPiece kArrowNext{112, 752, 16, 16};
inline constexpr cPiece kOfflineMessageIcon{468, 224, 16, 16};
// The loading screen.
inline constexpr cPiece kLoadingLabel{0, 952, 100, 16};
inline constexpr cPiece kLoadingBar{5, 972, 274, 17};
inline constexpr cPiece kLoadingBarFrame{0, 988, 320, 34};

// "ui\userinterface2.dds": portraits.
inline constexpr cPiece kPortraitOfThePlayer{0, 0, 166, 111};
inline constexpr cPiece kPortraitOfAPlayer{0, 112, 168, 74};
inline constexpr cPiece kPortraitOfACreature{0, 554, 168, 59};
inline constexpr cPiece kEnergyBar{153, 189, 2, 8};
inline constexpr cPiece kMightBar{156, 189, 2, 8};
inline constexpr cPiece kExperienceBar{159, 189, 2, 8};
inline constexpr cPiece kLongBarFrame{168, 39, 143, 11};
inline constexpr cPiece kShortBarFrame{169, 51, 62, 11};
inline constexpr cPiece kSelectionMark{168, 67, 97, 36};
inline constexpr cPiece kFriendlySelectionMark{168, 104, 97, 36};
inline constexpr cPiece kTargetMark{170, 140, 97, 36};
inline constexpr cPiece kNoClass{75, 282, 38, 17};
inline constexpr cPiece kGroupLeader{177, 189, 9, 9};
inline constexpr cPiece kFirstTeam{170, 189, 7, 9};
inline constexpr cPiece kSecondTeam{163, 189, 7, 9};
inline constexpr cPiece kTopRank{114, 282, 36, 16};

// The chat and the help book. "ui\userinterface.dds": the chat frame (shown from its top, as tall as the
// pane needs), its bottom strip, the typing light, the new-lines marker, the filter popup with a toggle per
// channel (on and off), the two blocking switches (allowed and blocked), the help book's page arrows (drawn
// a quarter turn round). "ui\userinterface2.dds": the contacts window and its tab strip with either tab in
// front.
inline constexpr cPiece kChatFrame{709, 7, 314, 537};
inline constexpr cPiece kChatStrip{709, 695, 314, 63};
inline constexpr cPiece kChatTypingLight{520, 9, 40, 46};
inline constexpr cPiece kChatNewLines{537, 57, 18, 16};
inline constexpr cPiece kChatFilterPopup{629, 10, 79, 250};
constexpr cPiece chatFilterOn(int channel) { return {564, 32.0f * static_cast<float>(channel) + 36, 30, 29}; }
constexpr cPiece chatFilterOff(int channel) {
  return {596, 32.0f * static_cast<float>(channel) + 36, 30, 29};
}
inline constexpr cPiece kTradeAllowed{584, 267, 30, 41};
inline constexpr cPiece kInvitesAllowed{614, 267, 30, 41};
inline constexpr cPiece kTradeBlocked{647, 267, 30, 41};
inline constexpr cPiece kInvitesBlocked{677, 267, 30, 41};
inline constexpr cPiece kHelpPreviousArrow{160, 688, 15, 15};
inline constexpr cPiece kHelpNextArrow{176, 688, 15, 15};
inline constexpr cPiece kContactsWindow{802, 698, 215, 319};
inline constexpr cPiece kFriendsTabInFront{392, 675, 142, 20};
inline constexpr cPiece kBannedTabInFront{392, 696, 142, 20};
// Class icons stand in one row, 24 pixels apart; the atlas paints the first kClassIcons.
inline constexpr int kClassIcons = 10;
constexpr cPiece classIcon(int index) { return {192.0f + 24.0f * static_cast<float>(index), 6, 23, 31}; }
// Ranks 1 to kRanks stand in rows of four, 37 by 16 pixels apart.
inline constexpr int kRanks = 24;
constexpr cPiece rankIcon(int rank) {
  return {3.0f + 37.0f * static_cast<float>((rank - 1) % 4),
          187.0f + 16.0f * static_cast<float>((rank - 1) / 4), 36, 16};
}

// ---- The item windows: the inventory's frame, the cooldown label over a bag cell, and the item icons, 32 x
// 32 by icon index: 0-271 sixteen to a row from the top left, 272-447 twenty-two to a row from (320, 768);
// any other index shows nothing.
inline constexpr cPiece kInventoryFrame{242, 177, 150, 395};
inline constexpr cPiece kCooldownLabel{480, 480, 32, 32};
// The shop's frame and its tab strip with tab 0, 1 or 2 in front; the trade's frame (its bottom holds the
// accept button and the partner's not-yet picture) and the two accepted pictures.
inline constexpr cPiece kShopFrame{538, 0, 232, 374};
inline constexpr cPiece shopTabStrip(int tab) {
  return {598, tab == 0 ? 727.0f : tab == 1 ? 751.0f : 773.0f, 200, 20};
}
inline constexpr cPiece kTradeFrame{0, 304, 240, 196};
inline constexpr cPiece kTradeAcceptButton{0, 447, 130, 50};
inline constexpr cPiece kTradeAccepted{0, 503, 130, 50};
inline constexpr cPiece kTradePartnerNotYet{130, 447, 90, 50};
inline constexpr cPiece kTradePartnerAccepted{130, 503, 90, 50};
// "ui\userinterface2.dds": the bank (two pages of 8 x 8 cells), the loot window and the crafting window.
inline constexpr cPiece kBankWindow{233, 720, 300, 300};
inline constexpr cPiece kLootWindow{235, 580, 120, 134};
inline constexpr cPiece kCraftWindow{542, 375, 225, 347};
inline constexpr int kItemIconCount = 448;
constexpr cPiece itemIcon(int index) {
  if (index >= 0 && index <= 271)
    return {32.0f * static_cast<float>(index % 16), 32.0f * static_cast<float>(index / 16), 32, 32};
  if (index >= 272 && index < kItemIconCount)
    return {32.0f * static_cast<float>((index - 272) % 22) + 320,
            32.0f * static_cast<float>((index - 272) / 22) + 768, 32, 32};
  return {0, 0, 0, 0};
}
// The character windows. "ui\userinterface.dds": the quickbar, the scroll arrows and the skill window's
// commit button. The empty slot's lowest 4 rows are the panel's top-left tile; the commit buttons lie over
// icon cells 14, 15, 30 and 31 and the cooldown overlay is icon cell 255.
inline constexpr cPiece kQuickBarHandle{224, 592, 32, 32};
inline constexpr cPiece kHelpButton{96, 736, 16, 16};
inline constexpr cPiece kQuickBarSlot{96, 576, 32, 32};
inline constexpr cPiece kEmptySlot{0, 548, 32, 32};
inline constexpr cPiece kCooldownOverlay{480, 480, 32, 32};
inline constexpr cPiece kScrollUp{160, 688, 16, 16};
inline constexpr cPiece kScrollDown{176, 688, 16, 16};
inline constexpr cPiece kCommitButton{473, 9, 30, 31};
inline constexpr cPiece kCommitButtonLit{505, 9, 30, 31};
// "ui\userinterface2.dds": the character sheet (its apply button, unlit, is part of its picture, where the
// apply window lies over it), the quest window and the skill window.
inline constexpr cPiece kCharacterSheet{770, 3, 250, 580};
inline constexpr cPiece kApplyButton{862, 472, 156, 107};
inline constexpr cPiece kApplyButtonLit{862, 583, 156, 107};
inline constexpr cPiece kPointsHighlight{770, 583, 96, 107};
inline constexpr cPiece kQuestWindow{0, 615, 230, 409};
inline constexpr cPiece kSkillWindow{399, 46, 130, 274};
inline constexpr cPiece kSkillCrest{287, 53, 106, 110};
inline constexpr cPiece kFreePointsHighlight{153, 203, 86, 96};

// The game loop's display. "ui\userinterface.dds": the six window buttons (character, bag, skills, crafting,
// map, quests) in a row, the camera-lock and help-window buttons; the bar under the window buttons shows
// the quickbar's handle. "ui\userinterface2.dds": the minimap's frame.
inline constexpr int kHudWindowButtons = 6;
constexpr cPiece hudWindowButton(int k) { return {16.0f + 32.0f * static_cast<float>(k), 640, 32, 32}; }
inline constexpr cPiece kCameraLockButton{320, 626, 26, 22};
inline constexpr cPiece kHelpToggleButton{292, 626, 26, 22};
inline constexpr cPiece kMiniMapFrame{603, 799, 196, 204};

enum class eAtlas { kFirst, kSecond };

// Every single piece with the name the data set's writer paints it under, so a test can hold the two
// tables side by side; the class and rank icons follow from classIcon and rankIcon, the item icons from
// itemIcon.
struct cNamedPiece {
  const char* name;
  eAtlas atlas;
  cPiece piece;
};
inline constexpr cNamedPiece kNamedPieces[] = {
    {"panel top-left", eAtlas::kFirst, kPanelTopLeft},
    {"panel top edge", eAtlas::kFirst, kPanelTopEdge},
    {"panel top-right", eAtlas::kFirst, kPanelTopRight},
    {"panel left edge", eAtlas::kFirst, kPanelLeftEdge},
    {"panel inside", eAtlas::kFirst, kPanelInside},
    {"panel right edge", eAtlas::kFirst, kPanelRightEdge},
    {"panel bottom-left", eAtlas::kFirst, kPanelBottomLeft},
    {"panel bottom edge", eAtlas::kFirst, kPanelBottomEdge},
    {"panel bottom-right", eAtlas::kFirst, kPanelBottomRight},
    {"caption start", eAtlas::kFirst, kCaptionStart},
    {"caption bar", eAtlas::kFirst, kCaptionBar},
    {"caption end", eAtlas::kFirst, kCaptionEnd},
    {"close box", eAtlas::kFirst, kCloseBox},
    {"tooltip top-left", eAtlas::kFirst, kTooltipTopLeft},
    {"tooltip top edge", eAtlas::kFirst, kTooltipTopEdge},
    {"tooltip top-right", eAtlas::kFirst, kTooltipTopRight},
    {"tooltip left edge", eAtlas::kFirst, kTooltipLeftEdge},
    {"tooltip inside", eAtlas::kFirst, kTooltipInside},
    {"tooltip right edge", eAtlas::kFirst, kTooltipRightEdge},
    {"tooltip bottom-left", eAtlas::kFirst, kTooltipBottomLeft},
    {"tooltip bottom edge", eAtlas::kFirst, kTooltipBottomEdge},
    {"tooltip bottom-right", eAtlas::kFirst, kTooltipBottomRight},
    {"edit field", eAtlas::kFirst, kEditField},
    {"OK button", eAtlas::kFirst, kOkButton},
    {"Cancel button", eAtlas::kFirst, kCancelButton},
    {"male chosen", eAtlas::kFirst, kMaleChosen},
    {"male", eAtlas::kFirst, kMale},
    {"female chosen", eAtlas::kFirst, kFemaleChosen},
    {"female", eAtlas::kFirst, kFemale},
    {"warrior chosen", eAtlas::kFirst, kWarriorChosen},
    {"warrior", eAtlas::kFirst, kWarrior},
    {"mage chosen", eAtlas::kFirst, kMageChosen},
    {"mage", eAtlas::kFirst, kMage},
    {"healer chosen", eAtlas::kFirst, kHealerChosen},
    {"healer", eAtlas::kFirst, kHealer},
    {"arrow previous", eAtlas::kFirst, kArrowPrevious},
    {"arrow next", eAtlas::kFirst, kArrowNext},
    {"offline message icon", eAtlas::kFirst, kOfflineMessageIcon},
    {"loading label", eAtlas::kFirst, kLoadingLabel},
    {"loading bar", eAtlas::kFirst, kLoadingBar},
    {"loading bar frame", eAtlas::kFirst, kLoadingBarFrame},
    {"slider groove", eAtlas::kFirst, kSliderGroove},
    {"portrait of the player", eAtlas::kSecond, kPortraitOfThePlayer},
    {"portrait of a player", eAtlas::kSecond, kPortraitOfAPlayer},
    {"portrait of a creature", eAtlas::kSecond, kPortraitOfACreature},
    {"energy bar", eAtlas::kSecond, kEnergyBar},
    {"might bar", eAtlas::kSecond, kMightBar},
    {"experience bar", eAtlas::kSecond, kExperienceBar},
    {"long bar frame", eAtlas::kSecond, kLongBarFrame},
    {"short bar frame", eAtlas::kSecond, kShortBarFrame},
    {"selection mark", eAtlas::kSecond, kSelectionMark},
    {"friendly selection mark", eAtlas::kSecond, kFriendlySelectionMark},
    {"target mark", eAtlas::kSecond, kTargetMark},
    {"no class", eAtlas::kSecond, kNoClass},
    {"group leader", eAtlas::kSecond, kGroupLeader},
    {"first team", eAtlas::kSecond, kFirstTeam},
    {"second team", eAtlas::kSecond, kSecondTeam},
    {"top rank", eAtlas::kSecond, kTopRank},
    // The item windows.
    {"inventory frame", eAtlas::kSecond, kInventoryFrame},
    {"cooldown label", eAtlas::kFirst, kCooldownLabel},
    {"shop frame", eAtlas::kSecond, kShopFrame},
    {"shop tab strip 0", eAtlas::kSecond, shopTabStrip(0)},
    {"shop tab strip 1", eAtlas::kSecond, shopTabStrip(1)},
    {"shop tab strip 2", eAtlas::kSecond, shopTabStrip(2)},
    {"trade frame", eAtlas::kSecond, kTradeFrame},
    {"trade accepted", eAtlas::kSecond, kTradeAccepted},
    {"trade partner accepted", eAtlas::kSecond, kTradePartnerAccepted},
    {"bank window", eAtlas::kSecond, kBankWindow},
    {"loot window", eAtlas::kSecond, kLootWindow},
    {"craft window", eAtlas::kSecond, kCraftWindow},
    // The chat and the help book.
    {"chat frame", eAtlas::kFirst, kChatFrame},
    {"chat strip", eAtlas::kFirst, kChatStrip},
    {"chat typing light", eAtlas::kFirst, kChatTypingLight},
    {"chat new lines", eAtlas::kFirst, kChatNewLines},
    {"chat filter popup", eAtlas::kFirst, kChatFilterPopup},
    {"chat filter on 0", eAtlas::kFirst, chatFilterOn(0)},
    {"chat filter on 1", eAtlas::kFirst, chatFilterOn(1)},
    {"chat filter on 2", eAtlas::kFirst, chatFilterOn(2)},
    {"chat filter on 3", eAtlas::kFirst, chatFilterOn(3)},
    {"chat filter on 4", eAtlas::kFirst, chatFilterOn(4)},
    {"chat filter on 5", eAtlas::kFirst, chatFilterOn(5)},
    {"chat filter on 6", eAtlas::kFirst, chatFilterOn(6)},
    {"chat filter off 0", eAtlas::kFirst, chatFilterOff(0)},
    {"chat filter off 1", eAtlas::kFirst, chatFilterOff(1)},
    {"chat filter off 2", eAtlas::kFirst, chatFilterOff(2)},
    {"chat filter off 3", eAtlas::kFirst, chatFilterOff(3)},
    {"chat filter off 4", eAtlas::kFirst, chatFilterOff(4)},
    {"chat filter off 5", eAtlas::kFirst, chatFilterOff(5)},
    {"chat filter off 6", eAtlas::kFirst, chatFilterOff(6)},
    {"trade allowed", eAtlas::kFirst, kTradeAllowed},
    {"invitations allowed", eAtlas::kFirst, kInvitesAllowed},
    {"trade blocked", eAtlas::kFirst, kTradeBlocked},
    {"invitations blocked", eAtlas::kFirst, kInvitesBlocked},
    {"help previous arrow", eAtlas::kFirst, kHelpPreviousArrow},
    {"help next arrow", eAtlas::kFirst, kHelpNextArrow},
    {"contacts window", eAtlas::kSecond, kContactsWindow},
    {"friends tab in front", eAtlas::kSecond, kFriendsTabInFront},
    {"banned tab in front", eAtlas::kSecond, kBannedTabInFront},
    // The character windows.
    {"quickbar handle", eAtlas::kFirst, kQuickBarHandle},
    {"help button", eAtlas::kFirst, kHelpButton},
    {"quickbar slot", eAtlas::kFirst, kQuickBarSlot},
    {"empty slot", eAtlas::kFirst, kEmptySlot},
    {"cooldown overlay", eAtlas::kFirst, kCooldownOverlay},
    {"scroll up", eAtlas::kFirst, kScrollUp},
    {"scroll down", eAtlas::kFirst, kScrollDown},
    {"commit button", eAtlas::kFirst, kCommitButton},
    {"commit button lit", eAtlas::kFirst, kCommitButtonLit},
    {"character sheet", eAtlas::kSecond, kCharacterSheet},
    {"apply button", eAtlas::kSecond, kApplyButton},
    {"apply button lit", eAtlas::kSecond, kApplyButtonLit},
    {"points highlight", eAtlas::kSecond, kPointsHighlight},
    {"quest window", eAtlas::kSecond, kQuestWindow},
    {"skill window", eAtlas::kSecond, kSkillWindow},
    {"skill window crest", eAtlas::kSecond, kSkillCrest},
    {"free points highlight", eAtlas::kSecond, kFreePointsHighlight},
    // The game loop's display.
    {"character window button", eAtlas::kFirst, hudWindowButton(0)},
    {"bag window button", eAtlas::kFirst, hudWindowButton(1)},
    {"skills window button", eAtlas::kFirst, hudWindowButton(2)},
    {"crafting window button", eAtlas::kFirst, hudWindowButton(3)},
    {"map window button", eAtlas::kFirst, hudWindowButton(4)},
    {"quests window button", eAtlas::kFirst, hudWindowButton(5)},
    {"camera lock button", eAtlas::kFirst, kCameraLockButton},
    {"help window button", eAtlas::kFirst, kHelpToggleButton},
    {"minimap frame", eAtlas::kSecond, kMiniMapFrame},
};

}  // namespace skin
