// The quest window: texts split into lines, the offer dialog and its answers ('acsq', or nothing), the list
// with its selection and the quest text, deleting with its question ('dlds'), and removals by the server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/modules/module_startup.h"
#include "game/protocol/commands.h"
#include "gamewindows/character/quest_window.h"
#include "tests/gamewindows/character_fixture.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

using Q = cQuestWindow;

// Fixture for the tests that need the live window. Its helpers read a text window's lines back as
// plain vectors and turn a line number into a mouse click, so a test can compare a whole window in
// one expectation.
class QuestWindowTest : public cCharacterWindowsTest {
 protected:
  void SetUp() override {
    cCharacterWindowsTest::SetUp();
    kQuestWindow.create();
    mouse().frame();
  }

  // The second field stays 0. The default objectives and description hold no bar, so each of them
  // gives one line.
  static cQuestPayload quest(int32_t id, std::string title, std::string objectives = "Kurtları avla.",
                             std::string description = "Liman tehlikede.") {
    return {id, 0, std::move(title), std::move(objectives), std::move(description)};
  }
  // The texts of a window's lines, in order.
  static std::vector<std::string> lines(const cTextWindow* window) {
    // Spacer lines come out too, as a single space, so an index into the result is also the index
    // into mLines.
    std::vector<std::string> out;
    for (const cTextWindowLine& line : window->mLines) out.push_back(line.mBlock.mText);
    return out;
  }
  static std::vector<uint32_t> colours(const cTextWindow* window) {
    std::vector<uint32_t> out;
    for (const cTextWindowLine& line : window->mLines) out.push_back(line.mBlock.mColour);
    return out;
  }
  // A click on the n-th line of the list, where the window shows it.
  void clickListLine(size_t n) {
    // The click point is found by adding up the heights of the lines above: each takes its font
    // size plus the line spacing. No scroll offset is taken off, so n is right only while the list
    // shows its first line at the top. The list must also be on screen, which is why the tests
    // call toggle() first.
    const cTextWindow* list = kQuestWindow.mList;
    const cRect rect = list->getScreenRect();
    float y = rect.y + list->mMarginY;
    for (size_t i = 0; i < n; ++i) y += list->mLines[i].getFont()->mSize + list->mLineSpacing;
    mouse().click(rect.x + 20, y + 4);
  }
  void clickRow(const cKeep* keep) { mouse().clickRow(Q::windowTable(), keep); }
};

TEST(QuestText, PiecesBetweenBarsAreTheLinesAndEmptyOnesAreLeftOut) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"Başlık|İkinci", {"Başlık", "İkinci"}},
      {"a||b", {"a", "b"}},
      {"|a|", {"a"}},
      {"|", {}},
      {"", {}},
      {"tek", {"tek"}},
  };
  // "a||b" has an empty piece in the middle and "|" has two, one on each side. All are dropped, so
  // a lone bar gives no lines at all, just like an empty text.
  for (const auto& c : cases) EXPECT_EQ(splitQuestText(c.text), c.lines) << c.text;
}

TEST_F(QuestWindowTest, AnOfferShowsTheQuestTextAndAcceptSendsAcsqAndListsIt) {
  kQuestWindow.showOffer(
      quest(7, "Kayıp Kedi", "Kediyi bul.|Ayşe Hanım'a götür.", "Pazar yerinde kayboldu."));
  EXPECT_TRUE(kQuestWindow.mOffer->mVisible);
  // Ten lines: the title, then for each of the two parts a spacer, a heading, a spacer and its
  // text. The objectives have one bar and so take two lines.
  EXPECT_EQ(
      lines(kQuestWindow.mOfferText),
      (std::vector<std::string>{"Kayıp Kedi", " ", "Yapman gerekenler", " ", "Kediyi bul.",
                                "Ayşe Hanım'a götür.", " ", "Açıklama", " ", "Pazar yerinde kayboldu."}));
  // The title and both headings share 0xFFAAFF00, quest text is white, and the spacers carry
  // colour 0. The positions match the ten lines above one by one.
  EXPECT_EQ(colours(kQuestWindow.mOfferText),
            (std::vector<uint32_t>{0xFFAAFF00, 0, 0xFFAAFF00, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFAAFF00, 0,
                                   0xFFFFFFFF}));
  EXPECT_EQ(kQuestWindow.mOfferText->mLines[0].getFont(), kFontManager.mVerdana9);
  EXPECT_EQ(kQuestWindow.mAcceptButton->mTooltipLines.at(0).mText, L"Görevi kabul et");
  EXPECT_EQ(kQuestWindow.mRejectButton->mTooltipLines.at(0).mText, L"Görevi reddet");

  clickRow(keep<&Q::mAcceptButton>);
  // sent() hands over the commands since its last call, so the later check for an empty result
  // sees only what the second acceptQuest() would have added.
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_ACCEPTQUEST, words({7})}}));
  EXPECT_FALSE(kQuestWindow.mOffer->mVisible);
  EXPECT_EQ(kQuestWindow.pending(), nullptr);
  ASSERT_EQ(kQuestWindow.quests().size(), 1u);
  EXPECT_EQ(lines(kQuestWindow.mList), std::vector<std::string>{"Kayıp Kedi"});
  EXPECT_EQ(colours(kQuestWindow.mList), std::vector<uint32_t>{0xFFFFFFFF}) << "list lines are white";
  // The button tooltips go away with the offer, so each new offer has to set them again.
  EXPECT_TRUE(kQuestWindow.mAcceptButton->mTooltipLines.empty());
  kQuestWindow.acceptQuest();  // nothing pending any more
  EXPECT_TRUE(sent().empty());
}

TEST_F(QuestWindowTest, ASecondOfferReplacesTheFirstAndRejectSendsNothing) {
  kQuestWindow.showOffer(quest(7, "Birinci"));
  kQuestWindow.showOffer(quest(8, "İkinci"));
  // One offer is pending at a time. The first is dropped without an answer, which the empty sent()
  // further down covers together with the reject.
  EXPECT_EQ(kQuestWindow.pending()->mId, 8);
  EXPECT_EQ(kQuestWindow.mOfferText->mLines[0].mBlock.mText, "İkinci");
  EXPECT_EQ(kQuestWindow.mRejectButton->mTooltipLines.at(0).mText, L"Görevi reddet");
  EXPECT_TRUE(kQuestWindow.mOffer->mVisible);
  clickRow(keep<&Q::mRejectButton>);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(kQuestWindow.pending(), nullptr);
  EXPECT_FALSE(kQuestWindow.mOffer->mVisible);
  EXPECT_TRUE(kQuestWindow.quests().empty());
}

TEST_F(QuestWindowTest, AQuestTheServerAddsLeavesAnOpenOfferOpen) {
  kQuestWindow.showOffer(quest(7, "Teklif"));
  // addQuest() puts the quest into the list at once and does not touch the pending offer. The
  // accepted offer is appended afterwards, so it comes second in the list.
  kQuestWindow.addQuest(quest(9, "Kendiliğinden"));
  EXPECT_EQ(kQuestWindow.pending()->mId, 7);
  clickRow(keep<&Q::mAcceptButton>);
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_ACCEPTQUEST, words({7})}}));
  EXPECT_EQ(lines(kQuestWindow.mList), (std::vector<std::string>{"Kendiliğinden", "Teklif"}));
}

TEST_F(QuestWindowTest, EachTitleLineSelectsItsQuestAndShowsItsText) {
  kQuestWindow.toggle();
  kQuestWindow.addQuest(quest(3, "Liman Nöbeti|Bölüm 1", "Üç kurt avla."));
  kQuestWindow.addQuest(quest(4, "Çırak", "Demir getir."));
  ASSERT_EQ(lines(kQuestWindow.mList), (std::vector<std::string>{"Liman Nöbeti", "Bölüm 1", "Çırak"}));
  clickListLine(1);
  ASSERT_NE(kQuestWindow.selected(), nullptr);
  EXPECT_EQ(kQuestWindow.selected()->mId, 3);
  EXPECT_EQ(colours(kQuestWindow.mList), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFF00, 0xFFFFFFFF}));
  // Index 5 follows from two title lines (0 and 1), a spacer (2), the heading (3) and another
  // spacer (4).
  EXPECT_EQ(lines(kQuestWindow.mDetail).at(5), "Üç kurt avla.") << "after both title lines and the heading";
  clickListLine(2);
  EXPECT_EQ(kQuestWindow.selected()->mId, 4);
  EXPECT_EQ(colours(kQuestWindow.mList), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFF00}));
  EXPECT_EQ(lines(kQuestWindow.mDetail).front(), "Çırak");
  // The detail window scrolls within its rows.
  clickRow(keep<&Q::mDetailUpButton>);
  EXPECT_EQ(kQuestWindow.mDetail->mScrollRow, 0);
  clickRow(keep<&Q::mCloseButton>);
  EXPECT_FALSE(kQuestWindow.mWindow->mVisible);
}

TEST_F(QuestWindowTest, DeletingAsksFirstAndSendsOnlyForASelectedQuest) {
  kQuestWindow.toggle();
  kQuestWindow.addQuest(quest(3, "Birinci"));
  kQuestWindow.addQuest(quest(4, "İkinci"));
  EXPECT_EQ(kQuestWindow.mDeleteButton->mTooltipLines.at(0).mText, L"Seçili görevi sil");
  // The question appears even with nothing selected. The selection counts when OK is pressed, and
  // without one OK sends nothing and removes nothing.
  clickRow(keep<&Q::mDeleteButton>);
  EXPECT_TRUE(kModuleStartup.mMessagePanel->mVisible) << "the question";
  mouse().clickWindow(kModuleStartup.mMessageOkButton);
  EXPECT_TRUE(sent().empty()) << "nothing selected";
  EXPECT_EQ(kQuestWindow.quests().size(), 2u);

  clickListLine(1);
  clickRow(keep<&Q::mDeleteButton>);
  mouse().clickWindow(kModuleStartup.mMessageCancelButton);
  EXPECT_TRUE(sent().empty());
  // Cancel keeps the selection, so the question can be asked again without another click in the
  // list.
  clickRow(keep<&Q::mDeleteButton>);
  mouse().clickWindow(kModuleStartup.mMessageOkButton);
  // OK sends the id of the selected quest and takes it out of the client's own list straight away,
  // with no reply from the server played in between.
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_DELETEQUEST, words({4})}}));
  EXPECT_EQ(lines(kQuestWindow.mList), std::vector<std::string>{"Birinci"});
  EXPECT_TRUE(kQuestWindow.mDetail->mLines.empty());
  EXPECT_EQ(kQuestWindow.selected(), nullptr);
}

TEST_F(QuestWindowTest, TheServersRemovalEmptiesTheDetailAndLeavesNoSelection) {
  kQuestWindow.toggle();
  // Id 3 is added twice on purpose: addQuest() does not merge equal ids, and removeQuest() takes
  // out one quest per call.
  for (int32_t id : {3, 4, 3}) kQuestWindow.addQuest(quest(id, "Görev " + std::to_string(id)));
  clickListLine(1);
  kQuestWindow.removeQuest(4);
  EXPECT_EQ(kQuestWindow.selected(), nullptr);
  EXPECT_TRUE(kQuestWindow.mDetail->mLines.empty());
  EXPECT_EQ(lines(kQuestWindow.mList), (std::vector<std::string>{"Görev 3", "Görev 3"}));
  kQuestWindow.removeQuest(3);  // the first of that id
  EXPECT_EQ(kQuestWindow.quests().size(), 1u);
  // An id that is not in the list changes nothing.
  kQuestWindow.removeQuest(99);
  EXPECT_EQ(kQuestWindow.quests().size(), 1u);
  // Leaving the game loop forgets everything.
  kQuestWindow.showOffer(quest(5, "Teklif"));
  kQuestWindow.reset();
  EXPECT_EQ(kQuestWindow.pending(), nullptr);
  EXPECT_TRUE(kQuestWindow.quests().empty());
  EXPECT_TRUE(kQuestWindow.mList->mLines.empty());
  EXPECT_FALSE(kQuestWindow.mOffer->mVisible);
}

}  // namespace

// Ten thousand quests in one go, every fifth with a second title line, then one with more title lines than
// the list keeps: every quest joins, and the list holds the newest 100 title lines, all white, each naming
// its quest, with the view at the bottom; so it does again when a removal rebuilds it.
TEST_F(QuestWindowTest, ThousandsOfAddedQuestsAllJoinAndTheListKeepsTheNewestLines) {
  // One expected list line: its text and the 1-based place of its quest, which is what the window
  // keeps in mUserWord.
  struct cLine {
    std::string text;
    intptr_t quest;
    bool operator==(const cLine&) const = default;
  };
  std::vector<cLine> titles;
  std::vector<int32_t> ids;
  // Adds a quest to the window and to the expected model alike. The id is pushed before the title
  // lines are made, so ids.size() is already the quest's 1-based place: 1 for the first quest.
  const auto add = [&](int32_t id, const std::string& title) {
    kQuestWindow.addQuest(quest(id, title));
    ids.push_back(id);
    for (const std::string& line : splitQuestText(title))
      titles.push_back({line, static_cast<intptr_t>(ids.size())});
  };
  const auto expectNewest = [&] {
    std::vector<cLine> listed;
    for (const cTextWindowLine& line : kQuestWindow.mList->mLines) {
      listed.push_back({line.mBlock.mText, line.mUserWord});
      EXPECT_EQ(line.mBlock.mColour, Q::kTextColour) << line.mBlock.mText;
    }
    // The minimum keeps the start inside the vector while there are fewer than 100 lines: with
    // three titles all three are expected. std::ssize gives a signed count that fits the iterator
    // arithmetic.
    const std::vector<cLine> newest(titles.end() - std::min<ptrdiff_t>(100, std::ssize(titles)),
                                    titles.end());
    EXPECT_EQ(listed, newest);
    EXPECT_EQ(kQuestWindow.mList->mScrollRow, kQuestWindow.mList->mMaxScrollRow);
    // The sizes must match before the loop indexes quests() by the model's positions. The quests
    // are compared in full, as the limit of 100 applies to the list's lines and not to them.
    ASSERT_EQ(kQuestWindow.quests().size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(kQuestWindow.quests()[i]->mId, ids[i]);
  };
  kQuestWindow.toggle();
  add(1, "Kayıp Kedi");
  add(2, "Liman");
  clickListLine(1);
  ASSERT_EQ(kQuestWindow.selected(), kQuestWindow.quests()[1].get());
  add(3, "Çırak");
  expectNewest();  // the highlight goes, as a rebuilt list has none
  // The view is moved to the top, so finding it at the bottom later proves that adding scrolls it
  // there.
  kQuestWindow.mList->mScrollRow = 0;
  // Ids 4 to 10002 bring the total to 10002 quests, so up to here a quest's id equals its place.
  for (int32_t id = 4; id < 10003; ++id)
    add(id, "Görev " + std::to_string(id) + (id % 5 == 0 ? "|ikinci satır" : ""));
  expectNewest();

  std::string longTitle;
  // The trailing bar leaves an empty piece that the split drops, so this is exactly 150 lines,
  // "satır 0" to "satır 149".
  for (int line = 0; line < 150; ++line) longTitle += "satır " + std::to_string(line) + "|";
  add(20000, longTitle);
  expectNewest();
  kQuestWindow.removeQuest(10002);
  // 10002 is not a multiple of 5, so this quest has a single title line and one erase is enough.
  titles.erase(
      std::find_if(titles.begin(), titles.end(), [](const cLine& l) { return l.text == "Görev 10002"; }));
  // The long quest was added last, which makes 10002 the last but one.
  ids.erase(ids.end() - 2);
  // The long quest moves up from place 10003 to 10002, and the word kept in its lines must follow.
  // The second lines "ikinci satır" start differently and are left alone.
  for (cLine& line : titles)
    if (line.text.starts_with("satır")) --line.quest;
  expectNewest();
  // Of the 150 lines the newest 100 remain, so the first one shown is number 150 - 100 = 50.
  ASSERT_EQ(kQuestWindow.mList->mLines.front().mBlock.mText, "satır 50");
}
