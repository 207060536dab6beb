// The crafting window: the player's recipes in six lists by craft kind, one kind shown at a time, coloured
// by whether the bag holds their materials; the selected recipe's product described in the list's hover
// lines, and crafting or forgetting the selection. One global object, kCraftingWindow. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "gamewindows/items/item.h"
#include "gamewindows/items/item_records.h"

class cTextWindow;
class cWindow;
struct cWindowTable;

class cCraftingWindow {
 public:
  static const cWindowTable& craftWindowTable();
  // Replaces the six lists (records of another kind are left out), builds the window the first time or
  // writes the list again, and scrolls it to the top.
  void setRecipes(const std::vector<cRecipe>& recipes);
  void createCraftWindow();
  void refreshRecipeList();
  void showRecipeTitle();
  bool hasMaterials(int32_t prefix1, int32_t prefix2, bool includeProduct, const cItem* productClass) const;
  void onCraft();
  void onForgetRecipe();
  void onForgetConfirmed();
  void onRecipeClick(int index);
  void onPrevKind();
  void onNextKind();
  void toggleCraftWindow();

  std::vector<cRecipe> mRecipeLists[kCraftKindCount];
  int32_t mCurrentRecipeList = 0;  // the kind shown
  int32_t mSelectedRecipe = 0;
  cWindow* mCraftWindow = nullptr;
  cWindow* mCraftHelpButton = nullptr;
  cWindow* mCraftCloseButton = nullptr;
  cWindow* mCraftPrevKind = nullptr;
  cWindow* mCraftNextKind = nullptr;
  cWindow* mCraftScrollUp = nullptr;
  cWindow* mCraftScrollDown = nullptr;
  cWindow* mForgetButton = nullptr;
  cWindow* mCraftButton = nullptr;
  cTextWindow* mRecipeList = nullptr;
  cTextWindow* mRecipeTitle = nullptr;

 private:
  // The selected recipe's product described in the list's hover lines.
  void previewRecipe();
  // The shown list's recipe at the index, or null.
  const cRecipe* shownRecipe(int index) const;
  // The recipe the forget question asks about.
  cRecipe mForgetAsked{};
};

extern cCraftingWindow kCraftingWindow;
