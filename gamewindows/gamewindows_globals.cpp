// Every global object of the game windows, defined here in one file; its place in the construction order is
// its mark (core/construction_order.h); and the game windows' part in the reset of the globals.
#include "gamewindows/gamewindows_globals.h"
#include "core/construction_order.h"
#include "core/global_reset.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/character/quickbar.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/character/status_icons.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/game_view.h"
#include "gamewindows/items/bank_window.h"
#include "gamewindows/items/crafting_window.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/loot_window.h"
#include "gamewindows/items/shop_window.h"
#include "gamewindows/items/trade_window.h"

// Defines the game windows' global objects and lists the same objects for the reset of the
// globals. Each definition carries a mark that sets its place in the construction order, so the
// order of the lines here is not what a reader should rely on. The table further down names each
// object once more, and gameWindowsRenewals hands that table to the reset.
cCharacterWindow kCharacterWindow CONSTRUCTED_AS(kCharacterWindow);
cChat kChat CONSTRUCTED_AS(kChat);
cHelpWindow kHelpWindow CONSTRUCTED_AS(kHelpWindow);
cItemDatabase kItemDatabase CONSTRUCTED_AS(kItemDatabase);
cItemManager kItemManager CONSTRUCTED_AS(kItemManager);
cInventoryWindow kInventoryWindow CONSTRUCTED_AS(kInventoryWindow);
cBankWindow kBankWindow CONSTRUCTED_AS(kBankWindow);
cLootWindow kLootWindow CONSTRUCTED_AS(kLootWindow);
cCraftingWindow kCraftingWindow CONSTRUCTED_AS(kCraftingWindow);
cShopWindow kShopWindow CONSTRUCTED_AS(kShopWindow);
cTradeWindow kTradeWindow CONSTRUCTED_AS(kTradeWindow);
cQuestWindow kQuestWindow CONSTRUCTED_AS(kQuestWindow);
cQuickBar kQuickBar CONSTRUCTED_AS(kQuickBar);
cSkillWindow kSkillWindow CONSTRUCTED_AS(kSkillWindow);
// Its pointers all start null, so the game_view functions give their neutral answers until the
// program fills it in.
cGameWindowsGameView kGameWindowsGameView CONSTRUCTED_AS(kGameWindowsGameView);

namespace {

// A global added above needs an entry here too, or a reset would leave it with its old state. The
// view is in the list as well, which is why its pointers have to be installed again after a reset.
constexpr cRenewal kRenewals[] = {
    RENEW(kCharacterWindow), RENEW(kChat),        RENEW(kHelpWindow),
    RENEW(kItemDatabase),    RENEW(kItemManager), RENEW(kInventoryWindow),
    RENEW(kBankWindow),      RENEW(kLootWindow),  RENEW(kCraftingWindow),
    RENEW(kShopWindow),      RENEW(kTradeWindow), RENEW(kQuestWindow),
    RENEW(kQuickBar),        RENEW(kSkillWindow), RENEW(kGameWindowsGameView),
};

}  // namespace

cRenewals gameWindowsRenewals() { return kRenewals; }
