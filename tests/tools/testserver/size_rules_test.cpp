// The test server's builders against the client's size rules: the client finds the next command of a frame
// by the length its rule computes, so every body built must be exactly that long. The two sides are written
// apart; this test is where they meet.
#include <gtest/gtest.h>

#include <string>

#include "game/handlers/command_table.h"
#include "tools/testserver/server_commands.h"

namespace {

// The length the client's table gives a body: its rule over the bytes, or the fixed size of an inline one.
uint64_t clientLength(CommandId id, const std::vector<uint8_t>& body) {
  const cServerCommand* command = findServerCommand(id);
  if (command == nullptr) return kBodyIncomplete - 1;
  if (command->mSizeRule == nullptr) return command->mInlineSize;
  return command->mSizeRule(body.data(), body.size());
}

TEST(SizeRules, EveryBuiltBodyIsAsLongAsTheClientsRuleSays) {
  ASSERT_EQ(serverLayouts().size(), serverCommands().size());
  for (const cCommandLayout& layout : serverLayouts()) {
    SCOPED_TRACE(layout.mConstant);
    ASSERT_NE(findServerCommand(layout.mId), nullptr);
    EXPECT_STREQ(findServerCommand(layout.mId)->mConstant, layout.mConstant);
    // Filled (lists of two, texts of four letters) and empty.
    std::vector<uint8_t> empty;
    std::string error;
    ASSERT_TRUE(layout.mBuild({}, empty, error)) << error;
    for (const std::vector<uint8_t>& body : {layout.mSample(), empty})
      EXPECT_EQ(clientLength(layout.mId, body), body.size());
  }
}

// The protocol's worked examples, built here and measured by the client.
TEST(SizeRules, TheProtocolsWorkedExamples) {
  using namespace servercmd;
  const auto check = [](CommandId id, const std::vector<uint8_t>& body, size_t length) {
    EXPECT_EQ(body.size(), length);
    EXPECT_EQ(clientLength(id, body), length);
  };
  check(cCharacterList::kId,
        bodyOf(cCharacterList{
            .characters = {{.name = "Ali", .items = {{.slot = 1}, {.slot = 2}}}, {.name = "Ali"}}}),
        128);
  check(cEnterAoi::kId, bodyOf(cEnterAoi{}), 53);
  check(cEnterAoi::kId, bodyOf(cEnterAoi{.name = "abcd", .guildName = "abc", .title = "de"}), 62);
  check(cContactList::kId, bodyOf(cContactList{.contacts = {{}, {}, {}}}), 152);
  check(cPartyInvite::kId, bodyOf(cPartyInvite{.text = std::string(200, 'a')}), 205);
  check(cWear::kId, bodyOf(cWear{}), 12);
}

}  // namespace
