// Bodies of the server's commands built from their fields, for the scenario language and the tests; written
// from the command catalogue, apart from the client's handlers.
#pragma once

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
