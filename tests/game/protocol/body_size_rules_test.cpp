// Every body-size rule over exact, longer and every truncated body. Truncations are copied into buffers of
// exactly their size, so the sanitizer build catches a rule that reads past what it was given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/protocol/body_size_rules.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a body by appending. Each call returns the object itself, so calls chain even on a
// temporary, whose mBytes is then copied into the case.
struct cBody {
  Bytes mBytes;
  cBody& u8(uint8_t v) {
    mBytes.push_back(v);
    return *this;
  }
  // Low byte first: 0x1234 is appended as 34 12, and u32 keeps the same order by sending its low
  // half first.
  cBody& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  cBody& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
  // With nul set, one byte more is copied, the literal's own terminator.
  cBody& text(const char* s, bool nul = false) {
    mBytes.insert(mBytes.end(), s, s + std::strlen(s) + (nul ? 1 : 0));
    return *this;
  }
  cBody& zeros(size_t n) {
    mBytes.resize(mBytes.size() + n, 0);
    return *this;
  }
  // Pads with zeros up to offset.
  cBody& at(size_t offset) {
    // An offset already passed changes nothing; the body is never cut back.
    if (mBytes.size() < offset) mBytes.resize(offset, 0);
    return *this;
  }
};

struct cRuleCase {
  const char* mName;
  BodySizeRule mRule;
  Bytes mBody;
  uint64_t mSize;
};

std::vector<cRuleCase> ruleCases() {
  std::vector<cRuleCase> cases;
  const struct {
    const char* name;
    BodySizeRule rule;
    uint32_t size;
  } kFixed[] = {{"bodySize4", bodySize4, 4},       {"bodySize8", bodySize8, 8},
                {"bodySize12", bodySize12, 12},    {"bodySize16", bodySize16, 16},
                {"bodySize20", bodySize20, 20},    {"bodySize28", bodySize28, 28},
                {"bodySize30", bodySize30, 30},    {"bodySize32", bodySize32, 32},
                {"bodySize40", bodySize40, 40},    {"bodySize48", bodySize48, 48},
                {"bodySize64", bodySize64, 64},    {"bodySize72", bodySize72, 72},
                {"bodySize124", bodySize124, 124}, {"bodySize328", bodySize328, 328},
                {"bodySize552", bodySize552, 552}};
  // The 0xEE filling makes a fixed rule that took its length from the contents give a wrong size.
  for (const auto& f : kFixed) cases.push_back({f.name, f.rule, Bytes(f.size, 0xEE), f.size});

  // Two characters named "Ali" with 2 and 0 item records.
  cBody list;
  list.u32(0).u32(2);
  // First character: 4 for the name with NUL, 12, two records of 4 + 36, and the 0xFFFFFFFF that
  // ends the records, 100 bytes in all. With the 8 in front and 20 for the second character that
  // is 128.
  list.text("Ali", true).zeros(12).u32(7).zeros(36).u32(8).zeros(36).u32(0xFFFFFFFF);
  list.text("Ali", true).zeros(12).u32(0xFFFFFFFF);
  cases.push_back({"bodySizeCharacterList", bodySizeCharacterList, list.mBytes, 128});
  cases.push_back({"bodySizeCharacterList none", bodySizeCharacterList, cBody().u32(1).u32(0).mBytes, 8});

  cBody contacts;
  // 8 + 3 x 48 = 152.
  contacts.u32(0).u32(3).zeros(144);
  cases.push_back({"bodySizeContactList", bodySizeContactList, contacts.mBytes, 152});
  cases.push_back({"bodySizeCharacterOk", bodySizeCharacterOk, cBody().u32(2).zeros(16).mBytes, 20});

  cases.push_back({"bodySizeWear empty", bodySizeWear, cBody().u32(5).u32(0).u32(0xFFFFFFFF).mBytes, 12});
  // One record is 4 + 32 bytes, so 8 + 36 + 4 for the end mark = 48.
  cases.push_back(
      {"bodySizeWear one", bodySizeWear, cBody().u32(5).u32(0).u32(3).zeros(32).u32(0xFFFFFFFF).mBytes, 48});

  // Only the low 16 bits of the u32 at 8 count.
  cases.push_back(
      {"bodySizeChat", bodySizeChat, cBody().u32(1).u32(0).u16(5).u16(1).text("hello").mBytes, 17});
  // The length 3 includes the NUL of "hi": 12 + 3 = 15.
  cases.push_back({"bodySizeIncomingMessage", bodySizeIncomingMessage,
                   cBody().u32(9).u32(0).u32(3).text("hi", true).mBytes, 15});
  cases.push_back({"bodySizeRecipes", bodySizeRecipes, cBody().u32(0).u32(2).zeros(32).mBytes, 40});

  cBody aoi0;
  // With n = 0 at 42 the two text lengths start at 51; below, n = 4 moves them to 55, and 55 + 1 +
  // 3 + 1 + 2 = 62.
  aoi0.at(42).u32(0).at(51).u8(0).u8(0);
  cases.push_back({"bodySizeEnterAoi empty", bodySizeEnterAoi, aoi0.mBytes, 53});
  cBody aoi4;
  aoi4.at(42).u32(4).at(55).u8(3).text("abc").u8(2).text("de");
  cases.push_back({"bodySizeEnterAoi texts", bodySizeEnterAoi, aoi4.mBytes, 62});

  cases.push_back({"bodySizeNpcDialog", bodySizeNpcDialog, cBody().u32(3).u32(5).text("merha").mBytes, 13});
  cBody quest;
  // Three texts, each behind its own u32 length: 8 + 6 + 7 + 5 = 26.
  quest.u32(1).u32(0).u32(2).text("ab").u32(3).text("cde").u32(1).text("f");
  cases.push_back({"bodySizeQuest", bodySizeQuest, quest.mBytes, 26});
  cBody info;
  info.zeros(9).u8(2).text("ab").u8(3).text("cde");
  cases.push_back({"bodySizeEntityInfo", bodySizeEntityInfo, info.mBytes, 16});
  // The bytes at 5 to 7 do not count.
  cBody invite;
  // The length is the single byte at 4, so 5 + 200 = 205; read as a u32 it would be 0x030201C8.
  invite.u32(4).u8(200).u8(1).u8(2).u8(3).zeros(197);
  cases.push_back({"bodySizeInvite", bodySizeInvite, invite.mBytes, 205});
  cases.push_back(
      {"bodySizeTradeState", bodySizeTradeState, cBody().u32(1).u32(0).u32(1).zeros(40).mBytes, 52});
  return cases;
}

uint64_t applyExactly(BodySizeRule rule, const uint8_t* bytes, size_t count) {
  // For a count of 0 the vector is empty and data() may be null, so a rule has to look at the size
  // before it reads.
  const Bytes copy(bytes, bytes + count);  // an allocation of exactly count bytes
  return rule(copy.data(), copy.size());
}

TEST(BodySizeRules, ExactAndLongerBodiesGiveTheirLength) {
  for (const auto& c : ruleCases()) {
    ASSERT_EQ(c.mBody.size(), c.mSize) << c.mName << ": fixture";
    EXPECT_EQ(applyExactly(c.mRule, c.mBody.data(), c.mBody.size()), c.mSize) << c.mName;
    Bytes longer = c.mBody;
    // Four 0xFF bytes look like a list's end mark, so a rule that runs on past its own end is not
    // stopped by zeros.
    longer.insert(longer.end(), 64, 0xFF);
    EXPECT_EQ(applyExactly(c.mRule, longer.data(), longer.size()), c.mSize) << c.mName << ": longer";
  }
}

// A truncated body never fits: the rule says incomplete, or a length beyond what it was given.
TEST(BodySizeRules, EveryTruncationIsReportedAsNotFitting) {
  for (const auto& c : ruleCases()) {
    for (size_t cut = 0; cut < c.mBody.size(); ++cut) {
      const uint64_t size = applyExactly(c.mRule, c.mBody.data(), cut);
      // Strictly greater, because a size equal to cut would pass the truncated body as complete.
      // kBodyIncomplete must therefore compare above every length used here.
      EXPECT_GT(size, cut) << c.mName << " cut at " << cut;
    }
  }
}

TEST(BodySizeRules, HostileCountsNeitherWrapNorReadPastTheBody) {
  // 8 + 48 x 0x05555556 wraps to 40 in 32 bits.
  const Bytes contacts = cBody().u32(0).u32(0x05555556).zeros(32).mBytes;
  // The body holds exactly 8 + 32 = 40 bytes, so a size wrapped to 40 would be taken as a perfect
  // fit. The ull keeps the expected value in 64 bits as well.
  EXPECT_EQ(applyExactly(bodySizeContactList, contacts.data(), contacts.size()), 8 + 48ull * 0x05555556);
  const Bytes trade = cBody().u32(0).u32(0).u32(0xFFFFFFFF).mBytes;
  EXPECT_EQ(applyExactly(bodySizeTradeState, trade.data(), trade.size()), 12 + 40ull * 0xFFFFFFFF);
  // n points far past the end.
  const Bytes aoi = cBody().at(42).u32(0xFFFFFFF0).zeros(20).mBytes;
  EXPECT_EQ(applyExactly(bodySizeEnterAoi, aoi.data(), aoi.size()), kBodyIncomplete);
  // A character list whose entry never ends, and one claiming four billion characters.
  const Bytes open = cBody().u32(0).u32(1).text("Ali", true).zeros(12).u32(1).zeros(36).mBytes;
  EXPECT_EQ(applyExactly(bodySizeCharacterList, open.data(), open.size()), kBodyIncomplete);
  // The first character is complete and the second has no bytes, so the walk must end when the
  // body does and not when the count does.
  const Bytes many = cBody().u32(0).u32(0xFFFFFFFF).text("A", true).zeros(12).u32(0xFFFFFFFF).mBytes;
  EXPECT_EQ(applyExactly(bodySizeCharacterList, many.data(), many.size()), kBodyIncomplete);
  // In 32 bits 12 + 0xFFFFFFFF wraps to 11, back inside the 20 bytes.
  const Bytes quest = cBody().u32(0).u32(0).u32(0xFFFFFFFF).zeros(8).mBytes;
  EXPECT_EQ(applyExactly(bodySizeQuest, quest.data(), quest.size()), kBodyIncomplete);
}

}  // namespace
