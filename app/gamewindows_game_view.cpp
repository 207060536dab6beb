// What the game windows read of the game object and ask of its modules.
#include "gamewindows/game_view.h"

#include "game/game.h"
#include "game/modules/module_startup.h"
#include "scene/actors/entity.h"

namespace game_view {

cWindow* showMessage(bool okOnly, MessageCallback onOk, int okArg, MessageCallback onCancel, int cancelArg,
                     const std::wstring& text) {
  return kModuleStartup.showMessage(okOnly, onOk, okArg, onCancel, cancelArg, L"%ls", text.c_str());
}

bool newCharacter() { return kGame.mNewCharacter != 0; }

uint32_t targetId() {
  const cEntity* target = kGame.targetEntity();
  return target ? target->mId : 0;
}

}  // namespace game_view
