// Character selection and creation on the sample data set: the character list laid out at the scene's
// slots, the hover and click through the scene's probe, the buttons and their commands, the delete question,
// the credits crawl, creation's name rules, choices and request, the turn, and the server's answers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/game_view.h"
#include "core/pack_archive.h"
#include "core/platform.h"
#include "core/text.h"
#include "game/game.h"
#include "game/handlers/selection_handlers.h"
#include "game/modules/module_chargen.h"
#include "game/modules/module_charsel.h"
#include "game/modules/module_editor.h"
#include "game/modules/module_startup.h"
#include "game/protocol/commands.h"
#include "gamewindows/items/item_containers.h"
#include "graphics/texture_manager.h"
#include "scene/actors/animation_manager.h"
#include "scene/graph/model.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/render/scene_manager.h"
#include "tests/gamewindows/items_fixture.h"
#include "tests/ui/scripted_mouse.h"
#include "tools/testserver/command_fields.h"
#include "tools/testserver/server_commands.h"
#include "ui/input_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_input_window.h"
#include "ui/windows/text_window.h"

namespace {

std::string cp1254(const std::wstring& text) { return toNarrow(text); }

class SelectionTest : public cItemsTest {
 protected:
  void SetUp() override {
    cItemsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(openSampleModels());
    loadSampleDatabase();
    kGame.registerZones();
    kGame.mModules = {&kModuleStartup, &kModuleChargen, &kModuleCharsel};
    kModuleStartup.buildMessageDialog();
  }
  void TearDown() override {
    kGame.switchGameModule(nullptr);
    kGame.mCurrentModule = nullptr;
    kModuleCharsel.clearCharacters();
    kSceneManager.clear();
    kAnimationManager.clear();
    kPackArchive.clear();
    cItemsTest::TearDown();
  }

  // The character list of these characters (name, class id), sent as the server sends it.
  static Bytes characterList(const std::vector<std::pair<std::string, uint32_t>>& characters) {
    servercmd::cCharacterList list;
    for (const auto& [name, classId] : characters)
      list.characters.push_back({.name = name, .classId = classId, .level = 12.6f, .zone = 1});
    return bodyOf(list);
  }
  void receiveList(const std::vector<std::pair<std::string, uint32_t>>& characters) {
    const Bytes body = characterList(characters);
    net_characterlist(body.data(), static_cast<uint32_t>(body.size()), 0);
  }
  static std::vector<std::string> listedNames() {
    std::vector<std::string> names;
    for (const cCharselEntry& entry : kModuleCharsel.mCharacters) names.push_back(entry.mEntity->mName);
    return names;
  }
  // One frame of the current module at the clock's next tick.
  static void moduleFrame() {
    kTimer.mNow += 16;
    if (kGame.mCurrentModule) kGame.mCurrentModule->update(kTimer.mNow);
  }
  static std::string dialogText() {
    const auto& lines = kModuleStartup.mMessageText->mLines;
    return lines.empty() ? std::string() : lines.back().mBlock.mText;
  }
  static bool dialogShown() { return kModuleStartup.mMessagePanel->mVisible != 0; }
  static std::string chargenName() { return cp1254(kModuleChargen.mNameInput->getText()); }
};

TEST_F(SelectionTest, TheListStandsAtTheSlotsForOneTwoAndFourCharacters) {
  const std::vector<std::pair<std::string, uint32_t>> all = {
      {"Ali", 3}, {"Ayşe", 2}, {"Kemal", 5}, {"Elif", 6}};
  for (size_t count : {1u, 2u, 4u}) {
    receiveList({all.begin(), all.begin() + static_cast<long>(count)});
    ASSERT_EQ(kGame.mCurrentModule, &kModuleCharsel) << count;
    ASSERT_EQ(kModuleCharsel.mCharacters.size(), count);
    EXPECT_EQ(kModuleCharsel.mReady, 1);
    for (size_t i = 0; i < count; ++i) {
      const cEntity* e = kModuleCharsel.mCharacters[i].mEntity;
      ASSERT_NE(kModuleCharsel.mSlots[i], nullptr) << "the scene has slot " << i;
      const cVector3 slot = kModuleCharsel.mSlots[i]->getWorldPosition();
      EXPECT_NEAR(e->mRootModel->mPosition.a, slot.x, 1e-4f) << i;
      EXPECT_NEAR(e->mRootModel->mPosition.c, slot.z, 1e-4f) << i;
      EXPECT_EQ(e->mFlags & 0x81, 0x81);
      EXPECT_TRUE(kSceneManager.containsModel(e->mRootModel));
      EXPECT_TRUE(kSceneManager.containsModel(e->mBodyModel)) << "dressed from its class";
      EXPECT_EQ(kModuleCharsel.mCharacters[i].mZone, 1);
    }
    // With exactly one it is selected at once, with its yellow ground ring.
    EXPECT_EQ(kModuleCharsel.mSelected, count == 1 ? kModuleCharsel.mCharacters[0].mEntity : nullptr);
    if (count == 1) {
      EXPECT_NE(kModuleCharsel.mSelected->mHighlightSystem, nullptr);
    }
  }
  // A new list replaces the old one; a fifth character is refused, not written past the four slots.
  receiveList({{"Bir", 3}, {"Iki", 3}, {"Uc", 2}, {"Dort", 2}, {"Bes", 3}});
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"Bir", "Iki", "Uc", "Dort"}));
  EXPECT_TRUE(mLog.has("'Bes' is not shown"));
  const cCharacterInfo info = characterInfo(*kModuleCharsel.mCharacters[3].mEntity, 1);
  EXPECT_EQ(info.level, L"Seviye: 13");
  EXPECT_EQ(info.className, L"Sınıf: Savaşçı") << "type code 2, the first class";
  EXPECT_EQ(info.place, L"Yer: " + kGame.mZoneDisplayNames[1]);
  EXPECT_EQ(info.name, L"İsim: Dort");
}

TEST_F(SelectionTest, ABadListIsLoggedAndSkipped) {
  Bytes body = characterList({{"Ali", 3}, {"Veli", 3}});
  for (uint32_t cut : {3u, 9u, static_cast<uint32_t>(body.size() - 1)}) {
    mLog.clear();
    net_characterlist(body.data(), cut, 0);
    EXPECT_TRUE(mLog.has("net_characterlist")) << cut;
    EXPECT_TRUE(kModuleCharsel.mCharacters.empty()) << cut;
  }
  // A class outside the class table is skipped; the others stand.
  receiveList({{"Ali", 3}, {"Uzak", 5000}, {"Veli", 2}});
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"Ali", "Veli"}));
  EXPECT_TRUE(mLog.has("outside the class table"));
  // A class without a character model ends the list there: no switch.
  kGame.switchGameModule("startup");
  receiveList({{"Ali", 3}, {"Kurtcuk", 1000}});
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"Ali"}));
  EXPECT_EQ(kGame.mCurrentModule, &kModuleStartup);
}

TEST_F(SelectionTest, HoverAndClickPickTheCharacterThroughTheSceneProbe) {
  receiveList({{"Ali", 3}, {"Ayşe", 2}, {"Veli", 3}});
  cEntity* target = kModuleCharsel.mCharacters[1].mEntity;
  moduleFrame();  // the fixed camera
  kSceneManager.mCamera.prepareToRender(0);
  for (cModel* root : kSceneManager.mRoots) root->mVisible = 1;
  // The cursor where the middle of her body shows: the pick ray runs through (W - x, y).
  const cVector3 at = target->mRootModel->getWorldPosition();
  const cVector4 screen = kSceneManager.worldToScreen({at.x, at.y + 2.5f, at.z});
  kUIManager.mMouseX = screen.a / screen.c;
  kUIManager.mMouseY = screen.b / screen.c;
  EXPECT_EQ(kModuleCharsel.characterUnderCursor(), target);
  kUIManager.mLeftButton = 1;
  moduleFrame();
  EXPECT_EQ(kModuleCharsel.mHovered, target);
  EXPECT_EQ(target->mBodyModel->mHilite, 1) << "outlined for the next frame";
  EXPECT_EQ(kModuleCharsel.mSelected, target);
  // Held, the press counts once; with the dialog up a new press changes nothing.
  kModuleCharsel.selectCharacter(nullptr);
  moduleFrame();
  EXPECT_EQ(kModuleCharsel.mSelected, nullptr);
  kUIManager.mLeftButton = 0;
  moduleFrame();
  kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"x");
  kUIManager.mLeftButton = 1;
  moduleFrame();
  EXPECT_EQ(kModuleCharsel.mSelected, nullptr);
  // Nowhere near anybody: nothing.
  kUIManager.mMouseX = 2.0f;
  kUIManager.mMouseY = 2.0f;
  EXPECT_EQ(kModuleCharsel.characterUnderCursor(), nullptr);
}

TEST_F(SelectionTest, TheButtonsSendTheirCommandsAndAskBeforeDeleting) {
  cScriptedMouse mouse;
  const cWindowTable& rows = cModuleCharsel::windowTable();
  receiveList({{"Ali", 3}, {"Ayşe", 2}});
  mouse.frame();
  sent();
  // Start and delete without a selection: the notices, nothing sent.
  mouse.clickRow(rows, keep<&cModuleCharsel::mStartButton>);
  EXPECT_EQ(dialogText(), cp1254(L"Başlamak için bir karakter seçmelisiniz."));
  kModuleStartup.mMessagePanel->show(false, false);
  mouse.clickRow(rows, keep<&cModuleCharsel::mDeleteButton>);
  EXPECT_EQ(dialogText(), cp1254(L"Silmek için bir karakter seçmelisiniz."));
  EXPECT_TRUE(sent().empty());
  kModuleStartup.mMessagePanel->show(false, false);

  // Delete Ayşe: the question, and its OK sends her id; she is gone at once.
  cEntity* ayse = kModuleCharsel.mCharacters[1].mEntity;
  const uint32_t ayseId = ayse->mId;
  kModuleCharsel.selectCharacter(ayse);
  mouse.clickRow(rows, keep<&cModuleCharsel::mDeleteButton>);
  EXPECT_EQ(dialogText(), cp1254(L"Karakterinizi silmek istediğinizden emin misiniz?"));
  EXPECT_TRUE(kModuleStartup.mMessageCancelButton->mVisible);
  mouse.clickWindow(kModuleStartup.mMessageOkButton);
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_DELETECHARACTER);
  EXPECT_EQ(commands[0].second,
            Bytes({uint8_t(ayseId), uint8_t(ayseId >> 8), uint8_t(ayseId >> 16), uint8_t(ayseId >> 24)}));
  EXPECT_EQ(listedNames(), std::vector<std::string>{"Ali"});
  EXPECT_TRUE(mLog.has("character 'Ay"));

  // Start with Ali: 'csal' with the CRC of his name, the buttons hidden, the list let go of.
  cEntity* ali = kModuleCharsel.mCharacters[0].mEntity;
  kModuleCharsel.selectCharacter(ali);
  mouse.clickRow(rows, keep<&cModuleCharsel::mStartButton>);
  commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_SELECTCHARACTER);
  const uint32_t crc = cThisPlatform::stringCrc("Ali");
  EXPECT_EQ(commands[0].second,
            Bytes({uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)}));
  EXPECT_EQ(kGame.mPlayer, ali);
  EXPECT_EQ(kGame.mCurrentZone, 1);
  EXPECT_FALSE(kModuleCharsel.mStartButton->mVisible);
  EXPECT_FALSE(kModuleCharsel.mNewButton->mVisible);
  EXPECT_TRUE(kModuleCharsel.mCharacters.empty()) << "no pointer into the emptied scene stays";
  EXPECT_EQ(kModuleCharsel.mReady, 0);
  // The player is the game's now.
  kSceneManager.removeEntity(ali);
  kGame.mPlayer = nullptr;
  delete ali;
}

TEST_F(SelectionTest, AListAfterTheStartStandsTheCharactersInTheSelectionSceneAgain) {
  cScriptedMouse mouse;
  receiveList({{"Ali", 3}, {"Ayşe", 2}});
  cEntity* ali = kModuleCharsel.mCharacters[0].mEntity;
  kModuleCharsel.selectCharacter(ali);
  mouse.frame();
  mouse.clickRow(cModuleCharsel::windowTable(), keep<&cModuleCharsel::mStartButton>);
  ASSERT_EQ(kGame.mPlayer, ali) << "started";
  // The server sends the player back to the selection instead of into the world: the selection's scene,
  // emptied by the start, stands again with its slots, and the new list stands at them.
  receiveList({{"Veli", 3}, {"Ayşe", 2}, {"Kemal", 5}});
  ASSERT_EQ(kGame.mCurrentModule, &kModuleCharsel);
  EXPECT_EQ(kModuleCharsel.mStarting, 0);
  EXPECT_EQ(kModuleCharsel.mReady, 1);
  ASSERT_EQ(listedNames(), (std::vector<std::string>{"Veli", "Ayşe", "Kemal"}));
  for (size_t i = 0; i < kModuleCharsel.mCharacters.size(); ++i) {
    const cModel* slot = kModuleCharsel.mSlots[i];
    ASSERT_NE(slot, nullptr) << i;
    EXPECT_TRUE(kSceneManager.containsModel(slot)) << "slot " << i << " is a model of the scene";
    const cEntity* e = kModuleCharsel.mCharacters[i].mEntity;
    EXPECT_NEAR(e->mRootModel->mPosition.a, slot->getWorldPosition().x, 1e-4f) << i;
    EXPECT_NEAR(e->mRootModel->mPosition.c, slot->getWorldPosition().z, 1e-4f) << i;
    EXPECT_TRUE(kSceneManager.containsModel(e->mRootModel)) << i;
  }
  // The started character is still the game's.
  kSceneManager.removeEntity(ali);
  kSceneManager.removeModel(ali->mRootModel);
  if (ali->mBodyModel) kSceneManager.removeModel(ali->mBodyModel);
  for (cItem* item : ali->mWornItems) delete item;
  ali->mWornItems.clear();
  kGame.mPlayer = nullptr;
  delete ali;
}

TEST_F(SelectionTest, NewCharacterGoesToCreationUnlessFourAreListedAndCreationComesBack) {
  cScriptedMouse mouse;
  const cWindowTable& rows = cModuleCharsel::windowTable();
  receiveList({{"Bir", 3}, {"Iki", 3}, {"Uc", 2}, {"Dort", 2}});
  mouse.frame();
  mouse.clickRow(rows, keep<&cModuleCharsel::mNewButton>);
  EXPECT_EQ(dialogText(), "En fazla 4 karakteriniz olabilir.");
  EXPECT_EQ(kGame.mCurrentModule, &kModuleCharsel);
  kModuleStartup.mMessagePanel->show(false, false);
  receiveList({{"Bir", 3}});
  mouse.frame();
  mouse.clickRow(rows, keep<&cModuleCharsel::mNewButton>);
  ASSERT_EQ(kGame.mCurrentModule, &kModuleChargen);
  EXPECT_FALSE(kModuleCharsel.mStartButton->mVisible);
  EXPECT_TRUE(kModuleChargen.mCancelButton->mVisible) << "there is a character to go back to";
  moduleFrame();
  ASSERT_NE(kModuleChargen.mPreview, nullptr) << "the preview stands at c_create";
  mouse.clickWindow(kModuleChargen.mCancelButton);
  EXPECT_EQ(kGame.mCurrentModule, &kModuleCharsel);
  EXPECT_EQ(kModuleChargen.mPreview, nullptr);
  EXPECT_EQ(kModuleCharsel.mReady, 1);
  // An empty list goes to creation on the next frame, and there is no way back.
  receiveList({});
  EXPECT_EQ(kGame.mCurrentModule, &kModuleCharsel);
  moduleFrame();
  EXPECT_EQ(kGame.mCurrentModule, &kModuleChargen);
  EXPECT_FALSE(kModuleChargen.mCancelButton->mVisible);
}

// Creation is entered from the selection's button; the server's request to go there is only noted.
TEST_F(SelectionTest, TheServersRequestForCreationIsLoggedAndTheSelectionStays) {
  receiveList({{"Bir", 3}});
  const uint8_t body[4] = {};
  net_gotochargen(body, sizeof body, 0);
  EXPECT_TRUE(mLog.contains(0xFF000000, "TODO: go to module CHARGEN"));
  moduleFrame();
  EXPECT_EQ(kGame.mCurrentModule, &kModuleCharsel);
}

TEST_F(SelectionTest, TheCreditsCrawlTwoPixelsAfterFortyMillisecondsWrapAndEndWithoutMusic) {
  cScriptedMouse mouse;
  receiveList({{"Ali", 3}});
  moduleFrame();
  mouse.clickWindow(kModuleCharsel.mCreditsButton);
  ASSERT_TRUE(kModuleCharsel.creditsShown());
  EXPECT_TRUE(game_view::regionInputs().creditsShown) << "the sound manager plays the credits music";
  cTextWindow* text = kModuleCharsel.mCreditsText;
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->mRect.y, 768.0f);
  EXPECT_FLOAT_EQ(text->height(), 768.0f + 5224.0f);
  EXPECT_EQ(text->mMaxLines, 367);
  ASSERT_FALSE(text->mLines.empty());
  EXPECT_NE(text->mLines.front().mBlock.mText.find("ZENTHARA"), std::string::npos);
  bool namesTheTeam = false;
  for (const auto& line : text->mLines) namesTheTeam |= line.mBlock.mText == "Zenthara istemci ekibi";
  EXPECT_TRUE(namesTheTeam);
  const uint32_t t = kModuleCharsel.mCreditsLastStep;
  kModuleCharsel.update(t + 40);
  EXPECT_EQ(text->mRect.y, 768.0f);
  kModuleCharsel.update(t + 41);
  EXPECT_EQ(text->mRect.y, 766.0f);
  kModuleCharsel.update(t + 60);
  EXPECT_EQ(text->mRect.y, 766.0f);
  // Above its own height off the top, it starts again from the bottom; no music plays, so it ends.
  text->setPosition(text->mRect.x, -text->height() - 1.0f);
  kModuleCharsel.update(t + 200);
  EXPECT_EQ(text->mRect.y, 768.0f);
  EXPECT_FALSE(kModuleCharsel.creditsShown());
  // The button toggles; Escape hides them too.
  mouse.clickWindow(kModuleCharsel.mCreditsButton);
  EXPECT_TRUE(kModuleCharsel.creditsShown());
  mouse.clickWindow(kModuleCharsel.mCreditsButton);
  EXPECT_FALSE(kModuleCharsel.creditsShown());
  mouse.clickWindow(kModuleCharsel.mCreditsButton);
  kInputManager.mPrevKeys[0x01] = 0x80;  // Escape released
  kInputManager.mKeys[0x01] = 0;
  kGame.update();
  EXPECT_FALSE(kModuleCharsel.creditsShown());
}

TEST(NameRules, TurkishLettersLengthsAndCases) {
  const struct {
    const wchar_t* name;
    eNameRule rule;
  } cases[] = {
      {L"Ali", eNameRule::kTooShort},
      {L"Abcdefghijklmnopq", eNameRule::kTooLong},
      {L"isimsiz", eNameRule::kUnnamed},
      {L"Ali3", eNameRule::kNotLetters},
      {L"Ali Veli", eNameRule::kNotLetters},
      {L"ağaç", eNameRule::kFirstNotUpper},
      {L"AĞAÇ", eNameRule::kRestNotLower},
      {L"Ağaç", eNameRule::kValid},
      {L"İpek", eNameRule::kValid},
      {L"Işık", eNameRule::kValid},
      {L"Öykü", eNameRule::kValid},
      {L"Şükrü", eNameRule::kValid},
      {L"Abcdefghijklmnop", eNameRule::kValid},
  };
  for (const auto& c : cases) EXPECT_EQ(checkName(toNarrow(c.name)), c.rule) << toNarrow(c.name);
  EXPECT_EQ(std::wstring(nameRuleText(eNameRule::kFirstNotUpper)).back(), L'.');
  EXPECT_EQ(std::wstring(nameRuleText(eNameRule::kRestNotLower)).back(), L'!');
}

class CreationTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    receiveList({{"Bir", 3}});
    kGame.switchGameModule("chargen");
    moduleFrame();
    ASSERT_NE(kModuleChargen.mPreview, nullptr);
  }
  static Bytes createBody(int sex, int cls,
                          std::initializer_list<std::pair<cModuleChargen::eRow, int>> values,
                          const char* name = "Ahmet") {
    cModuleChargen& m = kModuleChargen;
    m.mSex = sex;
    m.mClass = cls;
    m.mFace = m.mHairShape = m.mHairColour = m.mExtraShape = m.mExtraColour = 0;
    for (const auto& [row, value] : values) m.rowValue(row) = value;
    return m.createBody(name);
  }
  static std::vector<uint32_t> words(const Bytes& body, size_t count) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < count && 4 * i + 4 <= body.size(); ++i)
      out.push_back(body[4 * i] | body[4 * i + 1] << 8 | body[4 * i + 2] << 16 |
                    uint32_t(body[4 * i + 3]) << 24);
    return out;
  }
};

TEST_F(CreationTest, TheCreateRequestCarriesTypeItemsAndName) {
  using R = cModuleChargen;
  const Bytes defaults = createBody(1, 0, {});
  const Bytes expected = {3, 0, 0,    0,    3, 0, 0, 0, 0xA2, 0x0F, 0,    0,    1,   0,
                          0, 0, 0xB9, 0x0B, 0, 0, 6, 0, 0,    0,    0x05, 0x10, 0,   0,
                          3, 0, 0,    0,    6, 0, 0, 0, 'A',  'h',  'm',  'e',  't', 0};
  EXPECT_EQ(defaults, expected);
  const struct {
    int sex, cls;
    std::initializer_list<std::pair<R::eRow, int>> values;
    std::vector<uint32_t> head;  // type code, N, then the pairs
  } cases[] = {
      {0, 0, {{R::kHairShapeRow, 20}}, {2, 2, 5002, 1, 5101, 3}},
      {0, 1, {{R::kExtraShapeRow, 1}, {R::kExtraColourRow, 1}}, {4, 4, 5002, 1, 3201, 6, 6325, 6, 7104, 3}},
      {1, 2, {{R::kExtraShapeRow, 14}, {R::kExtraColourRow, 4}}, {7, 4, 4002, 1, 3001, 6, 6270, 6, 8104, 3}},
      {1,
       1,
       {{R::kHairShapeRow, 16}, {R::kHairColourRow, 4}, {R::kFaceRow, 9}},
       {5, 3, 4016, 1, 3085, 6, 6104, 3}},
  };
  for (const auto& c : cases) {
    const Bytes body = createBody(c.sex, c.cls, c.values);
    EXPECT_EQ(words(body, c.head.size()), c.head) << c.sex << c.cls;
    EXPECT_EQ(body.size(), 12 + 8 * c.head[1] + 6);
  }
}

TEST_F(CreationTest, ArrowsWrapAndASexSwitchResetsAndRelabels) {
  cModuleChargen& m = kModuleChargen;
  kModuleChargen.onSexChoice(nullptr, 0);
  EXPECT_EQ(m.mSex, 0);
  EXPECT_EQ(m.mExtraShapeLabel->mText, L"Takı şekli");
  EXPECT_EQ(m.mFemaleLabel->mTextColor, 0xFFFFFF00u);
  EXPECT_EQ(m.mMaleLabel->mTextColor, 0xFFFFFFFFu);
  m.onHairShapePrev(nullptr, 0);
  EXPECT_EQ(m.mHairShape, 20);
  m.onHairShapeNext(nullptr, 0);
  EXPECT_EQ(m.mHairShape, 0);
  m.onHairColourPrev(nullptr, 0);
  EXPECT_EQ(m.mHairColour, 9);
  m.onFacePrev(nullptr, 0);
  EXPECT_EQ(m.mFace, 9);
  EXPECT_EQ(m.mPreview->mTypeCode, 2) << "her body";
  kModuleChargen.onSexChoice(nullptr, 1);
  EXPECT_EQ(m.mFace + m.mHairShape + m.mHairColour + m.mExtraShape + m.mExtraColour, 0);
  EXPECT_EQ(m.mExtraShapeLabel->mText, L"Sakal şekli");
  EXPECT_EQ(m.mExtraColourLabel->mText, L"Sakal rengi");
  m.onExtraColourPrev(nullptr, 0);
  EXPECT_EQ(m.mExtraColour, 4);
  // A class switch dresses the preview in that class's clothing.
  kModuleChargen.onClassChoice(nullptr, 2);
  EXPECT_EQ(m.mPreview->mTypeCode, 7);
  bool wearsHealersCap = false;
  for (const cItem* item : m.mPreview->mWornItems) wearsHealersCap |= item && item->mUid == 8104;
  EXPECT_TRUE(wearsHealersCap);
  EXPECT_EQ(m.mClassLabels[2]->mTextColor, 0xFFFFFF00u);
  EXPECT_EQ(m.mClassLabels[0]->mTextColor, 0xFFFFFFFFu);
}

TEST_F(CreationTest, TheNameBoxTheRulesAndTheServersAnswers) {
  cModuleChargen& m = kModuleChargen;
  cScriptedMouse mouse;
  EXPECT_EQ(chargenName(), "isimsiz");
  mouse.clickWindow(m.mNameInput);
  EXPECT_EQ(chargenName(), "");
  // The box keeps the keyboard over the frames that follow.
  moduleFrame();
  moduleFrame();
  EXPECT_EQ(kUIManager.mActiveWindow, m.mNameInput);
  sent();
  // A broken rule is a notice and nothing is sent.
  m.mNameInput->setText(L"ağaç");
  kModuleChargen.onNameKey(13, "ağaç");
  EXPECT_EQ(dialogText(), cp1254(L"Karakter isminin ilk harfi büyük kalanı küçük olmalı."));
  EXPECT_TRUE(sent().empty());
  // Enter with a good name: the request, the buttons hidden until the answer.
  m.mNameInput->setText(L"Ağaç");
  moduleFrame();
  EXPECT_EQ(m.mPreview->mName, cp1254(L"Ağaç")) << "the preview carries the name box's text";
  kModuleChargen.onNameKey(13, "");
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_CREATECHARACTER);
  EXPECT_FALSE(m.mCreateButton->mVisible);
  EXPECT_FALSE(m.mCancelButton->mVisible);
  // Refused: code 0 the name, another code the authorisation; the buttons come back.
  for (uint32_t code : {0u, 5u}) {
    const uint8_t body[4] = {uint8_t(code), 0, 0, 0};
    net_namerefused(body, 4, 0);
    EXPECT_EQ(dialogText(), cp1254(code == 0 ? L"Bu isim kullanılamaz, lütfen farklı bir isim seçin."
                                             : L"Yetkisiz işlem !!!"));
    EXPECT_TRUE(m.mCreateButton->mVisible);
    EXPECT_TRUE(m.mCancelButton->mVisible);
  }
  // Created: the preview joins the selection, its items get their suids, and the selection shows.
  cEntity* preview = m.mPreview;
  const uint8_t ok[] = {1, 0, 0, 0, 1, 0, 0, 0, 0x39, 0x30, 0, 0};
  net_characterok(ok, sizeof ok, 0);
  EXPECT_EQ(kGame.mCurrentModule, &kModuleCharsel);
  ASSERT_EQ(kModuleCharsel.mCharacters.size(), 2u);
  EXPECT_EQ(kModuleCharsel.mCharacters[1].mEntity, preview);
  EXPECT_EQ(findItemBySlot(preview, 1) ? findItemBySlot(preview, 1)->mSuid : 0, 0x3039);
  EXPECT_EQ(kModuleChargen.mPreview, nullptr);
  // A body cut short is logged and changes nothing.
  net_characterok(ok, 7, 0);
  EXPECT_TRUE(mLog.has("net_characterok"));
}

TEST_F(CreationTest, TheRightButtonCapturesTheCursorAndTurnsThePreview) {
  cModuleChargen& m = kModuleChargen;
  const float before = m.mPreview->mRootModel->mRotation.toEulerAngles().first;
  kUIManager.mHoverWindow = nullptr;
  kUIManager.mMouseX = 300;
  kUIManager.mMouseY = 400;
  kUIManager.mRightButton = 1;
  moduleFrame();
  EXPECT_TRUE(windowTestControls().mouseCaptured());
  kInputManager.mMouseDeltaX = 10;
  moduleFrame();
  EXPECT_NEAR(m.mPreview->mRootModel->mRotation.toEulerAngles().first, before - 0.5f, 1e-3f);
  kUIManager.mRightButton = 0;
  kInputManager.mMouseDeltaX = 0;
  moduleFrame();
  EXPECT_FALSE(windowTestControls().mouseCaptured());
  // Not over the turning area (the panel side): no capture, not even once the held button comes over it.
  kUIManager.mMouseX = 700;
  kUIManager.mRightButton = 1;
  moduleFrame();
  EXPECT_FALSE(windowTestControls().mouseCaptured());
  kUIManager.mMouseX = 300;
  kInputManager.mMouseDeltaX = 10;
  moduleFrame();
  EXPECT_FALSE(windowTestControls().mouseCaptured()) << "only the press's first frame starts a turn";
  moduleFrame();
  EXPECT_NEAR(m.mPreview->mRootModel->mRotation.toEulerAngles().first, before - 0.5f, 1e-3f);
  kUIManager.mRightButton = 0;
  kInputManager.mMouseDeltaX = 0;
  moduleFrame();
}

}  // namespace
