// The user interface's sounds on the recording sound backend with the sample data set's samples: the
// fourteen sources made in their order as positioned voices that outlive their plays, a click heard at the
// local player's body model or at the camera, the message dialog's two sounds, and, while sound is off,
// nothing made and nothing played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_source.h"
#include "audio/sound_manager.h"
#include "core/text.h"
#include "data_kinds.h"
#include "data_set.h"
#include "game/game.h"
#include "game/modules/module_startup.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "ui/ui_sounds.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

// The sources in member order, each with its file.
struct cSource {
  cAudioSource* cUIManager::*member;
  const wchar_t* file;
};
const cSource kSources[cUIManager::kSoundCount] = {
    {&cUIManager::mSoundAlert, L"ui\\alert.raw"},
    {&cUIManager::mSoundClick, L"ui\\click.raw"},
    {&cUIManager::mSoundCraft, L"ui\\craft.raw"},
    {&cUIManager::mSoundDrink, L"ui\\drink.raw"},
    {&cUIManager::mSoundEat, L"ui\\eat.raw"},
    {&cUIManager::mSoundGold, L"ui\\gold.raw"},
    {&cUIManager::mSoundEat2, L"ui\\eat.raw"},
    {&cUIManager::mSoundRepair, L"ui\\repair.raw"},
    {&cUIManager::mSoundWarning, L"ui\\warning.raw"},
    {&cUIManager::mSoundItemDrop, L"ui\\itemdrop.raw"},
    {&cUIManager::mSoundGunshot, L"weapon\\handgun\\ateslisilah1.raw"},
    {&cUIManager::mSoundWindowClose, L"ui\\windowclose.raw"},
    {&cUIManager::mSoundWindowOpen, L"ui\\windowopen.raw"},
    {&cUIManager::mSoundClick2, L"ui\\click.raw"},
};

int gClicks = 0;

class UISoundTest : public cUITest {
 protected:
  void SetUp() override {
    cUITest::SetUp();
    cDataSet data(mDir.path());
    addSoundData(data);
    gClicks = 0;
  }

  // The sound manager started and enabled as the engine start does, then the user interface started again
  // so that it makes its sources.
  void startSound() {
    ASSERT_EQ(kSoundManager.init(), 1);
    kSoundManager.mEnabled = 1;
    ASSERT_TRUE(kUIManager.init());
  }

  // The topmost window, at (100, 100), counting its clicks.
  void clickableWindow() {
    cWindow* window = topWindow(100, 100, 50, 50);
    window->mOnClick = [](cWindow*, intptr_t) { ++gClicks; };
  }

  static cRecordedVoice& recorded(cAudioSource* source) {
    cRecordedVoice* voice = dsoundRecordedVoice(source->mBuffer);
    EXPECT_NE(voice, nullptr);
    return *voice;
  }

  cEntity mPlayer;
};

TEST_F(UISoundTest, TheSourcesArePositionedVoicesMadeInOrderThatOutliveTheirPlays) {
  startSound();
  std::vector<cAudioSource*> expected;
  for (const cSource& source : kSources) {
    cAudioSource* made = kUIManager.*source.member;
    ASSERT_NE(made, nullptr) << toNarrow(source.file);
    EXPECT_NE(dynamic_cast<cAudioSource3D*>(made), nullptr) << toNarrow(source.file);
    EXPECT_EQ(made->getSample(), kSoundManager.getSample(source.file, true)) << toNarrow(source.file);
    EXPECT_FALSE(made->isPlaying());
    if (source.member != &cUIManager::mSoundGunshot) expected.push_back(made);
  }
  expected.push_back(kUIManager.mSoundGunshot);
  EXPECT_EQ(std::vector<cAudioSource*>(kSoundManager.mVoices.begin(), kSoundManager.mVoices.end()), expected)
      << "in member order, the gunshot last";
  EXPECT_NE(kUIManager.mSoundClick, kUIManager.mSoundClick2) << "one file, two voices";
  EXPECT_EQ(kSoundManager.getStatistics(), "Sounds: 14, Samples 12");

  // A played and finished source is still there for the next play.
  playUISound(kUIManager.mSoundGold);
  EXPECT_TRUE(recorded(kUIManager.mSoundGold).playing);
  recorded(kUIManager.mSoundGold).playing = false;
  kSoundManager.update();
  EXPECT_EQ(kSoundManager.mVoices.size(), 14u);
  playUISound(kUIManager.mSoundGold);
  EXPECT_TRUE(recorded(kUIManager.mSoundGold).playing);

  // Started again, the manager makes fresh sources; the sound manager's next pass deletes the old ones.
  ASSERT_TRUE(kUIManager.init());
  EXPECT_EQ(kSoundManager.mVoices.size(), 28u);
  kSoundManager.update();
  EXPECT_EQ(kSoundManager.mVoices.size(), 14u);
  EXPECT_EQ(kSoundManager.mVoices.front(), kUIManager.mSoundAlert);

  // With the sound manager released first, the manager only forgets its sources (ASan).
  kSoundManager.release();
  kUIManager.reset();
  EXPECT_EQ(kUIManager.mSoundClick, nullptr);
}

TEST_F(UISoundTest, AClickIsHeardAtThePlayersBodyOrAtTheCamera) {
  startSound();
  clickableWindow();
  kSceneManager.mCamera.mCameraPosition = {5, 60, 7};
  mPlayer.mPosition = {-3, 0, 9, 1};
  struct cCase {
    const char* what;
    bool player, body;
    cVector3 heardAt;
  };
  const cCase cases[] = {
      {"no player: the camera", false, false, {5, 60, 7}},
      {"the player's body model", true, true, {12, 3, -40}},
      {"a player without a body yet: where it stands", true, false, {-3, 0, 9}},
  };
  for (const cCase& c : cases) {
    delete mPlayer.mBodyModel;
    mPlayer.mBodyModel = nullptr;
    if (c.body) {
      mPlayer.mBodyModel = new cModel;
      mPlayer.mBodyModel->setPosition(12, 3, -40);
    }
    kGame.mPlayer = c.player ? &mPlayer : nullptr;
    const int clicks = gClicks;
    click(110, 110);
    EXPECT_EQ(gClicks, clicks + 1) << c.what;
    const cRecordedVoice& voice = recorded(kUIManager.mSoundClick);
    EXPECT_TRUE(voice.playing) << c.what;
    EXPECT_EQ(std::vector<float>(voice.settings3D.position, voice.settings3D.position + 3),
              (std::vector<float>{c.heardAt.x, c.heardAt.y, c.heardAt.z}))
        << c.what;
    // Every source follows, not only the one played.
    EXPECT_EQ(kUIManager.mSoundGunshot->getPosition().y, c.heardAt.y) << c.what;
    EXPECT_EQ(recorded(kUIManager.mSoundClick2).playing, false) << c.what;
    recorded(kUIManager.mSoundClick).playing = false;  // the play has ended
  }
}

TEST_F(UISoundTest, AMessageSoundsItsWarningAndAQuestionItsAlert) {
  startSound();
  kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"%ls", L"Bağlantı koptu");
  EXPECT_TRUE(recorded(kUIManager.mSoundWarning).playing);
  EXPECT_FALSE(recorded(kUIManager.mSoundAlert).playing);
  recorded(kUIManager.mSoundWarning).playing = false;
  kModuleStartup.showMessage(false, nullptr, 0, nullptr, 0, L"%ls", L"Silinsin mi?");
  EXPECT_TRUE(recorded(kUIManager.mSoundAlert).playing);
  EXPECT_FALSE(recorded(kUIManager.mSoundWarning).playing);
}

// Without sound no source is made, the click still counts and the dialog shows silently. Each case is a test
// of its own: the user interface is started afresh for it, with the dialog the start-up module builds.
class UISilentTest : public UISoundTest, public ::testing::WithParamInterface<HRESULT> {};

TEST_P(UISilentTest, WithoutSoundNothingIsMadeAndClicksStaySilent) {
  const char* what = GetParam() == DS_OK ? "sound never started" : "no sound device";
  if (GetParam() != DS_OK) {
    dsoundTestControl().createResult = GetParam();
    EXPECT_EQ(kSoundManager.init(), 0) << what;
    kSoundManager.mEnabled = 0;
    ASSERT_TRUE(kUIManager.init()) << what;
  }
  for (const cSource& source : kSources) EXPECT_EQ(kUIManager.*source.member, nullptr) << what;
  clickableWindow();
  cEntity player;
  player.mBodyModel = new cModel;
  kGame.mPlayer = &player;
  const int clicks = gClicks;
  click(110, 110);
  EXPECT_EQ(gClicks, clicks + 1) << what << ": the click itself still counts";
  kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"%ls", L"Uyarı");
  kGame.mPlayer = nullptr;
  EXPECT_TRUE(kSoundManager.mVoices.empty()) << what;
  EXPECT_EQ(kSoundManager.getStatistics(), "Sounds: 0, Samples 0") << what;
}

INSTANTIATE_TEST_SUITE_P(NeverStartedOrNoDevice, UISilentTest, ::testing::Values(DS_OK, DSERR_NODRIVER));

}  // namespace
