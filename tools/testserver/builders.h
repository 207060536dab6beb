// Bodies of the server's commands built from their fields, for the scenario language and the tests; written
// from the protocol's field lists, apart from the client's handlers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/server_commands.h"

// 'iufq' (a quest offer) and 'adqo' (a quest added): the quest id, the second word, then the title, the
// objectives and the description, each as its byte count (u32) and its Windows-1254 bytes.
std::vector<uint8_t> questBody(int32_t id, int32_t word, const std::vector<uint8_t>& title,
                               const std::vector<uint8_t>& objectives,
                               const std::vector<uint8_t>& description);

// The integrity value the server holds an acceptance ('treq') against: its own picture of what the
// accepting player was shown, the offer it sent ('trzt' state 2: the class uid by each record's cell 0-5,
// the last record of a cell counting) and the money it sent ('trom').
uint32_t expectedTradeIntegrity(const servercmd::cTradeState& offer, int32_t offeredMoney);

// The shop's stock lists of the sample item database by name: "weapons", "armour", "potions" and "goods"
// (rings, pendants, materials, recipes), each with prices in money, clan money and Akçe; "all" is every
// list. False for another name.
bool stockList(const std::string& name, std::vector<int32_t>& uids);
// 'trzt' state 1 of an NPC shop: one record per stock class (the client reads only the class uid).
std::vector<uint8_t> shopBody(uint32_t partner, const std::vector<int32_t>& stock);
// 'trzt' of a player's offer: the classes by offer cell (0: an empty cell), with their counts; each record
// gets the suid 80000 + its cell.
struct cOfferCell {
  int32_t classUid = 0;
  int32_t count = 1;
};
servercmd::cTradeState offerState(uint32_t partner, uint32_t state, const std::vector<cOfferCell>& cells);
// An item of the lists below, written "UID:TYPE[:COUNT[:PREFIX1[:PREFIX2]]]": the class uid, its object-type
// keyword (the record carries the keyword's CRC-32; a potion's record is marked useable), the count (1)
// and the prefixes (0). "-" is an empty place.
struct cBuiltItem {
  int32_t classUid = 0;  // 0: an empty place
  uint32_t typeHash = 0;
  int32_t count = 1;
  int32_t prefix1 = 0;
  int32_t prefix2 = 0;
  int32_t useable = 0;
};
// The comma-separated list; false with the reason for a piece that is not an item or an unknown keyword.
bool parseBuiltItems(const std::string& text, std::vector<cBuiltItem>& out, std::string& error);

// 'tbds' (a loot list): the source, then nine 36-byte records, the items in order (at most nine) with suids
// from firstSuid on, the other places empty.
std::vector<uint8_t> lootListBody(uint32_t source, int32_t firstSuid, const std::vector<cBuiltItem>& items);

// 'crjt' (the player's recipes): the character, the count, then each recipe's kind, prefixes and product.
std::vector<uint8_t> recipesBody(uint32_t character, const std::vector<std::array<int32_t, 4>>& recipes);
// The list written "KIND:PREFIX1:PREFIX2:PRODUCT,...".
bool parseRecipes(const std::string& text, std::vector<std::array<int32_t, 4>>& out, std::string& error);

// 'piok' and 'gadi' (an item added), one 40-byte record per item of the list, in slots from firstSlot on
// and with suids from firstSuid on (a bag or a bank filled in one frame); empty places keep their slot.
std::vector<std::vector<uint8_t>> itemAddBodies(int32_t firstSlot, int32_t firstSuid,
                                                const std::vector<cBuiltItem>& items);
