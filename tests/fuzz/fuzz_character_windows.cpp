// The character windows' outside input: the quest payload, skill value and craft level bodies read by their
// parsers and shown (the quest into the quest window), the world entry's quickbar layout, and the skill file
// through the skill window's reader. The first byte chooses which.
#include <cstdint>
#include <vector>

#include "core/platform.h"
#include "fuzz_temp_file.h"
#include "game/handlers/character_handlers.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/character/quickbar.h"
#include "gamewindows/character/skill_window.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  absoluteFuzzerPaths(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cFuzzWorkingFolder folder;
  if (size == 0) return 0;
  const uint8_t* body = data + 1;
  const auto length = static_cast<uint32_t>(size - 1);
  cBodyReader in(body, length);
  switch (data[0] % 4) {
    case 0: {
      cQuestPayload quest;
      if (readQuestPayload(in, quest)) {
        kQuestWindow.showOffer(quest);
        kQuestWindow.addQuest(quest);
        kQuestWindow.removeQuest(quest.mId);
      }
      break;
    }
    case 1: {
      cAbilityMessage ability;
      cCraftLevelsMessage craft;
      readAbility(in, ability);
      cBodyReader again(body, length);
      readCraftLevels(again, craft);
      break;
    }
    case 2: {
      std::vector<uint8_t> layout(body, body + length);
      layout.resize(cQuickBar::kLayoutBytes, 0);
      kQuickBar.loadLayout(layout.data());
      kQuickBar.useSlot(layout[0] % cQuickBar::kSlotCount);
      break;
    }
    default:
      if (writeFuzzInput("base/skills.dat", body, length)) kSkillWindow.loadSkills(L"skills.dat");
      break;
  }
  kQuestWindow.reset();
  cThisPlatform::resetLog();
  return 0;
}
