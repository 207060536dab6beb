// The help book: "base\helps.xml" through the DOM reader (books, pages, paragraph colours, the errors that
// end the reading with the books before them kept), the lookups by name, the arrows through the managers,
// and the sample data set's library: every book the client opens, each page fitting the book's page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gamewindows/character/help_window.h"
#include "tests/gamewindows/chat/chat_fixture.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"

namespace {

using H = cHelpWindow;

// Each test writes a small library, lets kHelpWindow read it and checks what the book's pane and
// page counter show. The order is fixed: the file must be in place before create() reads it, and
// the new window must be merged before its arrows can be clicked. A test that writes, copies or
// removes the file itself has to call create() again to see the change.
class HelpBook : public cChatTest {
 protected:
  // The library file in the test's working folder, and the book built on it.
  void library(const std::string& books) {
    mDir.write("base/helps.xml",
               "<?xml version=\"1.0\" encoding=\"windows-1254\"?>\n<Library>" + books + "</Library>\n");
    kHelpWindow.create();
    kUIManager.mergeNewWindows();
  }
  static std::string book(const std::string& name, int pages) {
    std::string text = "<Book name=\"" + name + "\">";
    for (int i = 1; i <= pages; ++i)
      text += "<Page header=\"" + name + " " + std::to_string(i) + "\"><Paragraph text=\"sayfa " +
              std::to_string(i) + "\"/></Page>";
    return text + "</Book>";
  }
  static std::wstring counter() { return kHelpWindow.mPageCounter->mText; }
  static std::wstring paneLine(size_t i) {
    cTextWindow* pane = kHelpWindow.mTextPane;
    // A line that is not there reads as "(none)", so a short page fails the comparison instead of
    // reading past the end.
    return i < pane->mLines.size() ? toWide(pane->mLines[i].mBlock.mText) : L"(none)";
  }
  void clickArrow(const cKeep* arrow) { mMouse->clickRow(cHelpWindow::windowTable(), arrow); }
};

TEST_F(HelpBook, BooksAreFoundByTheirExactNameAndLeafedThroughWithoutWrapping) {
  // The two books named Chat have 3 pages and 1 page, so the counter tells which of them a lookup
  // found.
  library(book("Chat", 3) + book("Chat", 1) + book("Map", 1));
  ASSERT_EQ(kHelpWindow.mBooks.size(), 3u);

  // The lookup minds upper and lower case. A miss still opens the window, with the message as its
  // text, no current book and a counter of 0/0.
  kHelpWindow.openBook("chat");
  EXPECT_TRUE(kHelpWindow.mWindow->mVisible);
  EXPECT_EQ(kHelpWindow.mCurrentBook, -1);
  EXPECT_EQ(paneLine(0), L"Cannot find the book : chat");
  EXPECT_EQ(counter(), L"0/0");
  kHelpWindow.openBook("Sohbet Kılavuzu");
  EXPECT_EQ(paneLine(0), L"Cannot find the book : Sohbet Kılavuzu");

  kHelpWindow.openBook("Chat");
  EXPECT_EQ(kHelpWindow.mCurrentBook, 0) << "the first book of a name";
  EXPECT_EQ(counter(), L"1/3");
  EXPECT_EQ(paneLine(0), L"Chat 1");
  EXPECT_EQ(kHelpWindow.mTextPane->mLines[0].getFont(), kFontManager.mVerdanaBold10);
  // Already on the first page, so the arrow must leave the counter alone.
  clickArrow(keep<&H::mPrevButton>);
  EXPECT_EQ(counter(), L"1/3");
  clickArrow(keep<&H::mNextButton>);
  EXPECT_EQ(counter(), L"2/3");
  EXPECT_EQ(paneLine(1), L"sayfa 2");
  // From page 2 the first click reaches page 3 and the second one has nowhere to go.
  clickArrow(keep<&H::mNextButton>);
  clickArrow(keep<&H::mNextButton>);
  EXPECT_EQ(counter(), L"3/3");
  EXPECT_EQ(paneLine(0), L"Chat 3");
  clickArrow(keep<&H::mPrevButton>);
  EXPECT_EQ(counter(), L"2/3");
}

TEST_F(HelpBook, ParagraphColoursReadAsUnsignedNumbersAndTextsStandAsTheyAre) {
  library(
      "<Book name=\"Renk\"><Page header=\"Renkler\">"
      "<Paragraph text=\"beyaz\"/>"
      "<Paragraph color=\"4278190335\" text=\"mavi\"/>"
      "<Paragraph color=\"-1\" text=\"eksi bir\"/>"
      "<Paragraph color=\"abc\" text=\"görünmez\"/>"
      "<Paragraph color=\"4294967296\" text=\"taşan\"/>"
      "<Paragraph text=\"100%d %s yüzde\"/>"
      "</Page></Book>");
  kHelpWindow.openBook("Renk");
  // The first entry is the page's header, so paragraph n is at index n. A missing colour gives
  // white; 4278190335 is 0xFF0000FF, opaque blue; -1 wraps round to 0xFFFFFFFF. Both "abc" and
  // 4294967296, one more than 32 bits can hold, fail to convert and give 0.
  const uint32_t colours[] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFF0000FF, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF};
  ASSERT_EQ(kHelpWindow.mTextPane->getLineCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(kHelpWindow.mTextPane->mLines[i].mBlock.mColour, colours[i]) << i;
  // The percent signs come through unchanged, which they would not if the text were used as a
  // format.
  EXPECT_EQ(paneLine(6), L"100%d %s yüzde");
  EXPECT_TRUE(mLog.contains(kLogError,
                            " ERROR 'bad lexical cast: source type value could not be interpreted "
                            "as target' : newPara.mColor = lexical_cast< unsigned int >( color->second );"));
}

TEST_F(HelpBook, AWrongElementEndsTheReadingAndTheBooksBeforeItStay) {
  // A library's contents, the error it must log and the number of books left afterwards.
  struct cCase {
    std::string document;
    const char* error;
    size_t books;
  };
  // A book counts once it has been read to its end. In the first case A and B are kept and D,
  // after the wrong element, is not reached. In the second, B is dropped because the error comes
  // inside it, which leaves 1.
  const cCase cases[] = {
      {book("A", 1) + book("B", 2) + "<Chapter name=\"C\"/>" + book("D", 1),
       "Error while parsing 'base\\helps.xml' : Cannot parse Chapter book node", 2},
      {book("A", 1) + "<Book name=\"B\"><Page header=\"b\"/><Sayfa/></Book>",
       "Error while parsing 'base\\helps.xml' : Cannot parse Sayfa page node", 1},
      {"<Book name=\"A\"><Page header=\"a\"><Line text=\"x\"/></Page></Book>",
       "Error while parsing 'base\\helps.xml' : Cannot parse Line paragraph node", 0},
  };
  for (const cCase& c : cases) {
    mLog.clear();
    // Reads into the same help window each time, so the count also shows that the books of the
    // case before are gone.
    library(c.document);
    EXPECT_TRUE(mLog.contains(kLogError, c.error)) << c.error << "\n" << mLog.dump();
    EXPECT_EQ(kHelpWindow.mBooks.size(), c.books) << c.error;
  }
  kHelpWindow.openBook("A");
  EXPECT_EQ(counter(), L"0/0") << "the book being read when the error came is lost";

  mLog.clear();
  // A wrong root element gives an error of its own and leaves no books, even though the book
  // inside it is well formed.
  mDir.write("base/helps.xml", "<?xml version=\"1.0\"?>\n<Kitaplik>" + book("A", 1) + "</Kitaplik>\n");
  kHelpWindow.create();
  EXPECT_TRUE(mLog.contains(
      kLogError, "Error while parsing 'base\\helps.xml' : Node Name 'Library' doesn't exist in helps.xml."));
  EXPECT_TRUE(kHelpWindow.mBooks.empty());

  std::filesystem::remove(mDir.path() / "base/helps.xml");
  mLog.clear();
  kHelpWindow.create();
  // Just the start of the message is compared, because what follows it for a missing file is the
  // reader's own wording.
  EXPECT_TRUE(mLog.contains(kLogError, "Error while parsing 'base\\helps.xml' : "));
  kUIManager.mergeNewWindows();
  kHelpWindow.openBook("A");
  EXPECT_EQ(paneLine(0), L"Cannot find the book : A");
}

TEST_F(HelpBook, ABookWithoutPagesAndMissingAttributesOpenEmpty) {
  // The second book leaves out its name, its page's header and its paragraph's text. It still
  // counts as a book with one page.
  library("<Book name=\"Bos\"></Book><Book><Page><Paragraph/></Page></Book>");
  kHelpWindow.openBook("Bos");
  EXPECT_EQ(kHelpWindow.mCurrentBook, 0);
  EXPECT_EQ(kHelpWindow.mTextPane->getLineCount(), 0);
  EXPECT_EQ(counter(), L"0/0");
  // With no pages the index must stay at 0; moving to 1 would point past the end of the book.
  clickArrow(keep<&H::mNextButton>);
  EXPECT_EQ(kHelpWindow.mCurrentPage, 0) << "no page to turn to";
  kHelpWindow.openBook("");
  EXPECT_EQ(counter(), L"1/1");
  EXPECT_EQ(paneLine(0), L"");
}

TEST_F(HelpBook, EveryActivationReadsTheBooksAfreshAndBuildsOneWindow) {
  library(book("Chat", 2));
  // Both lists are counted, because a window waits among the new ones until the next merge and a
  // second window could be in either.
  const size_t windows = kUIManager.mWindows.size() + kUIManager.mNewWindows.size();
  kHelpWindow.create();
  // One book, not two: create() replaces what it read before instead of adding to it.
  EXPECT_EQ(kHelpWindow.mBooks.size(), 1u);
  EXPECT_EQ(kUIManager.mWindows.size() + kUIManager.mNewWindows.size(), windows);
}

TEST_F(HelpBook, TheChatFramesHelpButtonOpensTheChatBook) {
  library(book("Chat", 2));
  // The button belongs to the chat's table, not the help window's, so this covers the path from
  // the chat frame to the book called Chat.
  mMouse->clickRow(cChat::windowTable(), keep<&cChat::mHelpButton>);
  EXPECT_TRUE(kHelpWindow.mWindow->mVisible);
  EXPECT_EQ(paneLine(0), L"Chat 1");
}

// The sample data set's library: the eleven books the client opens, several pages each, and every page's
// rows within what the book's text pane shows.
TEST_F(HelpBook, TheSampleLibraryHoldsEveryBookTheClientOpensAndEachPageFitsThePane) {
  const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base/helps.xml";
  ASSERT_TRUE(std::filesystem::exists(sample)) << "the build writes the sample data set";
  // Without options copy_file throws if the target exists or its folder is missing, so the test's
  // folder must have a base folder and no helps.xml yet.
  std::filesystem::copy_file(sample, mDir.path() / "base/helps.xml");
  kHelpWindow.create();
  // Cleared after the reading, so the check at the end covers the opening of the books and the
  // turning of their pages.
  mLog.clear();
  cTextWindow* pane = kHelpWindow.mTextPane;
  // Rows are drawn from the pane's top plus its font's size and margin down to its bottom margin.
  const float room = pane->height() - pane->mMarginY - (pane->getFont()->mSize + pane->mMarginY);
  for (const char* name : {"Stats", "Chat", "Inventory", "Craft", "Quests", "Quickbar", "Skills", "Map",
                           "Seviye1a", "Seviye1b", "Seviye1c"}) {
    kHelpWindow.openBook(name);
    // Stops the test at the first book not found; otherwise the loop would go on to measure the
    // "Cannot find" message.
    ASSERT_GE(kHelpWindow.mCurrentBook, 0) << name;
    EXPECT_GE(kHelpWindow.mPageCount, 3) << name;
    for (int page = 0; page < kHelpWindow.mPageCount; ++page) {
      float used = 0.0f;
      // A long paragraph wraps into several rows, and each of them takes its line's font size plus
      // the spacing: three rows of size 9 with a spacing of 2 use 33. The header counts with its
      // own font.
      for (const cTextWindowLine& line : pane->mLines)
        used += static_cast<float>(line.mRows.size()) * (line.getFont()->mSize + pane->mLineSpacing);
      EXPECT_LE(used, room) << name << " page " << page + 1 << ": " << paneLine(0);
      // A header and at least one paragraph.
      EXPECT_GE(pane->getLineCount(), 2) << name << " page " << page + 1;
      // Opening a book starts at its first page, so turning after each check visits them all; the
      // turn after the last page has no effect.
      kHelpWindow.turnPage(1);
    }
  }
  EXPECT_EQ(mLog.size(), 0u) << mLog.dump();
}

}  // namespace
