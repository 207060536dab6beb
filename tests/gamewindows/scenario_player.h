// A scenario of the test server played into the client in this process: each send step's commands go through
// the client's dispatcher as one received message and their tasks run; each expect step waits for the test to
// act (a click) and then matches the client's next command sent, with the test server's own matcher. The
// connection steps (accept, wait, close) have nothing to do here.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/timer.h"
#include "game/game.h"
#include "game/game_module.h"
#include "game/handlers/command_table.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/character/quickbar.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"
#include "tests/support/sent_commands.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/scenario_values.h"

class cScenarioPlayer {
 public:
  explicit cScenarioPlayer(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    EXPECT_TRUE(parseScenario(text.str(), mSteps, error)) << path << ": " << error;
    kNetworkManager.setCommandTable(serverCommands());
  }

  // Plays the steps up to the next expect, which it returns (null at the end of the script).
  const cStep* playUntilExpect() {
    for (; mNext < mSteps.size(); ++mNext) {
      const cStep& step = mSteps[mNext];
      if (step.mKind == cStep::Kind::kExpect) return &mSteps[mNext++];
      if (step.mKind == cStep::Kind::kIgnore)
        for (const auto& command : step.mCommands) mIgnored.insert(command.mId);
      if (step.mKind == cStep::Kind::kSend) deliver(step);
    }
    return nullptr;
  }

  // The client's next command that is not ignored matches the expect step.
  void expect(const cStep& step) {
    const cScenarioCommand& pattern = step.mCommands.front();
    while (!kNetworkManager.mSendQueue.empty()) {
      const auto message = std::move(kNetworkManager.mSendQueue.front());
      kNetworkManager.mSendQueue.pop_front();
      CommandId id = 0;
      std::memcpy(&id, message->mData, 4);
      if (mIgnored.count(id)) continue;
      EXPECT_EQ(commandText(id), commandText(pattern.mId)) << "line " << step.mLine;
      std::string why;
      const std::vector<uint8_t> payload(message->mData + 4, message->mData + message->mLength);
      const bool matched = pattern.mLayout != nullptr ? matchNamedFields(pattern, payload, cNoScope(), why)
                                                      : matchPayload(pattern, payload, why);
      EXPECT_TRUE(matched) << "line " << step.mLine << ": " << why;
      return;
    }
    ADD_FAILURE() << "line " << step.mLine << ": the client sent nothing for " << commandText(pattern.mId);
  }

  // What the client sent that no step expected.
  std::vector<std::string> unexpected() {
    std::vector<std::string> left;
    for (const auto& message : kNetworkManager.mSendQueue) {
      CommandId id = 0;
      std::memcpy(&id, message->mData, 4);
      if (!mIgnored.count(id)) left.push_back(commandText(id));
    }
    return left;
  }

 private:
  static void deliver(const cStep& step) {
    std::vector<uint8_t> bytes;
    for (const auto& command : step.mCommands) {
      const std::vector<uint8_t> one = encodeCommand(command);
      bytes.insert(bytes.end(), one.begin(), one.end());
    }
    receiveCommands(bytes);
  }

  std::vector<cStep> mSteps;
  size_t mNext = 0;
  std::set<CommandId> mIgnored;
};

// The player the scenario's commands are about, as the character list and the attribute commands would have
// made it: a level-12 warrior with unspent points, whose server id is the scenario's.
inline void dressScenarioPlayer(cEntity& player) {
  player.mName = "Deniz";
  player.mDetail = "Savaşçı";
  player.mTypeCode = 3;
  player.mFlags = 0x101;
  player.mInfoWord = 1;
  player.mTitle = "Boğaz Kartalları";
  player.mInfoByte = 2;
  const std::pair<int, float> attributes[] = {
      {ATTR_LEVEL, 12},         {ATTR_EXPERIENCE, 30120},  {ATTR_ENERGY, 182},
      {ATTR_MAX_ENERGY, 240},   {ATTR_POWER, 64},          {ATTR_MAX_POWER, 90},
      {ATTR_STRENGTH, 24},      {ATTR_DEXTERITY, 15},      {ATTR_RESIST_FIRE, 12},
      {ATTR_RESIST_ICE, 8},     {ATTR_RESIST_ELECTRIC, 5}, {ATTR_RESIST_POISON, 3},
      {ATTR_RESIST_ACID, 4},    {ATTR_ARMOUR, 0.18f},      {ATTR_SKILL_POINTS, 4},
      {ATTR_RESIST_POINTS, 6},  {ATTR_CRAFT_POINTS, 2},    {ATTR_FAME, 340},
      {ATTR_ATTACK, 6},         {ATTR_ATTACK_MELEE, 4},    {ATTR_DEFENCE, 5},
      {ATTR_ATTACK_SPEED, 120}, {ATTR_MAX_DAMAGE, 7},      {ATTR_MAX_DAMAGE_MELEE, 5},
      {ATTR_CRIT_CHANCE, 3},    {ATTR_CRIT_MULTIPLIER, 1}, {ATTR_DAMAGE_FIRE, 4},
      {ATTR_SPELL_DAMAGE, 2},   {ATTR_CHARISMA, 21},       {ATTR_LP, 3},
  };
  for (const auto& [id, value] : attributes) player.setBaseAttribute(id, value);
}

// That player, connected and standing in the scene as the client's own; the caller deletes it.
inline cEntity* enterScenarioPlayer() {
  kNetworkManager.mConnected.set();
  kTimer.mNow = 1000000;
  auto* player = new cEntity;
  dressScenarioPlayer(*player);
  player->mId = kGame.mOwnServerId = 1001;
  kGame.mPlayer = player;
  kSceneManager.mEntities.push_back(player);
  return player;
}

// The game loop as far as the character windows go: the world entry switches to it, and its start builds the
// quest window and the quickbar (again, so the bar's tooltips come from the skill table the entry read).
class cCharacterGameLoop : public cGameModule {
 public:
  cCharacterGameLoop() : cGameModule("gameloop") { kGame.mModules.push_back(this); }
  ~cCharacterGameLoop() override { std::erase(kGame.mModules, this); }
  int activate(int) override {
    kQuestWindow.create();
    kQuickBar.create();
    return 0;
  }
  int update(uint32_t) override { return 0; }
  int deactivate(cGameModule*) override { return 0; }
};
