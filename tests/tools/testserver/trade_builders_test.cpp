// The scenario language's builders of the shop and the trade: 'trzt' with a shop's stock from the named
// lists or uids, a player's offer by cell, their errors, and the acceptance's integrity value that an expect
// checks, the same value the server's own picture of the offer gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/server_agreements.h"
#include "tools/testserver/builders.h"
#include "tools/testserver/client_commands.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/server_commands.h"

namespace {

// Parses one send line and returns the body of its first command as it would be sent.
std::vector<uint8_t> sentBody(const std::string& line) {
  std::vector<cStep> steps;
  std::string error;
  EXPECT_TRUE(parseScenario(line, steps, error)) << line << ": " << error;
  // A refused line has already been recorded as a failure; returning here keeps the code below
  // from reading a step that does not exist.
  if (steps.empty()) return {};
  std::vector<uint8_t> bytes = encodeCommand(steps[0].mCommands.front());
  // Drops the four bytes of the command code, so that what is left can be parsed as a body.
  return {bytes.begin() + 4, bytes.end()};
}

// Reads the encoded body back into a struct, so the tests check what a receiver would see and not
// the builder's own data.
servercmd::cTradeState tradeOf(const std::string& line) {
  const std::vector<uint8_t> body = sentBody(line);
  servercmd::cTradeState state;
  EXPECT_TRUE(parseBody(body.data(), body.size(), state)) << line;
  return state;
}

TEST(TradeBuilders, AShopCarriesItsStockListsAndUidsInOrder) {
  const servercmd::cTradeState shop = tradeOf("send 'trzt' shop partner=5301 stock=potions,1001");
  EXPECT_EQ(shop.partner, 5301u);
  EXPECT_EQ(shop.state, 1u);
  std::vector<int32_t> potions;
  ASSERT_TRUE(stockList("potions", potions));
  // The named list is expanded in place and the single uid adds one entry: n potions give n + 1
  // items, with 1001 last.
  ASSERT_EQ(shop.items.size(), potions.size() + 1);
  EXPECT_EQ(shop.items.front().classUid, potions.front());
  EXPECT_EQ(shop.items.back().classUid, 1001);
  std::vector<int32_t> all;
  ASSERT_TRUE(stockList("all", all));
  EXPECT_EQ(tradeOf("send 'trzt' shop partner=1").items.size(), all.size()) << "every list by default";
}

// Entries count cells from 0, and an empty entry leaves its cell free. In "6002x3,2004,,1105" cell
// 2 stays empty, so three items are sent and the third has slot 3, not 2.
TEST(TradeBuilders, AnOfferPutsEachEntryInItsCell) {
  const servercmd::cTradeState offer = tradeOf("send 'trzt' offer partner=6001 items=6002x3,2004,,1105");
  EXPECT_EQ(offer.state, 2u);
  ASSERT_EQ(offer.items.size(), 3u);
  EXPECT_EQ((std::vector<int32_t>{offer.items[0].classUid, offer.items[0].slot, offer.items[0].count}),
            (std::vector<int32_t>{6002, 0, 3}));
  EXPECT_EQ((std::vector<int32_t>{offer.items[2].classUid, offer.items[2].slot, offer.items[2].suid}),
            (std::vector<int32_t>{1105, 3, 80003}));
  EXPECT_TRUE(tradeOf("send 'trzt' offer partner=6001 state=1").items.empty());
}

TEST(TradeBuilders, WrongBuildersAreRefused) {
  // Four refusals: an unknown list, seven entries where an offer has six cells, a count of zero,
  // and a uid that is not a number.
  for (const char* line :
       {"send 'trzt' shop partner=1 stock=swords", "send 'trzt' offer partner=1 items=1,2,3,4,5,6,7",
        "send 'trzt' offer partner=1 items=6002x0", "send 'trzt' offer partner=1 items=abc"}) {
    std::vector<cStep> steps;
    std::string error;
    EXPECT_FALSE(parseScenario(line, steps, error)) << line;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
}

TEST(TradeBuilders, TheAcceptanceIsCheckedAgainstTheServersPictureOfTheOffer) {
  const servercmd::cTradeState offer = tradeOf("send 'trzt' offer partner=6001 items=6002x3,2004,,1105,3104");
  const uint32_t expected = expectedTradeIntegrity(offer, 125000);
  // One uid a cell, with 0 for the empty cells 2 and 5. The count in 6002x3 has no place in this
  // array.
  const int32_t uids[6] = {6002, 2004, 0, 1105, 3104, 0};
  EXPECT_EQ(expected, agreement::tradeIntegrity(125000, uids));
  std::vector<cStep> steps;
  std::string error;
  ASSERT_TRUE(parseScenario(
      "expect 'treq' partner=6001 integrity=(integrity(125000, 6002, 2004, 0, 1105, 3104, 0))", steps, error))
      << error;
  // The second value is off by one, to show that the expect refuses a wrong integrity value and
  // does not merely accept any.
  for (uint32_t sent : {expected, expected + 1}) {
    clientcmd::cTradeAccept accept;
    accept.partner = 6001;
    accept.integrity = sent;
    const std::vector<uint8_t> payload = bodyOf(accept);
    std::string why;
    EXPECT_EQ(matchNamedFields(steps[0].mCommands.front(), payload, cNoScope(), why), sent == expected)
        << why;
  }
}

}  // namespace
