// The crafting window "Üretim" from its table: the recipes of one craft kind at a time, coloured by whether
// the bag holds their materials, the selected recipe's product described in the list's hover lines, and
// crafting or forgetting the selection.
#include "gamewindows/items/crafting_window.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <map>
#include <memory>
#include <string>

#include "core/text.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/game_view.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/neighbours.h"
#include "graphics/font_manager.h"
#include "net/client_commands.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "ui/input_manager.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/ui_sounds.h"
#include "ui/window_table.h"
#include "ui/windows/text_window.h"

namespace {

using M = cCraftingWindow;
using enum eRowKind;
using enum eRowPicture;

// Colours are written alpha first. In the list kSelected wins over the other two states, and
// kMissing also colours the log lines that say nothing is selected.
constexpr uint32_t kSelected = 0xFFFFFF00;
constexpr uint32_t kMakeable = 0xFFFFFFFF;
constexpr uint32_t kMissing = 0xFFFF7777;
constexpr uint32_t kWhite = 0xFFFFFFFF;

void onHelp(cWindow*, intptr_t) { kHelpWindow.openBook("Craft"); }
void onClose(cWindow*, intptr_t) {
  if (kCraftingWindow.mCraftWindow) kCraftingWindow.mCraftWindow->show(false, false);
}
void onPrevKind(cWindow*, intptr_t) { kCraftingWindow.onPrevKind(); }
void onNextKind(cWindow*, intptr_t) { kCraftingWindow.onNextKind(); }
void scroll(int rows) {
  // The inner std::max keeps the upper bound from falling below 0, because std::clamp needs its
  // low bound not above its high one. At row 0 a scroll of -1 stays at 0.
  if (cTextWindow* list = kCraftingWindow.mRecipeList)
    list->mScrollRow = std::clamp(list->mScrollRow + rows, 0, std::max(0, list->mMaxScrollRow));
}
void onScrollUp(cWindow*, intptr_t) { scroll(-1); }
void onScrollDown(cWindow*, intptr_t) { scroll(1); }
void onForget(cWindow*, intptr_t) { kCraftingWindow.onForgetRecipe(); }
void onCraft(cWindow*, intptr_t) { kCraftingWindow.onCraft(); }
void onForgetOk(cWindow*, int) { kCraftingWindow.onForgetConfirmed(); }
void onListClick(cWindow*, intptr_t) {
  cTextWindow* list = kCraftingWindow.mRecipeList;
  if (!list) return;
  // A click beside the text yields a reference to the list's own mEmptyLine, so comparing
  // addresses, not contents, tells such a click from one on a recipe.
  const cTextWindowLine& line = list->getLineAtCursor();
  if (&line == &list->mEmptyLine) return;
  // mUserWord is the recipe's index in the whole list of its kind, stored by refreshRecipeList. It
  // is not the line number: with 120 recipes and 100 lines kept, the first line carries 20.
  kCraftingWindow.onRecipeClick(static_cast<int>(line.mUserWord));
}

// clang-format off
constexpr cWindowRow kRows[] = {
    {.keep = keep<&M::mCraftWindow>, .kind = kWindow, .depth = 0, .rect = {fromEnd(385), 60, 225, 347},
     .visible = false, .text = L"Üretim", .colour = kWhite, .textColour = kWhite, .picture = kSecondSkin,
     .piece = skin::kCraftWindow, .textOffset = {12, 7}},
    {.keep = keep<&M::mCraftHelpButton>, .kind = kWindow, .rect = {189, 7, 16, 16}, .colour = 0u,
     .picture = kNone, .onClick = onHelp},
    {.keep = keep<&M::mCraftCloseButton>, .kind = kWindow, .rect = {206, 7, 16, 16}, .colour = 0u,
     .picture = kNone, .onClick = onClose},
    {.keep = keep<&M::mCraftPrevKind>, .kind = kWindow, .rect = {17, 31, 16, 16}, .colour = 0u,
     .picture = kNone, .onClick = onPrevKind},
    {.keep = keep<&M::mCraftNextKind>, .kind = kWindow, .rect = {35, 31, 16, 16}, .colour = 0u,
     .picture = kNone, .onClick = onNextKind},
    {.keep = keep<&M::mCraftScrollUp>, .kind = kWindow, .rect = {17, 312, 16, 16}, .colour = 0u,
     .picture = kNone, .onClick = onScrollUp},
    {.keep = keep<&M::mCraftScrollDown>, .kind = kWindow, .rect = {35, 312, 16, 16}, .colour = 0u,
     .picture = kNone, .onClick = onScrollDown},
    {.keep = keep<&M::mForgetButton>, .kind = kWindow, .rect = {147, 314, 21, 21}, .colour = 0u,
     .picture = kNone, .onClick = onForget},
    {.keep = keep<&M::mCraftButton>, .kind = kWindow, .rect = {186, 314, 21, 21}, .colour = 0u,
     .picture = kNone, .onClick = onCraft},
    {.keep = keep<&M::mRecipeList>, .kind = kTextWindow, .rect = {18, 64, 193, 243}, .font = eRowFont::k9,
     .onClick = onListClick, .clipText = true, .maxLines = 100},
    {.keep = keep<&M::mRecipeTitle>, .kind = kTextWindow, .rect = {52, 31, 80, 16}, .textColour = kWhite,
     .clipText = true, .maxLines = 1},
};
// clang-format on

constexpr cWindowTable kTable{"crafting", kRows};

std::wstring nameOf(const std::string& narrow) { return toWide(narrow) + L" "; }

}  // namespace

const cWindowTable& cCraftingWindow::craftWindowTable() { return kTable; }

// Both the kind and the index are checked, so callers may pass any number and must test for null.
// The pointer leads into mRecipeLists and goes stale as soon as setRecipes fills the lists again.
const cRecipe* cCraftingWindow::shownRecipe(int index) const {
  if (mCurrentRecipeList < 0 || mCurrentRecipeList >= kCraftKindCount) return nullptr;
  const std::vector<cRecipe>& list = mRecipeLists[mCurrentRecipeList];
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<size_t>(index)];
}

// The kind shown survives the replacement; only the selection is fitted to the new list and the
// scroll row reset.
void cCraftingWindow::setRecipes(const std::vector<cRecipe>& recipes) {
  for (std::vector<cRecipe>& list : mRecipeLists) list.clear();
  for (const cRecipe& recipe : recipes)
    if (recipe.kind >= 0 && recipe.kind < kCraftKindCount) mRecipeLists[recipe.kind].push_back(recipe);
  // A shorter list must not leave the selection outside it, which would lock the window.
  const auto shown = static_cast<int32_t>(mRecipeLists[mCurrentRecipeList].size());
  // With selection 7 and three recipes left this gives 2. With an empty list the bound is max(0,
  // -1) = 0, so the selection becomes 0 and shownRecipe answers null for it.
  mSelectedRecipe = std::clamp(mSelectedRecipe, 0, std::max(0, shown - 1));
  // createCraftWindow writes the title and the list itself, so both branches end with the same two
  // steps done once.
  if (!mCraftWindow) {
    createCraftWindow();
  } else {
    showRecipeTitle();
    refreshRecipeList();
  }
  // This comes last because createCraftWindow leaves the scroll row at 1000.
  if (mRecipeList) mRecipeList->mScrollRow = 0;
}

// buildWindows fills the members named by the table's keep entries, so the tooltips, title and
// list can only be written after it.
void cCraftingWindow::createCraftWindow() {
  buildWindows(kTable, *this);
  if (mForgetButton) mForgetButton->addTooltipLine(L"Seçili reçeteyi hafızamdan sil", kWhite, nullptr);
  if (mCraftButton) mCraftButton->addTooltipLine(L"Seçili reçetedekini üret", kWhite, nullptr);
  showRecipeTitle();
  refreshRecipeList();
  if (mRecipeList) mRecipeList->mScrollRow = 1000;
}

// Clears the list's hover lines as well as rewriting the title. A caller therefore has to follow
// with refreshRecipeList or previewRecipe, which describe the selection again.
void cCraftingWindow::showRecipeTitle() {
  if (mRecipeList) mRecipeList->mTooltipLines.clear();
  if (!mRecipeTitle) return;
  const cEntity* player = game_view::player();
  // Without a player the level reads 0. The format prints no decimals and rounds, so a level of
  // 12.6 appears as (13).
  const float level = player ? player->mCraftLevels[mCurrentRecipeList] : 0.0f;
  wchar_t title[64];
  std::swprintf(title, 64, L"%ls (%0.f)", toWide(kCraftNames[mCurrentRecipeList]).c_str(), level);
  mRecipeTitle->clear();
  mRecipeTitle->addText(kWhite, true, title);
}

// Writes every line again, since a change of selection, kind or recipes can alter any line's
// colour. The callers here set mScrollRow afterwards, because the list is emptied and refilled.
void cCraftingWindow::refreshRecipeList() {
  if (!mRecipeList) return;
  mRecipeList->clear();
  const std::vector<cRecipe>& list = mRecipeLists[mCurrentRecipeList];
  // The window keeps its last mMaxLines lines: the earlier ones would be laid out only to be dropped.
  const size_t kept = static_cast<size_t>(std::max(mRecipeList->mMaxLines, 1));
  // With 120 recipes and 100 lines the loop starts at 20, with 60 recipes at 0. The size is
  // compared first because the unsigned subtraction would otherwise wrap to a huge start.
  for (size_t i = list.size() > kept ? list.size() - kept : 0; i < list.size(); ++i) {
    const cRecipe& recipe = list[i];
    // The text is built in the order first prefix, second prefix, product. An id the database
    // doesn't know adds nothing, and each name brings its own trailing space as separator.
    std::wstring text;
    if (const cItemPrefix* p = kItemDatabase.knownPrefix(recipe.prefix1)) text += nameOf(p->mName);
    if (const cItemPrefix* p = kItemDatabase.knownPrefix(recipe.prefix2)) text += nameOf(p->mName);
    // A product of 0 means the recipe has prefixes only. The pointer stays null then, and also
    // when the class is not found, and hasMaterials skips the product's components in both cases.
    const cItem* product = recipe.product != 0 ? kItemDatabase.findClass(recipe.product) : nullptr;
    if (product) text += nameOf(product->mName);
    // The selection is tested first, so the selected line is yellow whether or not the materials
    // are there, and the bag is not searched for it.
    const uint32_t colour = static_cast<int32_t>(i) == mSelectedRecipe ? kSelected
                            : hasMaterials(recipe.prefix1, recipe.prefix2, recipe.product != 0, product)
                                ? kMakeable
                                : kMissing;
    mRecipeList->addText(colour, false, text);
    // The line just added is the last one, so its index must be stored before the next addText.
    // onListClick reads it back.
    mRecipeList->mLines.back().mUserWord = static_cast<intptr_t>(i);
  }
  previewRecipe();
}

// The hover lines are emptied before the checks, so an empty list or a missing template leaves no
// description of an earlier selection behind.
void cCraftingWindow::previewRecipe() {
  if (!mRecipeList) return;
  mRecipeList->mTooltipLines.clear();
  const cRecipe* recipe = shownRecipe(mSelectedRecipe);
  const cItem* recipeTemplate = kItemDatabase.findClass(kRecipeTemplateUid);
  if (!recipe || !recipeTemplate) return;
  // A copy of the template carries the recipe, so the class record itself is never changed.
  std::unique_ptr<cItem> shown(kItemDatabase.createItem(
      recipeTemplate, 0, 0, 1, recipe->prefix1, recipe->prefix2, recipe->product, recipeTemplate->mUseable,
      kItemDatabase.objectTypeHash(OBJECT_RECIPE), recipeTemplate->mDurability));
  // The tooltip is built from the temporary item, which the unique_ptr deletes when this method
  // returns.
  kItemManager.buildTooltip(mRecipeList, shown.get(), true, nullptr);
}

// Adds up the needs of both prefixes and the product by uid before looking in the bag. If a prefix
// takes 3 of a material and the product 2 of the same, the bag must hold 5; checking each part
// alone would accept 3.
bool cCraftingWindow::hasMaterials(int32_t prefix1, int32_t prefix2, bool includeProduct,
                                   const cItem* productClass) const {
  std::map<int32_t, int64_t> needed;
  const auto collect = [&needed](const std::vector<int32_t>& components,
                                 const std::vector<int32_t>& amounts) {
    // Components and amounts are paired by index. Lists of different length can't be paired, and
    // the whole recipe then counts as not makeable.
    if (components.size() != amounts.size()) return false;
    for (size_t i = 0; i < components.size(); ++i) needed[components[i]] += amounts[i];
    return true;
  };
  for (const int32_t id : {prefix1, prefix2})
    if (const cItemPrefix* prefix = kItemDatabase.knownPrefix(id))
      if (!collect(prefix->mComponents, prefix->mAmounts)) return false;
  if (includeProduct && productClass && !collect(productClass->mComponents, productClass->mAmounts))
    return false;
  const cEntity* player = game_view::player();
  // Stacks of one uid in several bag cells add up, so 20 and 15 cover a need of 30, while items in
  // slots outside the bag don't count. Without a player every positive need fails, but a recipe
  // that needs nothing still passes.
  for (const auto& [uid, amount] : needed) {
    int64_t have = 0;
    if (player)
      for (const cItem* item : player->mBagItems)
        if (item && item->mUid == uid && item->mSlot >= SLOT_BAG_FIRST && item->mSlot <= SLOT_BAG_LAST)
          have += item->mCount;
    if (have < amount) return false;
  }
  return true;
}

// The bag is searched again at the click, since it may have changed after the list was coloured.
// Nothing is taken from the bag here; only the two prefixes and the product are sent.
void cCraftingWindow::onCraft() {
  const cRecipe* recipe = shownRecipe(mSelectedRecipe);
  if (!recipe) return kUIManager.log(kMissing, L"Üretebileceğiniz birşey seçili değil.");
  const cItem* product = recipe->product != 0 ? kItemDatabase.findClass(recipe->product) : nullptr;
  if (!hasMaterials(recipe->prefix1, recipe->prefix2, recipe->product != 0, product)) {
    itemMessage(kChatAlert, L"Çantanızda bu üretim için yeterli materyal yok!");
    itemMessage(kChatInformation, L"Çantanızda bu üretim için yeterli materyal yok!");
    return;
  }
  sendWords(DI_CCMD_CRAFTITEM, {recipe->prefix1, recipe->prefix2, recipe->product});
}

void cCraftingWindow::onForgetRecipe() {
  const cRecipe* recipe = shownRecipe(mSelectedRecipe);
  if (!recipe) return kUIManager.log(kMissing, L"Silinmek üzere birşey seçili değil.");
  // A copy is kept, not the pointer or the index: setRecipes may replace the lists while the
  // question is open, which would leave the pointer dangling and the index on another recipe.
  mForgetAsked = *recipe;
  game_view::showMessage(false, onForgetOk, 0, nullptr, 0,
                         L"Bu üretim reçetesi hafızanızdan kalıcı olarak silinecektir. Emin misiniz?");
}

void cCraftingWindow::onForgetConfirmed() {
  // The recipe the player was asked about, while the player still knows it.
  const cRecipe asked = mForgetAsked;
  // The kind is checked before it indexes mRecipeLists.
  if (asked.kind < 0 || asked.kind >= kCraftKindCount) return;
  // The search uses the kind of the recipe asked about, not the kind shown, because the player can
  // turn to another kind before answering.
  const std::vector<cRecipe>& list = mRecipeLists[asked.kind];
  if (std::find(list.begin(), list.end(), asked) == list.end()) return;
  // The local list is not touched; the recipe's line stays until setRecipes delivers new lists.
  sendWords(DI_CCMD_DELETERECIPE, {asked.prefix1, asked.prefix2, asked.product});
}

// An index outside the shown list changes nothing. The clicked pointer stays valid through the
// refresh, which rewrites the window's lines but not mRecipeLists.
void cCraftingWindow::onRecipeClick(int index) {
  const cRecipe* clicked = shownRecipe(index);
  if (!clicked || !mRecipeList) return;
  mSelectedRecipe = index;
  // The row is saved because the refresh empties the list, and put back so the clicked line stays
  // where the player sees it.
  const int scrollRow = mRecipeList->mScrollRow;
  refreshRecipeList();
  mRecipeList->mScrollRow = scrollRow;
  // The link names the line clicked, as the player meant.
  if (kInputManager.controlHeld())
    kItemManager.sendItemLink(kRecipeTemplateUid, clicked->prefix1, clicked->prefix2, clicked->product);
}

void cCraftingWindow::onPrevKind() {
  // Adding the count first keeps the value from going negative: with six kinds, 0 becomes (0 + 6 -
  // 1) % 6 = 5, whereas -1 % 6 would be -1 and index outside the lists.
  mCurrentRecipeList = (mCurrentRecipeList + kCraftKindCount - 1) % kCraftKindCount;
  showRecipeTitle();
  // The selection must be reset before the refresh, which colours the selected line and describes
  // it in the hover lines.
  mSelectedRecipe = 0;
  refreshRecipeList();
  if (mRecipeList) mRecipeList->mScrollRow = 0;
}

void cCraftingWindow::onNextKind() {
  // Wraps from the last kind to the first: with six kinds, 5 becomes 6 % 6 = 0.
  mCurrentRecipeList = (mCurrentRecipeList + 1) % kCraftKindCount;
  showRecipeTitle();
  mSelectedRecipe = 0;
  refreshRecipeList();
  if (mRecipeList) mRecipeList->mScrollRow = 0;
}

void cCraftingWindow::toggleCraftWindow() {
  if (!mCraftWindow) return;
  // The sound is picked before show flips mVisible, so a visible window gets the closing sound.
  playUISound(mCraftWindow->mVisible ? kUIManager.mSoundWindowClose : kUIManager.mSoundWindowOpen);
  mCraftWindow->show(!mCraftWindow->mVisible, false);
  if (!mCraftWindow->mVisible) return;
  kUIManager.bringToFront(mCraftWindow);
  // The craft levels may have changed since the title was written; the hover lines stay the selection's.
  showRecipeTitle();
  // Needed after showRecipeTitle, which has just emptied the hover lines.
  previewRecipe();
}
