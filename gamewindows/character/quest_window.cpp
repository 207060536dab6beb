// The quest offer dialog and the quest window from one table, the quests' texts, and the player's answers.
#include "gamewindows/character/quest_window.h"

#include <algorithm>

#include "core/text.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/character/window_links.h"
#include "gamewindows/game_view.h"
#include "graphics/font_manager.h"
#include "net/client_commands.h"
#include "net/network_manager.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"

namespace {

// Keeps the player's quests and one quest on offer, and shows them in two windows built from one
// table. A payload becomes a cQuest of coloured lines: showOffer holds it in mPending until
// acceptQuest moves it to mQuests or closeOffer drops it, while addQuest puts it in mQuests
// directly. List lines carry their quest's place in mQuests plus one, so an erase has to be
// followed by rebuildList. mSelected is a plain pointer to a quest owned by mQuests and must be
// cleared when that quest goes. The quest data outlives a rebuild of the windows.
cQuestWindow& quests() { return kQuestWindow; }

// The row stays between 0 and mMaxScrollRow: at row 0 a step of -1 leaves 0. std::clamp needs an
// upper bound that isn't below 0.
void scroll(cTextWindow* window, int rows) {
  if (window) window->mScrollRow = std::clamp(window->mScrollRow + rows, 0, window->mMaxScrollRow);
}

void setHoverLine(cWindow* window, const wchar_t* text) {
  if (!window) return;
  window->mTooltipLines.clear();
  if (text) window->addTooltipLine(text, 0xFFFFFFFF, nullptr);
}

void hide(cWindow* window) {
  if (window) window->show(false, false);
}

void onAccept(cWindow*, intptr_t) { quests().acceptQuest(); }
void onReject(cWindow*, intptr_t) { quests().closeOffer(); }
void onOfferUp(cWindow*, intptr_t) { scroll(quests().mOfferText, -1); }
void onOfferDown(cWindow*, intptr_t) { scroll(quests().mOfferText, 1); }
void onListUp(cWindow*, intptr_t) { scroll(quests().mList, -1); }
void onListDown(cWindow*, intptr_t) { scroll(quests().mList, 1); }
void onDetailUp(cWindow*, intptr_t) { scroll(quests().mDetail, -1); }
void onDetailDown(cWindow*, intptr_t) { scroll(quests().mDetail, 1); }
void onListClick(cWindow*, intptr_t) {
  if (cTextWindow* list = quests().mList) quests().selectQuest(list->getLineAtCursor());
}
void onDelete(cWindow*, intptr_t) { quests().deleteQuest(); }
void onDeleteConfirmed(cWindow*, int) { quests().confirmDelete(); }
void onHelp(cWindow*, intptr_t) { kHelpWindow.openBook("Quests"); }
void onClose(cWindow*, intptr_t) { quests().toggle(); }

using enum eRowKind;
using enum eRowFont;
using enum eRowPicture;
using Q = cQuestWindow;

// clang-format off
constexpr cWindowRow kRows[] = {
    {.keep = keep<&Q::mOffer>, .kind = kFrame, .depth = 0, .rect = {centred(240), 128, 240, 240},
     .visible = false, .text = L"Görev al", .draggable = true},
    {.keep = keep<&Q::mOfferFrame>, .kind = kDescription, .rect = {16, 16, 208, 208}, .font = k12},
    // Texts come from the server: long lines wrap.
    {.keep = keep<&Q::mOfferText>, .kind = kTextWindow, .rect = {16, 16, 208, 208}, .clipText = true,
     .maxLines = 100},
    {.keep = keep<&Q::mAcceptButton>, .kind = kIconButton, .rect = {192, 224, 16, 16}, .piece = skin::kOkButton,
     .onClick = onAccept},
    {.keep = keep<&Q::mRejectButton>, .kind = kIconButton, .rect = {208, 224, 16, 16},
     .piece = skin::kCancelButton, .onClick = onReject},
    {.keep = keep<&Q::mOfferUpButton>, .kind = kIconButton, .rect = {16, 224, 16, 16}, .piece = skin::kScrollUp,
     .onClick = onOfferUp},
    {.keep = keep<&Q::mOfferDownButton>, .kind = kIconButton, .rect = {32, 224, 16, 16},
     .piece = skin::kScrollDown, .onClick = onOfferDown},

    {.keep = keep<&Q::mWindow>, .kind = kWindow, .depth = 0, .rect = {centred(230, -100), 128, 230, 409},
     .visible = false, .text = L"Görevler", .picture = kSecondSkin, .piece = skin::kQuestWindow,
     .textOffset = {16, 7}},
    {.keep = keep<&Q::mHelpButton>, .kind = kWindow, .rect = {189, 7, 16, 16}, .colour = 0u, .picture = kNone,
     .onClick = onHelp},
    {.keep = keep<&Q::mCloseButton>, .kind = kWindow, .rect = {207, 7, 16, 16}, .colour = 0u, .picture = kNone,
     .onClick = onClose},
    {.keep = keep<&Q::mListUpButton>, .kind = kWindow, .rect = {22, 137, 16, 16}, .colour = 0u,
     .picture = kNone, .onClick = onListUp},
    {.keep = keep<&Q::mListDownButton>, .kind = kWindow, .rect = {39, 137, 16, 16}, .colour = 0u,
     .picture = kNone, .onClick = onListDown},
    {.keep = keep<&Q::mDeleteButton>, .kind = kWindow, .rect = {182, 135, 21, 21}, .colour = 0u,
     .picture = kNone, .onClick = onDelete},
    {.keep = keep<&Q::mList>, .kind = kTextWindow, .rect = {16, 32, 198, 90}, .onClick = onListClick,
     .clipText = true, .maxLines = 100},
    {.keep = keep<&Q::mDetail>, .kind = kTextWindow, .rect = {16, 167, 198, 200}, .clipText = true,
     .maxLines = 100},
    {.keep = keep<&Q::mDetailUpButton>, .kind = kWindow, .rect = {21, 378, 16, 16}, .colour = 0u,
     .picture = kNone, .onClick = onDetailUp},
    {.keep = keep<&Q::mDetailDownButton>, .kind = kWindow, .rect = {39, 378, 16, 16}, .colour = 0u,
     .picture = kNone, .onClick = onDetailDown},
};
// clang-format on

constexpr cWindowTable kTable{"quest window", kRows};

std::vector<cTextBlock> blocksOf(const std::string& text, uint32_t colour) {
  std::vector<cTextBlock> blocks;
  for (const std::string& piece : splitQuestText(text)) {
    cTextBlock block;
    block.mColour = colour;
    block.setFont(kFontManager.mVerdana9);
    block.setText(piece);
    blocks.push_back(std::move(block));
  }
  return blocks;
}

std::unique_ptr<cQuest> questOf(const cQuestPayload& payload) {
  auto quest = std::make_unique<cQuest>();
  quest->mId = payload.mId;
  quest->mWord = payload.mWord;
  quest->mTitle = blocksOf(payload.mTitle, cQuestWindow::kTitleColour);
  quest->mObjectives = blocksOf(payload.mObjectives, cQuestWindow::kTextColour);
  quest->mDescription = blocksOf(payload.mDescription, cQuestWindow::kTextColour);
  return quest;
}

// One line of the window: the block's text, colour and font; the window's font when the block has none.
void addBlock(cTextWindow* window, const cTextBlock& block, intptr_t word = 0) {
  window->addText(block.mColour, false, toWide(block.mText));
  if (block.mFont) window->setLastLineFont(block.mFont);
  // addText has just put the line at the back. The word 0 marks a line that belongs to no quest,
  // which selectQuest ignores.
  window->mLines.back().mUserWord = word;
}

// The lines a text window keeps: it drops its oldest beyond them.
size_t keptLines(const cTextWindow& window) { return static_cast<size_t>(std::max(window.mMaxLines, 1)); }

// The quest's title lines from the first'th on, in white, each remembering its quest by place (index + 1).
void listTitles(cTextWindow* list, const cQuest& quest, size_t index, size_t first) {
  for (size_t line = first; line < quest.mTitle.size(); ++line) {
    // A copy, so the stored title keeps kTitleColour for showQuestText.
    cTextBlock white = quest.mTitle[line];
    white.mColour = cQuestWindow::kTextColour;
    addBlock(list, white, static_cast<intptr_t>(index + 1));
  }
}

void addHeading(cTextWindow* window, const wchar_t* heading) {
  window->addText(0, false, L" ");
  window->addText(cQuestWindow::kTitleColour, false, heading);
  window->setLastLineFont(kFontManager.mVerdana9);
  window->addText(0, false, L" ");
}

}  // namespace

std::vector<std::string> splitQuestText(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // For "a||b|" the separators at 1, 2 and 4 give "a", an empty piece that is skipped, and "b";
  // start 5 then finds only an empty rest. The end of the text closes a last piece that has no
  // separator.
  while (start <= text.size()) {
    size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

const cWindowTable& cQuestWindow::windowTable() { return kTable; }

void cQuestWindow::create() {
  for (cWindow* window : {mOffer, mWindow})
    if (window) kUIManager.removeWindow(window);
  buildWindows(kTable, *this);
  // Assigning to the scoped connection disconnects the earlier one, so after a second create a
  // move of the player still calls closeOffer once.
  mOfferClosesOnWalk = game_view::onPlayerMoves([this] { closeOffer(); });
  setHoverLine(mDeleteButton, L"Seçili görevi sil");
  // The fresh list and detail pane are filled again from mQuests and mSelected, which the removal
  // of the old windows left alone.
  rebuildList();
  if (mSelected) showQuestText(mDetail, *mSelected);
}

void cQuestWindow::parseQuest(const cQuestPayload& payload) { mPending = questOf(payload); }

void cQuestWindow::showOffer(const cQuestPayload& payload) {
  // The open offer goes first, so the new one keeps its buttons' hover lines.
  if (mPending) closeOffer();
  // Set again for each offer, because acceptQuest and closeOffer each clear the line of their own
  // button.
  setHoverLine(mAcceptButton, L"Görevi kabul et");
  setHoverLine(mRejectButton, L"Görevi reddet");
  parseQuest(payload);
  if (!mOfferText) return;
  showQuestText(mOfferText, *mPending);
  if (mOffer) {
    mOffer->show(true, false);
    kUIManager.bringToFront(mOffer);
  }
}

void cQuestWindow::addPendingQuest() {
  if (mPending) mQuests.push_back(std::move(mPending));
}

// Adding at the back shifts no quest, so the words in the lines already listed stay right and only
// the new title needs laying out.
void cQuestWindow::addQuest(const cQuestPayload& payload) {
  mQuests.push_back(questOf(payload));
  listNewestQuest();
}

// The list as rebuildList would leave it, without laying out again the lines it already holds: a run of
// added quests costs one pass over their titles.
void cQuestWindow::listNewestQuest() {
  if (!mList) return;
  // The list goes back to its plain colour, as after a rebuild; mSelected and the detail text are
  // left alone.
  for (cTextWindowLine& line : mList->mLines) line.mBlock.mColour = kTextColour;
  const cQuest& quest = *mQuests.back();
  const size_t room = keptLines(*mList), lines = quest.mTitle.size();
  listTitles(mList, quest, mQuests.size() - 1, lines > room ? lines - room : 0);
  mList->mScrollRow = mList->mMaxScrollRow;
}

void cQuestWindow::acceptQuest() {
  if (!mPending) return;
  hide(mOffer);
  setHoverLine(mAcceptButton, nullptr);
  // The id is read before addPendingQuest, which moves the quest out of mPending and leaves a null
  // pointer here.
  sendCommand(DI_CCMD_ACCEPTQUEST, cCommandBody().i32(mPending->mId));
  addPendingQuest();
  rebuildList();
}

// Also runs when the player moves with no offer open, so it can't assume that mPending holds a
// quest.
void cQuestWindow::closeOffer() {
  hide(mOffer);
  setHoverLine(mRejectButton, nullptr);
  mPending.reset();
}

// Only asks. The selection is read later, in confirmDelete: if removeQuest has cleared it while
// the question stood, an OK with nothing selected deletes nothing.
void cQuestWindow::deleteQuest() {
  game_view::showMessage(false, onDeleteConfirmed, 0, nullptr, 0,
                         L"Emin misiniz? (Otomatik gelen görevleri sildiğinizde sadece Mısır Çarşısındaki "
                         L"GB-Anı dan tekrar alabilirsiniz.)");
}

void cQuestWindow::confirmDelete() {
  const auto found = std::find_if(mQuests.begin(), mQuests.end(),
                                  [this](const auto& quest) { return quest.get() == mSelected; });
  if (!mSelected || found == mQuests.end()) return;
  // Must come before the erase, which destroys the quest that mSelected points to.
  sendCommand(DI_CCMD_DELETEQUEST, cCommandBody().i32(mSelected->mId));
  mQuests.erase(found);
  mSelected = nullptr;
  rebuildList();
  if (mDetail) mDetail->clear();
}

void cQuestWindow::removeQuest(int32_t id) {
  const auto found =
      std::find_if(mQuests.begin(), mQuests.end(), [id](const auto& quest) { return quest->mId == id; });
  if (found == mQuests.end()) return;
  // Later quests move up one place, so the words in the list are stale until rebuildList writes
  // them again: after quest 0 goes, a line with word 2 would lead one quest too far.
  mQuests.erase(found);
  // The detail window empties: nothing stays selected that the window no longer shows.
  mSelected = nullptr;
  rebuildList();
  if (mDetail) mDetail->clear();
}

void cQuestWindow::rebuildList() {
  if (!mList) return;
  mList->clear();
  // Only the newest titles the window keeps are laid out; the older ones it would drop at once.
  const size_t room = keptLines(*mList);
  // Walks back from the newest quest until the room is filled. With room 100 and titles of 60, 30
  // and 40 lines, oldest first, lines grows to 40, 70 and 130, and first ends at 0.
  size_t first = mQuests.size(), lines = 0;
  while (first > 0 && lines < room) lines += mQuests[--first]->mTitle.size();
  // Only the oldest quest taken can overshoot, as lines was still below room before it. In that
  // example it skips 130 - 100 = 30 of its 60 lines, which leaves 30 + 30 + 40 = 100.
  for (size_t i = first; i < mQuests.size(); ++i)
    listTitles(mList, *mQuests[i], i, i == first && lines > room ? lines - room : 0);
}

// Lines are compared by address, so the argument must be the list's own line: a copy would select
// the quest without colouring anything.
void cQuestWindow::selectQuest(const cTextWindowLine& line) {
  // The word must lie between 1 and mQuests.size(), so a click on a line without a quest keeps the
  // selection.
  if (!mList || line.mUserWord <= 0 || static_cast<size_t>(line.mUserWord) > mQuests.size()) return;
  for (cTextWindowLine& each : mList->mLines)
    each.mBlock.mColour = &each == &line ? kSelectedColour : kTextColour;
  // Word 1 is mQuests[0]. The pointer survives later additions, since the deque holds unique_ptrs
  // and the quests they own stay where they are.
  mSelected = mQuests[static_cast<size_t>(line.mUserWord) - 1].get();
  showQuestText(mDetail, *mSelected);
}

// Takes its window as an argument, so the offer dialog and the detail pane share one layout.
void cQuestWindow::showQuestText(cTextWindow* window, const cQuest& quest) {
  if (!window) return;
  window->clear();
  for (const cTextBlock& line : quest.mTitle) addBlock(window, line);
  addHeading(window, L"Yapman gerekenler");
  for (const cTextBlock& line : quest.mObjectives) addBlock(window, line);
  addHeading(window, L"Açıklama");
  for (const cTextBlock& line : quest.mDescription) addBlock(window, line);
  window->mScrollRow = 0;
}

void cQuestWindow::toggle() {
  if (!mWindow) return;
  mWindow->show(!mWindow->mVisible, false);
  if (mWindow->mVisible) kUIManager.bringToFront(mWindow);
}

void cQuestWindow::reset() {
  hide(mOffer);
  mPending.reset();
  mQuests.clear();
  // Its quest went with mQuests.clear(), so the pointer would dangle.
  mSelected = nullptr;
  if (mList) mList->clear();
  if (mDetail) mDetail->clear();
  if (mOfferText) mOfferText->clear();
}
