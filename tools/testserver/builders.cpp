#include "tools/testserver/builders.h"

#include "net/server_agreements.h"

namespace {

void u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(value >> (8 * k)));
}

void countedText(std::vector<uint8_t>& out, const std::vector<uint8_t>& text) {
  u32(out, uint32_t(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::vector<uint8_t> questBody(int32_t id, int32_t word, const std::vector<uint8_t>& title,
                               const std::vector<uint8_t>& objectives,
                               const std::vector<uint8_t>& description) {
  std::vector<uint8_t> body;
  u32(body, uint32_t(id));
  u32(body, uint32_t(word));
  countedText(body, title);
  countedText(body, objectives);
  countedText(body, description);
  return body;
}

uint32_t expectedTradeIntegrity(const servercmd::cTradeState& offer, int32_t offeredMoney) {
  int32_t uids[agreement::kTradeOfferCells] = {};
  for (const servercmd::cTradeItemRecord& record : offer.items)
    if (record.slot >= 0 && record.slot < agreement::kTradeOfferCells) uids[record.slot] = record.classUid;
  return agreement::tradeIntegrity(offeredMoney, uids);
}

namespace {

// The sample database's classes ("tools/data/kinds/item_classes.cpp"); a test holds the two together.
const std::vector<int32_t> kWeapons = {1001, 1002, 1003, 1004, 1005, 1006, 1101, 1102, 1103, 1104,
                                       1105, 1201, 1202, 1203, 1204, 1301, 1302, 1303, 1304};
const std::vector<int32_t> kArmour = {2001, 2002, 2003, 2004, 2101, 2102, 2103, 2104, 2105, 2106, 2201,
                                      2202, 2203, 2301, 2302, 2303, 2401, 2402, 2403, 2501, 2502, 2503};
const std::vector<int32_t> kPotions = {6001, 6002, 6003, 6004, 6005, 6011, 6012, 6013,
                                       6014, 6015, 6021, 6022, 6023, 6031, 6101, 6102};
const std::vector<int32_t> kGoods = {3101, 3102, 3103, 3104, 3301, 3302, 3303, 3401, 3451, 7001,
                                     7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009, 7010, 7011,
                                     7012, 8001, 8002, 8003, 8004, 8005, 8006, 8007, 8101};

}  // namespace

bool stockList(const std::string& name, std::vector<int32_t>& uids) {
  const std::pair<const char*, const std::vector<int32_t>*> lists[] = {
      {"weapons", &kWeapons}, {"armour", &kArmour}, {"potions", &kPotions}, {"goods", &kGoods}};
  bool found = false;
  for (const auto& [listName, list] : lists)
    if (name == listName || name == "all") {
      uids.insert(uids.end(), list->begin(), list->end());
      found = true;
    }
  return found;
}

std::vector<uint8_t> shopBody(uint32_t partner, const std::vector<int32_t>& stock) {
  servercmd::cTradeState state;
  state.partner = partner;
  state.state = 1;
  for (int32_t uid : stock) {
    servercmd::cTradeItemRecord record;
    record.classUid = uid;
    record.count = 1;
    record.durability = 1000;
    state.items.push_back(record);
  }
  return bodyOf(state);
}

servercmd::cTradeState offerState(uint32_t partner, uint32_t state, const std::vector<cOfferCell>& cells) {
  servercmd::cTradeState offer;
  offer.partner = partner;
  offer.state = state;
  for (size_t cell = 0; cell < cells.size(); ++cell) {
    if (cells[cell].classUid == 0) continue;
    servercmd::cTradeItemRecord record;
    record.classUid = cells[cell].classUid;
    record.suid = int32_t(80000 + cell);
    record.slot = int32_t(cell);
    record.count = cells[cell].count;
    record.durability = 1000;
    offer.items.push_back(record);
  }
  return offer;
}
