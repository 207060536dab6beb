// The chat window and the help book drawn with the sample data set on Mesa's software renderer: lines in
// their channels' colours, the alert pane's red lines, the contacts window, and a page of the help book,
// each checked at its own pixels. Pictures: build/<dir>/artefacts/chat_window.jpg and help_book.jpg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/gamewindows/chat/chat_gl_fixture.h"

namespace {

using ChatGl = cChatGlTest;

cChatMessage message(int32_t channel, int32_t id, const char* text) {
  cChatMessage line;
  line.mChannel = channel;
  line.mCharacterId = id;
  line.mText = text;
  return line;
}

TEST_F(ChatGl, TheChatWindowShowsItsLinesInTheirChannelsColoursAndTheAlertsAbove) {
  const struct {
    int32_t channel;
    const char* text;
  } lines[] = {
      {CHAT_REGION, "Kemal:Bölgede tüccar var mı?"},      {CHAT_GUILD, "Işıl:Lonca toplantısı akşam."},
      {CHAT_GROUP, "Selin:Kuzey kapısında buluşalım."},   {CHAT_SAY, "Murat:Merhaba Eminönü!"},
      {CHAT_ROLEPLAY, "Leyla:çeşmenin başında dinlenir"}, {CHAT_WHISPER, "Can:Pazarda seni bekliyorum."},
      {CHAT_SYSTEM, "Sunucu: bakım saat 04:00'te."},
  };
  for (const auto& l : lines) kChat.showMessage(message(l.channel, 40 + l.channel, l.text));
  kChat.addMessage("Hedef çok uzakta!", CHAT_ALERT);
  kChat.addMessage("Kritik!", CHAT_ALERT);
  kTimer.mNow += 300;
  kChat.update(false, false);
  kChat.onContactList(CONTACTS_FRIENDS, {});
  cContact can;
  can.mId = 57;
  can.mTypeCode = 4;
  can.mLevel = 21;
  can.mZone = 1;
  std::strcpy(can.mName, "Can");
  cContact ayse = can;
  ayse.mTypeCode = 0;
  std::strcpy(ayse.mName, "Ayşe");
  kChat.onContactList(CONTACTS_FRIENDS, {can, ayse});
  kChat.toggleContactsWindow();
  draw("chat_window.jpg");

  // Each line's row holds its text in its channel's colour.
  cTextWindow* pane = kChat.mChatPane;
  ASSERT_EQ(pane->mScrollRow, 0) << "the lines fit the pane";
  for (size_t i = 0; i < std::size(lines); ++i) {
    const cBand band = lineBand(pane, i);
    const uint32_t colour = kChat.mChannels[lines[i].channel].mColour;
    EXPECT_LT(nearest(band.left, band.top, band.right, band.bottom, colour), 60)
        << "line " << i << " in " << std::hex << colour;
  }
  // The alert pane's newest line is bright red, the caption bar of the frame red, the frame's inside dark.
  const cBand alert = lineBand(kChat.mAlertPane, kChat.mAlertLineCount - 1);
  EXPECT_LT(nearest(alert.left, alert.top, alert.right, alert.bottom, 0xFFFF0000), 90);
  const cRect frame = kChat.mChatFrame->getScreenRect();
  const cColour caption = at(int(frame.x) + 8, int(frame.y) + 8);
  EXPECT_GT(caption.r, caption.g + 40) << caption.r << " " << caption.g << " " << caption.b;
  const cColour inside = at(int(frame.x) + 150, int(frame.bottom) - 10);
  EXPECT_LT(inside.r + inside.g + inside.b, 3 * 60);
  // The input line's prefix in white, the online friend in its class colour.
  const cRect input = kChat.mInput->getScreenRect();
  EXPECT_LT(nearest(int(input.x), int(input.y), int(input.x) + 60, int(input.bottom), 0xFFFFFFFF), 60);
  const cBand friendRow = lineBand(kChat.mNameColumn, 0);
  EXPECT_LT(nearest(friendRow.left, friendRow.top, friendRow.right, friendRow.bottom, 0xFF3333FF), 90);
}

TEST_F(ChatGl, ALongInputLineStaysInsideItsFieldAndScrollsWithTheCaret) {
  // The strip right of the field (the typing light and the frame's edge) looks the same with a long line
  // typed as with the prefix alone, and the caret stays in view inside the field.
  cTextInputWindow* input = kChat.mInput;
  kUIManager.setActiveWindow(input);
  const cRect field = input->getScreenRect();
  const cRect strip = kChat.mBottomStrip->getScreenRect();
  const auto stripRight = [&] {
    std::vector<uint32_t> pixels;
    for (int y = int(field.y); y < int(field.bottom); ++y)
      for (int x = int(field.right); x < int(strip.right) + 40; ++x) {
        const cColour c = at(x, y);
        pixels.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b));
      }
    return pixels;
  };
  input->mCaretVisible = 0;
  input->mLastBlink = kTimer.mNow;
  draw("chat_input_short.jpg");
  const std::vector<uint32_t> shortLine = stripRight();

  input->appendWord(
      L"Bu satır, kutusundan çok daha uzun bir satırdır; gönder düğmesine ve dünyaya taşmamalı");
  input->mCaretVisible = 1;
  input->mLastBlink = kTimer.mNow;
  draw("chat_input_long.jpg");
  const std::vector<uint32_t> longLine = stripRight();
  const auto changed = std::mismatch(longLine.begin(), longLine.end(), shortLine.begin()).first;
  const int across = int(strip.right) + 40 - int(field.right), at = int(changed - longLine.begin());
  EXPECT_EQ(changed, longLine.end()) << "the long line ran out of its field at "
                                     << int(field.right) + at % across << ", " << int(field.y) + at / across;
  // The caret (a magenta line a pixel wide, blended at its edges) stands inside the field.
  EXPECT_LT(nearest(int(field.x), int(field.y), int(field.right), int(field.bottom), 0xFFFF00FF), 120);
  // The text is scrolled: the field's left holds white text, not the prefix's start alone.
  EXPECT_LT(nearest(int(field.right) - 60, int(field.y), int(field.right) - 8, int(field.bottom), 0xFFFFFFFF),
            60);
}

TEST_F(ChatGl, TheHelpBookShowsAPageWithItsHeaderColouredParagraphsAndCounter) {
  kHelpWindow.openBook("Chat");
  kHelpWindow.turnPage(1);
  draw("help_book.jpg");
  ASSERT_EQ(kHelpWindow.mPageCounter->mText, L"2/" + std::to_wstring(kHelpWindow.mPageCount));
  cTextWindow* pane = kHelpWindow.mTextPane;
  ASSERT_EQ(toWide(pane->mLines[0].mBlock.mText), L"Kanallar");
  const cBand header = lineBand(pane, 0);
  EXPECT_LT(nearest(header.left, header.top, header.right, header.bottom, 0xFFFFFFFF), 40);
  // The channels' paragraphs in the channels' colours, below the header and the line that leads them in.
  size_t line = 2;
  for (uint32_t colour : {0xFFFF8033u, 0xFF33FF33u, 0xFF33FFFFu, 0xFFFF3333u, 0xFF60A0FFu, 0xFFFF33FFu}) {
    if (colour == 0xFF60A0FFu) ++line;  // the white "Söyle" line
    const cBand band = lineBand(pane, line++);
    EXPECT_LT(nearest(band.left, band.top, band.right, band.bottom, colour), 60) << std::hex << colour;
  }
  const cRect book = kHelpWindow.mWindow->getScreenRect();
  const cColour caption = at(int(book.x) + 10, int(book.y) + 10);
  EXPECT_GT(caption.r, caption.g + 40) << "the caption bar";
  const cRect counter = kHelpWindow.mPageCounter->getScreenRect();
  EXPECT_LT(nearest(int(counter.x), int(counter.y), int(counter.right), int(counter.bottom) + 4, 0xFFFFFFFF),
            60);
  const cRect next = kHelpWindow.mNextButton->getScreenRect();
  const cColour arrow = at(int(next.x) + 7, int(next.y) + 7);
  EXPECT_GT(arrow.r + arrow.g, 2 * 150) << "the gold arrow";
}

}  // namespace
