// The chat manager on its windows: lines shown by channel (names in brackets, whisper echoes, the sender a
// reply goes to, role-play emotes, the ban list), the alert pane's timing and fade and the "Kritik!" shake,
// the scroll that follows the newest line, sending with the subscription repair, the input line's keys and
// channel letters, and the hot keys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/timer.h"
#include "game/modules/module_gameloop.h"
#include "game/protocol/commands.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/chat/chat_lines.h"
#include "platform/dinput/dinput.h"
#include "scene/actors/animation_manager.h"
#include "scene/graph/model.h"
#include "tests/gamewindows/chat/chat_fixture.h"
#include "ui/windows/framed_windows.h"

namespace {

// These are key codes for tap(), used like the DIK_ constants, and not characters. The channel
// letters given to selectChannelByKey are characters.
constexpr int kKeyB = 0x30;
constexpr int kKeyC = 0x2E;
constexpr int kKeyX = 0x2D;

using ChatTest = cChatTest;

TEST_F(ChatTest, LinesShowByChannelWithTheSpeakerInBracketsAndRecordTheirSender) {
  // Id 500 becomes the player's own, which the case with "Kemal:ben" needs: the line is shown like
  // others but its sender is recorded as 0.
  addPlayer(500, "Kemal");
  struct cCase {
    int32_t channel, id;
    std::string text;
    std::wstring shown;
    uint32_t colour;
    intptr_t recorded;
  };
  // The same text on channels 8 and 4 shows that system lines are not split at their colon. A
  // whisper with id 0 is the echo of one's own and gets "<<<", while one with an id is from
  // somebody else. The length of 13 in the NUL case carries "uzun" into the string, which a plain
  // literal would have dropped before the chat saw it.
  const cCase cases[] = {
      {8, 0, "Bilgi: bağlantı kuruldu", L"Bilgi: bağlantı kuruldu", 0xFFFFFF00, 0},
      {4, 0, "Bilgi: bağlantı kuruldu", L"[Bilgi]: bağlantı kuruldu", 0xFFFFFFFF, 0},
      {4, 12, "Ali:merhaba", L"[Ali]:merhaba", 0xFFFFFFFF, 12},
      {0, 13, "Şükrü:Pazar nerede?", L"[Şükrü]:Pazar nerede?", 0xFFFF8033, 13},
      {1, 14, "Işıl:lonca toplantısı", L"[Işıl]:lonca toplantısı", 0xFF33FF33, 14},
      {2, 15, "Gül:klan", L"[Gül]:klan", 0xFF33FFFF, 15},
      {3, 16, "Can:gel", L"[Can]:gel", 0xFFFF3333, 16},
      {5, 17, "Leyla:~", L"[Leyla]:~", 0xFF60A0FF, 17},  // no speaker in the scene: a normal line
      {6, 0, "Veli:selam", L"[Veli:<<<]:selam", 0xFFFF33FF, 0},
      {6, 57, "Can:hey", L"[Can]:hey", 0xFFFF33FF, 57},
      {7, 58, "Ayşe:naber", L"[Ayşe]:naber", 0xFFFF33FF, 58},
      {4, 500, "Kemal:ben", L"[Kemal]:ben", 0xFFFFFFFF, 0},  // the own line records no sender
      {4, 12, std::string("Ali:kısa\0uzun", 13), L"[Ali]:kısa", 0xFFFFFFFF, 12},
      {4, 12, "yalnız metin", L"yalnız metin", 0xFFFFFFFF, 12},
  };
  for (const cCase& c : cases) {
    kChat.showMessage(line(c.channel, c.id, c.text));
    EXPECT_EQ(lastLine(), c.shown) << c.text;
    EXPECT_EQ(last().mBlock.mColour, c.colour) << c.text;
    // The id is kept with the line itself, apart from mLastSenderId, which is for whispers. A line
    // without a colon still records its id.
    EXPECT_EQ(last().mUserWord, c.recorded) << c.text;
  }
  EXPECT_EQ(kChat.mLastSenderId, 57) << "the whisper from Can; channel 7 is not a whisper that arrives";
  EXPECT_EQ(kChat.mLastSenderName, L"Can");
  EXPECT_TRUE(sent().empty());
}

TEST_F(ChatTest, AProgramMessageIsCutAt511Bytes) {
  // The letter is one byte, so the bytes kept and the characters shown are both 511. Lines read
  // from a message body are cut at the same length.
  kChat.addMessage(std::string(600, 'a'), CHAT_SYSTEM);
  EXPECT_EQ(lastLine(), std::wstring(511, L'a'));
}

TEST_F(ChatTest, AlertsGoToTheAlertPaneAndOnlyKritikShakesTheCamera) {
  kTimer.mNow = 50000;
  // The near misses show that the whole text is compared: neither a missing nor a doubled
  // exclamation mark counts. The shake time stays 0 through all three, so the value checked below
  // comes from "Kritik!" alone.
  for (const char* text : {"Kritik", "Kritik!!", "Dikkat!"}) {
    kChat.addMessage(text, CHAT_ALERT);
    EXPECT_EQ(lastLine(kChat.mAlertPane), toWide(text));
    EXPECT_EQ(kModuleGameLoop.mCameraShakeUntil, 0u) << text;
  }
  // The pane is moved away first, so that the position checks below prove that a new alert puts it
  // back at its start.
  kChat.mAlertPane->setPosition(0, 0);
  kChat.addMessage("Kritik!", CHAT_ALERT);
  EXPECT_EQ(lastLine(kChat.mAlertPane), L"Kritik!");
  EXPECT_EQ(kModuleGameLoop.mCameraShakeUntil, 50350u);
  EXPECT_EQ(kChat.mAlertPane->mRect.x, kChat.mAlertLeft);
  EXPECT_EQ(kChat.mAlertPane->mRect.y, kChat.mAlertTop);
  EXPECT_EQ(kChat.mAlertTimeLeft, 1200u);
  EXPECT_EQ(kChat.mChatPane->getLineCount(), 0) << "alerts stay out of the chat pane";
}

TEST_F(ChatTest, TheAlertPaneScrollsUpALineEvery1200MsWithItsOlderLinesFading) {
  // The alert pane stands at (W - 500) / 2 and H / 12 and holds trunc(114 / line height) lines.
  EXPECT_EQ(kChat.mAlertLeft, 262.0f);
  // With the left edge at 262 = (1024 - 500) / 2, the top is 768 / 12 = 64.
  EXPECT_NEAR(kChat.mAlertTop, 64.0f, 0.01f);
  const float lineHeight = kFontManager.mVerdanaBold18->mSize;
  // The cast drops the fraction: a line height of 18 would give 114 / 18 = 6.33, so 6 lines.
  const auto n = static_cast<uint32_t>(114.0f / lineHeight);
  ASSERT_EQ(kChat.mAlertLineCount, n);
  // The pane is full of lines before the first alert, so a new line always enters at the bottom
  // row and the fade can go by row number.
  ASSERT_EQ(kChat.mAlertPane->getLineCount(), static_cast<int>(n));

  const uint32_t start = kTimer.mNow;
  kChat.addMessage("Hedef çok uzakta!", CHAT_ALERT);
  kTimer.mNow = start + 600;
  kChat.update(false, false);
  EXPECT_EQ(kChat.mAlertTimeLeft, 600u);
  // The pane stands below its top by the share of time left: 600 of 1200 ms is 0.5 of a line's
  // height plus 2. As the time runs out the offset goes to zero, which is the scroll upwards.
  EXPECT_FLOAT_EQ(kChat.mAlertPane->mRect.y, kChat.mAlertTop + 0.5f * (lineHeight + 2));
  auto alphaOf = [](uint32_t i) { return kChat.mAlertPane->mLines[i].mBlock.mColour >> 24; };
  // The divisions are kept apart and in this order because the result is truncated, and another
  // grouping could round to a neighbouring value. With 6 lines, row 3 at half time gives (0.5 +
  // 0.0833) * 255 = 148.75, so 148.
  auto expected = [n](uint32_t i, float left) {
    return static_cast<uint32_t>((static_cast<float>(i) / n + left / n) * 255.0f);
  };
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_EQ(alphaOf(i), expected(i, 0.5f)) << "line " << i;
    EXPECT_EQ(kChat.mAlertPane->mLines[i].mBlock.mColour & 0xFFFFFF, 0xFF0000u);
  }

  // Past the time left: a blank line comes in at the bottom and the pane rests one line lower.
  kTimer.mNow = start + 1300;
  kChat.update(false, false);
  // 700 ms passed with 600 left. The interval starts again at the full 1200, and the 100 ms too
  // many are not carried over.
  EXPECT_EQ(kChat.mAlertTimeLeft, 1200u);
  EXPECT_FLOAT_EQ(kChat.mAlertPane->mRect.y, kChat.mAlertTop + lineHeight + 2);
  EXPECT_EQ(lastLine(kChat.mAlertPane), L" ");
  // The alert has moved from the last row to the one above it.
  EXPECT_EQ(toWide(kChat.mAlertPane->mLines[n - 2].mBlock.mText), L"Hedef çok uzakta!");
  EXPECT_EQ(alphaOf(n - 1), expected(n - 1, 1.0f));
  // In exact arithmetic the sum is 1 and the alpha 255, but the two float quotients may add up to
  // slightly less, and truncation then gives 254.
  EXPECT_GE(alphaOf(n - 1), 254u) << "the newest line is all but opaque";
  // The count is unchanged, so the blank line pushed the oldest one out at the top.
  EXPECT_EQ(kChat.mAlertPane->getLineCount(), static_cast<int>(n));
}

TEST_F(ChatTest, ThePaneFollowsTheNewestLineUnlessScrolledUpAndMarksUnseenLines) {
  cEntity* player = addPlayer();
  for (int i = 0; i < 40; ++i) kChat.addMessage("satır " + std::to_string(i), CHAT_SYSTEM);
  cTextWindow* pane = kChat.mChatPane;
  // Without more lines than the pane can show there would be nothing to scroll, and the checks on
  // the scroll row would hold for no reason.
  ASSERT_GT(pane->mMaxScrollRow, 0);
  EXPECT_EQ(pane->mScrollRow, pane->mMaxScrollRow);

  // Row 2 is away from the bottom, as if the player had scrolled up to read.
  pane->mScrollRow = 2;
  kChat.showMessage(line(CHAT_SAY, 12, "Ali:yukarıdasın"));
  EXPECT_EQ(pane->mScrollRow, 2);
  EXPECT_TRUE(kChat.mUnseenLines);
  // The marker blinks with the alert timing: shown in the last 500 ms of each interval.
  kChat.mAlertTimeLeft = 1200;
  // Both timing fields are set so that the next frames subtract known amounts. After 200 ms 1000
  // are left and the marker is hidden; after 600 more 400 are left, within the last 500, and it
  // shows.
  kChat.mAlertLastTime = kTimer.mNow;
  kTimer.mNow += 200;
  kChat.update(false, false);
  EXPECT_EQ(kChat.mNewLinesMarker->mColor, 0x00FFFFFFu);
  kTimer.mNow += 600;
  kChat.update(false, false);
  EXPECT_EQ(kChat.mNewLinesMarker->mColor, 0xFFFFFFFFu);

  // The player's own line brings the pane down; the next frame sees the bottom.
  kChat.showMessage(line(CHAT_SAY, static_cast<int32_t>(player->mId), "Kemal:geldim"));
  EXPECT_EQ(pane->mScrollRow, pane->mMaxScrollRow);
  kChat.update(false, false);
  EXPECT_FALSE(kChat.mUnseenLines);
  EXPECT_EQ(kChat.mNewLinesMarker->mColor, 0x00FFFFFFu);
}

TEST_F(ChatTest, ABannedSendersLinesAndEmotesAreDroppedAndNothingArrivesBeforeTheWindows) {
  cEntity* speaker = addEntity(77, "Sinan");
  kChat.mBanList.resize(1);
  // The ban goes by id alone; the entry has no name.
  kChat.mBanList[0].mId = 77;
  kChat.onChatMessage(line(CHAT_ROLEPLAY, 77, "Sinan:~2"));
  kChat.onChatMessage(line(CHAT_SAY, 77, "Sinan:merhaba"));
  EXPECT_EQ(kChat.mChatPane->getLineCount(), 0);
  // showMessage stores a role-play line on its speaker even when it is no emote. An empty field
  // here means the ban was applied in onChatMessage, before the line got that far.
  EXPECT_TRUE(speaker->mLastRolePlayLine.empty());
  kChat.onChatMessage(line(CHAT_SAY, 78, "Deniz:merhaba"));
  EXPECT_EQ(lastLine(), L"[Deniz]:merhaba");

  // This chat never had createWindows called, so its pane is null and the line has to be dropped
  // before the pane is used.
  cChat fresh;
  fresh.onChatMessage(line(CHAT_SAY, 78, "Deniz:merhaba"));
  EXPECT_EQ(fresh.mChatPane, nullptr);
  EXPECT_EQ(kChat.mChatPane->getLineCount(), 1) << "a chat without windows shows nothing";
}

TEST_F(ChatTest, ARolePlayLineWithAKnownClipNumberIsAnEmoteOfItsSpeaker) {
  cEntity* speaker = addEntity(30, "Leyla");
  // The clip is found by the speaker's model and the number in the line together, so this key must
  // equal the clip's own and the key it is stored under.
  speaker->mAnimModelKey = 4242;
  auto clip = std::make_unique<cAnimationClip>();
  clip->mClipId = 9;
  clip->mModelKey = 4242;
  // The clip runs from second 8 to second 9, which gives the duration of 1000 ms checked at the
  // end.
  clip->mStart = 8.0f;
  clip->mEnd = clip->mLoopEnd = 9.0f;
  kAnimationManager.mClips.emplace(4242, std::move(clip));
  // The target and the way point differ from the position, so that stopping the speaker leaves a
  // visible change.
  speaker->mPosition = {10, 0, 20, 1};
  speaker->mMoveTarget = {50, 0, 60, 1};
  speaker->mWayPoints.push_back({40, 0, 50, 100});

  struct cCase {
    const char* text;
    bool emote;
  };
  // The refused lines have no number, a number with no clip, letters, a number too large for an
  // integer, and no colon. The accepted ones show that '-' serves as well as '~' and that words
  // after the number do no harm.
  for (const cCase& c : {cCase{"Leyla:~", false}, cCase{"Leyla:~5", false}, cCase{"Leyla:~abc", false},
                         cCase{"Leyla:~99999999999999", false}, cCase{"Leyla oturur", false},
                         cCase{"Leyla:-9", true}, cCase{"Leyla:~9 ve gülümser", true}}) {
    // The animation is set back each round, otherwise the 9 of one emote would still be there for
    // the next case.
    speaker->mCurrentAnimation = 2;
    const int lines = kChat.mChatPane->getLineCount();
    kChat.showMessage(line(CHAT_ROLEPLAY, 30, c.text));
    EXPECT_EQ(speaker->mLastRolePlayLine, c.text);
    // An emote is played in place of being shown, so it adds no line to the pane.
    EXPECT_EQ(kChat.mChatPane->getLineCount(), lines + (c.emote ? 0 : 1)) << c.text;
    EXPECT_EQ(speaker->mCurrentAnimation, c.emote ? 9 : 2) << c.text;
  }
  EXPECT_EQ(speaker->mMoveTarget.a, 10.0f) << "the speaker stops where it stands";
  EXPECT_TRUE(speaker->mWayPoints.empty());
  EXPECT_EQ(speaker->mClipDuration, 1000);
}

// ---- sending

TEST_F(ChatTest, ALineIsSentWithItsNulAndAnUnsubscribedChannelIsSubscribedFirst) {
  // The length given to send() counts the NUL: seven letters and one more make 8. The body has
  // channel 4, target 0 and that length.
  kChat.send("merhaba", 8, CHAT_SAY);
  auto commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_CHAT);
  EXPECT_EQ(commands[0].second, cBody().i32(4).i32(0).i32(8).cstr("merhaba").bytes());
  EXPECT_EQ(kChat.mChatPane->getLineCount(), 0) << "the server sends the line back";

  kChat.toggleChannelFilter(CHAT_GROUP);
  commands = sent();
  ASSERT_EQ(commands.size(), 1u);
  // Each channel is one bit of the mask, so group, channel 3, is 1 << 3 = 0x08. Switching it off
  // leaves every other bit set.
  EXPECT_EQ(commands[0], std::make_pair(DI_CCMD_CHATCHANNELS, cBody().i32(~0x08).bytes()));
  EXPECT_EQ(pictureOf(kChat.mFilterToggles[CHAT_GROUP]).x, 596.0f);

  kChat.send("geliyorum", 10, CHAT_GROUP);
  commands = sent();
  ASSERT_EQ(commands.size(), 2u);
  // The subscription goes out before the line. All bits set is -1, so the mask is whole again.
  EXPECT_EQ(commands[0], std::make_pair(DI_CCMD_CHATCHANNELS, cBody().i32(-1).bytes()));
  EXPECT_EQ(commands[1],
            std::make_pair(DI_CCMD_CHAT, cBody().i32(3).i32(0).i32(10).cstr("geliyorum").bytes()));
  const skin::cPiece on = pictureOf(kChat.mFilterToggles[CHAT_GROUP]);
  EXPECT_EQ(on.x, 564.0f);
  // The toggle's picture row follows the channel number, 3 * 32 + 36 = 132, and its column tells
  // on (564) from off (596).
  EXPECT_EQ(on.y, 3 * 32 + 36.0f);
}

TEST_F(ChatTest, WhispersShowTheirEchoAndByNameCarryTheName) {
  addPlayer(500, "Kemal");
  // A whisper to a known id sends the id and the bare text; the name is used for the echo only.
  kChat.startWhisper(L"Can", 57);
  kChat.send("hey", 4, CHAT_WHISPER);
  EXPECT_EQ(lastLine(), L"[Can:<<<]:hey");
  EXPECT_EQ(
      sent(),
      (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_CHAT, cBody().i32(6).i32(57).i32(4).cstr("hey")}}));

  kChat.mWhisperTargetName = L"Ayşe";
  kChat.send("naber", 6, CHAT_WHISPER_BY_NAME);
  EXPECT_EQ(lastLine(), L"[Ayşe:<<<]:naber");
  // By name there is no id, so the target is 0 and the name goes in front of the text. The ten
  // characters of "Ayşe:naber" and the NUL make the length 11.
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{
                        {DI_CCMD_CHAT, cBody().i32(7).i32(0).i32(11).cstr("Ayşe:naber")}}));

  // To oneself: nothing at all; without a name: the reason, and nothing sent.
  const int lines = kChat.mChatPane->getLineCount();
  // The target now has the player's own name, as given to addPlayer above.
  kChat.mWhisperTargetName = L"Kemal";
  kChat.send("ben", 4, CHAT_WHISPER_BY_NAME);
  EXPECT_EQ(kChat.mChatPane->getLineCount(), lines);
  kChat.mWhisperTargetName.clear();
  kChat.send("kime", 5, CHAT_WHISPER_BY_NAME);
  EXPECT_EQ(lastLine(), L"Fısıltı yollamak için bir alıcı belirlenmeli!");
  EXPECT_EQ(last().mBlock.mColour, 0xFFFFFF00u);
  EXPECT_TRUE(sent().empty());
}

TEST_F(ChatTest, AWhisperedItemLinkKeepsItsWholeRecordInTheEcho) {
  cItemLink link;
  link.classUid = 1001;
  link.prefix1 = 7;
  const std::string bytes = linkBytes(link);
  kChat.startWhisper(L"Can", 57);
  // The record contains zero bytes, so its length has to be passed and kept: an echo made from the
  // text up to the first NUL would lose most of it. No NUL is added here, and the length sent is
  // exactly 24.
  kChat.send(bytes.data(), 24, CHAT_WHISPER);
  ASSERT_TRUE(last().mAttachment);
  // The line owns the attachment, so this pointer must not be used after the line is gone.
  const auto* shown = static_cast<const cItemLink*>(last().mAttachment.get());
  EXPECT_EQ(shown->classUid, 1001);
  EXPECT_EQ(shown->prefix1, 7);
  EXPECT_EQ(
      sent(),
      (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_CHAT, cBody().i32(6).i32(57).i32(24).text(bytes)}}));
}

// ---- the input line

TEST_F(ChatTest, SlashLettersSwitchChannelsAndSomeReturnToThePreviousOneAfterALine) {
  EXPECT_EQ(inputText(), L"Söyle:");
  // The space after the letter makes the switch, and the typed "/r " gives way to the channel's
  // prefix.
  typeLine(L"/r ");
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_ROLEPLAY);
  EXPECT_EQ(kChat.mPreviousChannel, CHAT_SAY);
  EXPECT_EQ(inputText(), L"Rol yap:");
  EXPECT_EQ(kChat.mInput->mTextColor, 0xFF60A0FFu);
  type(L"selam verir");
  enter();
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{
                        {DI_CCMD_CHAT, cBody().i32(5).i32(0).i32(12).cstr("selam verir")}}));
  // Role-play lasts for one line and then gives the input back to the previous channel, whereas
  // guild, below, stays selected after its line.
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_SAY);
  EXPECT_EQ(inputText(), L"Söyle:");

  type(L"/l ");
  type(L"toplanalım");
  enter();
  EXPECT_EQ(sent().at(0).second, cBody().i32(1).i32(0).i32(11).cstr("toplanalım").bytes());
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_GUILD);
  EXPECT_EQ(inputText(), L"Lonca:");

  // Empty lines send nothing; a letter of no channel changes nothing.
  enter();
  type(L"/x ");
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_GUILD);
  EXPECT_EQ(inputText(), L"Lonca:/x ");
  EXPECT_TRUE(sent().empty());
}

TEST_F(ChatTest, WhisperByNameTakesTheNameFromTheLineFirst) {
  typeLine(L"/f ");
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_WHISPER_BY_NAME);
  EXPECT_EQ(inputText(), L"Fısılda:");
  type(L"Ali ");
  EXPECT_TRUE(kChat.mWhisperTargetName.empty()) << "four characters with the space are not longer than 4";
  // Selecting the channel again clears the refused "Ali " from the line, so the next name starts
  // from the bare prefix.
  kChat.selectChannel('F');
  type(L"Ayşe ");
  EXPECT_EQ(kChat.mWhisperTargetName, L"Ayşe");
  EXPECT_EQ(inputText(), L"Ayşe:<<<:");
  type(L"naber");
  enter();
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{
                        {DI_CCMD_CHAT, cBody().i32(7).i32(0).i32(11).cstr("Ayşe:naber")}}));
  // The name moves to the last target when the line is sent, and the current target is emptied so
  // that the next whisper by name asks for one again.
  EXPECT_EQ(kChat.mLastTargetName, L"Ayşe");
  EXPECT_TRUE(kChat.mWhisperTargetName.empty());
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_SAY);

  // With Enter: three letters are too few, four will do.
  type(L"/f Ali");
  enter();
  EXPECT_TRUE(kChat.mWhisperTargetName.empty());
  // The refused "Ali" is still in the line, so one more letter makes it "Alif". The space and
  // Enter thus both need a name of at least four letters.
  type(L"f");
  enter();
  EXPECT_EQ(kChat.mWhisperTargetName, L"Alif");
  EXPECT_TRUE(sent().empty());
}

TEST_F(ChatTest, TheInputLineHoldsAtMost166Characters) {
  typeLine(std::wstring(200, L'ş'));
  // The prefix counts towards the limit: "Söyle:" takes 6 characters, which leaves 160 of the 200
  // typed.
  EXPECT_EQ(inputText().size(), 166u);
}

TEST_F(ChatTest, ChannelLettersSubscribeWithoutTouchingTheToggleAndOnlySomeSaveThePreviousChannel) {
  kChat.toggleChannelFilter(CHAT_GROUP);
  // The call also empties the list of sent commands, so the message for the toggle is not counted
  // in the next check.
  sent();
  EXPECT_TRUE(kChat.selectChannelByKey('g'));
  EXPECT_EQ(sent(), (std::vector<std::pair<CommandId, Bytes>>{{DI_CCMD_CHATCHANNELS, cBody().i32(-1)}}));
  EXPECT_EQ(pictureOf(kChat.mFilterToggles[CHAT_GROUP]).x, 596.0f) << "the toggle is not changed here";
  EXPECT_EQ(kChat.mPreviousChannel, CHAT_SAY);
  EXPECT_TRUE(kChat.selectChannelByKey('B'));
  EXPECT_EQ(kChat.mPreviousChannel, CHAT_GROUP);
  EXPECT_TRUE(kChat.selectChannelByKey('K'));
  // 'B' saved the group channel it left, but 'K' leaves the saved one alone. Otherwise the whisper
  // by name would now be the previous channel.
  EXPECT_EQ(kChat.mPreviousChannel, CHAT_GROUP);
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_CLAN);
  EXPECT_FALSE(kChat.selectChannelByKey('q'));
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_CLAN);
  // The channels chosen by 'B' and 'K' were subscribed already, so nothing had to be sent for
  // them.
  EXPECT_TRUE(sent().empty());
}

// ---- the frame's keys

TEST_F(ChatTest, CtrlCRepliesToTheLastSenderAndCtrlXWhispersTheLastTargetAgain) {
  tap(kKeyC, {DIK_LCONTROL});
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_SAY) << "nobody whispered yet";
  kChat.showMessage(line(CHAT_WHISPER, 57, "Can:hey"));
  tap(kKeyC);
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_SAY) << "C without Ctrl";
  tap(kKeyC, {DIK_RCONTROL});
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_WHISPER);
  EXPECT_EQ(kChat.mWhisperTargetId, 57);
  EXPECT_EQ(inputText(), L"Can:<<<:");
  EXPECT_EQ(kChat.mInput->mTextColor, 0xFFFF33FFu);
  EXPECT_TRUE(kChat.inputFocused());
  type(L"tamam");
  enter();
  EXPECT_EQ(sent().at(0).second, cBody().i32(6).i32(57).i32(6).cstr("tamam").bytes());
  // The whisper channel is left after one line, so the Ctrl+X below has to bring back both the
  // channel and the target.
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_SAY);

  tap(kKeyX, {DIK_LCONTROL});
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_WHISPER);
  EXPECT_EQ(kChat.mWhisperTargetId, 57);
  EXPECT_EQ(inputText(), L"Can:<<<:");
}

TEST_F(ChatTest, BTogglesTheContactsWindowUnlessTypingAndEnterTogglesTheInputLine) {
  ASSERT_FALSE(kChat.mContactsWindow->mVisible);
  tap(kKeyB);
  EXPECT_TRUE(kChat.mContactsWindow->mVisible);
  tap(kKeyB);
  EXPECT_FALSE(kChat.mContactsWindow->mVisible);

  tap(DIK_RETURN);
  EXPECT_TRUE(kChat.inputFocused());
  tap(kKeyB);
  EXPECT_FALSE(kChat.mContactsWindow->mVisible) << "a b typed into the line";
  tap(DIK_RETURN);
  EXPECT_FALSE(kChat.inputFocused());
  EXPECT_EQ(kUIManager.mActiveWindow, nullptr);
}

TEST_F(ChatTest, TheTypingLightBlinksOnlyWhileTheInputLineHasTheKeyboard) {
  kChat.update(false, false);
  EXPECT_EQ(kChat.mCaret->mColor, 0x00FFFFFFu);
  kChat.focusInput();
  // The light changes once more than 400 ms have passed since its last change. The frame at
  // exactly 400 changes nothing and does not restart the count, so a single millisecond more is
  // enough.
  kTimer.mNow += 401;
  kChat.update(false, false);
  EXPECT_EQ(kChat.mCaret->mColor, 0xFFFFFFFFu);
  kTimer.mNow += 400;
  kChat.update(false, false);
  EXPECT_EQ(kChat.mCaret->mColor, 0xFFFFFFFFu) << "400 ms is not more than 400";
  kTimer.mNow += 1;
  kChat.update(false, false);
  EXPECT_EQ(kChat.mCaret->mColor, 0x00FFFFFFu);
  kTimer.mNow += 401;
  kChat.update(false, false);
  EXPECT_EQ(kChat.mCaret->mColor, 0xFFFFFFFFu);
  kUIManager.setActiveWindow(nullptr);
  // Losing the keyboard hides the light in the next frame, with no time passed.
  kChat.update(false, false);
  EXPECT_EQ(kChat.mCaret->mColor, 0x00FFFFFFu);
}

TEST_F(ChatTest, InTheGameBackspaceSelectsTheGroupChannelAndEscapeClosesTheHelpBookThenTheContacts) {
  addPlayer();
  // kGame.update() works through the current module, so the game loop must be set for these keys
  // to be handled. kGame is global, and the pointer is cleared at the end to keep later tests out
  // of the game loop.
  kGame.mCurrentModule = &kModuleGameLoop;
  keys({DIK_BACK});
  keys({});
  kGame.update();
  EXPECT_EQ(kChat.mCurrentChannel, CHAT_GROUP);
  EXPECT_EQ(inputText(), L"Grup:");
  EXPECT_TRUE(kChat.inputFocused());

  kHelpWindow.create();
  kHelpWindow.openBook("Chat");
  kChat.toggleContactsWindow();
  // The order of the list is the order in which Escape must close the windows. The cast gives both
  // elements one pointer type, which the braced list needs.
  for (cWindow* shown : {static_cast<cWindow*>(kHelpWindow.mWindow), kChat.mContactsWindow}) {
    ASSERT_TRUE(shown->mVisible);
    keys({DIK_ESCAPE});
    keys({});
    kGame.update();
    EXPECT_FALSE(shown->mVisible);
  }
  EXPECT_FALSE(kGame.mMenus.mMainMenu->mVisible) << "each Escape closes one window";
  kGame.mCurrentModule = nullptr;
}

TEST_F(ChatTest, TheGameLoopsSwapOfTheChatPaneGoesBothWays) {
  cTextWindow* own = kChat.mSavedUiChatPane;
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(kUIManager.mChatWindow, kChat.mChatPane);
  // The percent sign comes out unchanged, so the text is shown as it is and not used as a format.
  kUIManager.log(0xFFFF0000, L"%d oyuncu");
  EXPECT_EQ(lastLine(), L"%d oyuncu");

  // A second activation builds the windows anew: the old ones are gone, the manager's own pane is kept.
  const size_t windows = kUIManager.mWindows.size() + kUIManager.mNewWindows.size();
  kChat.createWindows();
  EXPECT_EQ(kUIManager.mWindows.size() + kUIManager.mNewWindows.size(), windows);
  // The second build must not save the chat's earlier pane as the manager's own. That pane is gone
  // by now, and restoring it would leave the manager with a dangling pointer.
  EXPECT_EQ(kChat.mSavedUiChatPane, own);
  EXPECT_EQ(kUIManager.mChatWindow, kChat.mChatPane);
  EXPECT_EQ(kChat.mChatPane->getLineCount(), 0);

  kChat.restoreUiChatWindow();
  EXPECT_EQ(kUIManager.mChatWindow, own);
  // A second restore changes nothing, so leaving the game loop twice does not lose the manager's
  // pane.
  kChat.restoreUiChatWindow();
  EXPECT_EQ(kUIManager.mChatWindow, own);
}

}  // namespace
