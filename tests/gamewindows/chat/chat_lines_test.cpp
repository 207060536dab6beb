// The chat's pure rules over text: a line shaped for the pane, the item link's 24 bytes and the text it
// shows, and the names read back from shown lines for the whisper click and the name menu.
#include <gtest/gtest.h>

#include <string>

#include "gamewindows/chat/chat_item_links.h"
#include "gamewindows/chat/chat_lines.h"

namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

TEST(ChatLines, TheLinkIsTwentyFourLittleEndianBytesAfterTheMarker) {
  cItemLink link;
  link.classUid = 1001;
  link.prefix1 = 7;
  link.prefix2 = 0;
  link.product = 0x01020304;
  EXPECT_EQ(linkBytes(link), bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xE9, 0x03, 0, 0, 7, 0, 0, 0,
                                    0,    0,    0,    0,    4,    3,    2, 1, 0, 0, 0, 0}));
  cItemLink read;
  ASSERT_TRUE(readMarkedLink(linkBytes(link).data(), 24, read));
  EXPECT_EQ(read.classUid, 1001);
  EXPECT_EQ(read.prefix1, 7);
  EXPECT_EQ(read.product, 0x01020304);
  EXPECT_FALSE(readMarkedLink(linkBytes(link).data(), 23, read)) << "cut short";
  std::string notMarked = linkBytes(link);
  notMarked[3] = 0x7F;
  EXPECT_FALSE(readMarkedLink(notMarked.data(), 24, read));
}

TEST(ChatLines, ALinkedItemShowsItsNamesInBrackets) {
  EXPECT_EQ(linkedItemText({"Alevli", "", "", "Keskin Kılıç"}), "[Alevli Keskin Kılıç]");
  EXPECT_EQ(linkedItemText({"Alevli", "Buzlu", "Şifa İksiri", "Reçete"}),
            "[Alevli Buzlu Şifa İksiri Reçete]");
  EXPECT_EQ(linkedItemText({"", "", "", "Kalkan"}), "[Kalkan]");
}

TEST(ChatLines, LinesAreShapedByChannel) {
  cItemLink link;
  link.classUid = 1001;
  const std::string linked = "Ali:" + linkBytes(link);
  struct cCase {
    int32_t channel, id;
    std::string bytes;
    std::string text, sender;
    bool hasLink;
  };
  const cCase cases[] = {
      {8, 0, "a:b", "a:b", "", false},
      {4, 12, "Ali:merhaba", "[Ali]:merhaba", "Ali", false},
      {6, 0, "Veli:selam", "[Veli:<<<]:selam", "Veli", false},
      {6, 57, "Can:hey", "[Can]:hey", "Can", false},
      {4, 12, "iki nokta yok", "iki nokta yok", "", false},
      {4, 12, std::string("Ali:sonu\0gizli:", 15), "[Ali]:sonu", "Ali", false},
      {4, 12, ":boş ad", "[]:boş ad", "", false},
      // The class is unknown to the item database: the raw text up to its first NUL, the link kept.
      {4, 12, linked, "Ali:\xFF\xFF\xFF\xFF\xE9\x03", "Ali", true},
      // A marker with fewer than 24 bytes after it is text.
      {4, 12, "Ali:" + linkBytes(link).substr(0, 23), "[Ali]:\xFF\xFF\xFF\xFF\xE9\x03", "Ali", false},
      {4, 12, "Ali:\xFF\xFF\xFF", "[Ali]:\xFF\xFF\xFF", "Ali", false},
  };
  for (const cCase& c : cases) {
    const cShapedLine shaped = shapeChatLine(c.channel, c.id, c.bytes);
    EXPECT_EQ(shaped.mText, c.text) << c.text;
    EXPECT_EQ(shaped.mSender, c.sender) << c.text;
    EXPECT_EQ(shaped.mHasLink, c.hasLink) << c.text;
  }
  EXPECT_EQ(shapeChatLine(4, 12, linked).mLink.classUid, 1001);
}

TEST(ChatLines, NamesAreReadBackFromShownLines) {
  struct cCase {
    const char* text;
    const char* whisper;  // null: none
    const char* menu;
  };
  const cCase cases[] = {
      {"[Ali]:x", "Ali", "Ali"},
      {"[{FF00FF}Ali]:x", "{FF00FF}Ali", "Ali"},
      {"[Veli:<<<]:selam", "Vel", "Veli"},
      {"Ali selam", "Ali", "Ali"},
      {"Ali", nullptr, nullptr},
      {"[x]:", "x", "x"},
      {":x", nullptr, nullptr},
      {"[]:x", nullptr, nullptr},
      {"[}Ali]:x", "}Ali", "}Ali"},  // a '}' at position 1 marks up nothing
  };
  for (const cCase& c : cases) {
    std::string name;
    EXPECT_EQ(whisperNameOfLine(c.text, name), c.whisper != nullptr) << c.text;
    if (c.whisper) {
      EXPECT_EQ(name, c.whisper) << c.text;
    }
    EXPECT_EQ(menuNameOfLine(c.text, name), c.menu != nullptr) << c.text;
    if (c.menu) {
      EXPECT_EQ(name, c.menu) << c.text;
    }
  }
}

}  // namespace
