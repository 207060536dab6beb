// Scaffold: the chat, the help book and the item windows are built beside the character windows; until they
// are merged each link reports itself, chat lines go to the user interface's chat pane, and the item links
// answer as for a player who wears and carries nothing.
#include "gamewindows/character/window_links.h"

#include "core/platform.h"
#include "core/scaffold_trace.h"
#include "core/text.h"
#include "gamewindows/character/character_window.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

namespace {

// The chat's colours of its information and alert lines.
constexpr uint32_t kInformationColour = 0xFFFFFF00;
constexpr uint32_t kAlertColour = 0xFFFF0000;

}  // namespace

void addChatMessage(const std::wstring& text, int channel) {
  cScaffoldTrace::call("cChat::addMessage(" + std::to_string(channel) + ", " + toNarrow(text) + ")");
  kUIManager.log(channel == 9 ? kAlertColour : kInformationColour, text);
}

bool chatInputActive() { return false; }

void openHelpBook(const char* book) {
  cScaffoldTrace::call(std::string("cHelpWindow::openBook(") + book + ")");
}

// Connect: cItemManager::getWornWeapon(entity) and its record's mDamageLow ... mDurability.
bool findWornWeapon(const cEntity&, cWornWeapon&) { return false; }

// Connect: the entity's mWornItems, cItem::mDmgReduction and cItem::mDurability.
float wornArmourTotal(const cEntity&) { return 0.0f; }

// Connect: the first of the player's mBagItems in slots 13-36 with cItem::mObjectType, mUid, mPrefix1 and
// mPrefix2 of the key, then cItemManager::useItem.
bool useFirstPotion(const cPotionKey& potion) {
  cScaffoldTrace::call("cItemManager::useItem(" + std::to_string(potion.mClassUid) + ")");
  return false;
}

// Connect: cItemManager::buildTooltip of class 14001 with the prefixes, no product, object type "potion".
void describePotion(cWindow* window, int32_t, int32_t) {
  if (window) window->mTooltipLines.clear();
}

// Connect: cItemManager::showPotionCooldown.
void showPotionCooldown(cWindow* overlay) {
  if (overlay) overlay->show(false, false);
}

// Connect: cItemManager::mSplitDialogOpen.
bool splitDialogOpen() { return false; }

// Connect: cItemManager::rebuildWindows, whose inventory build builds the sheet.
void rebuildItemWindows() {
  cScaffoldTrace::call("cItemManager::rebuildWindows");
  kCharacterWindow.create();
}
