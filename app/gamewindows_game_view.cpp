// What the game windows read of the game object and ask of its modules.
#include "gamewindows/game_view.h"

#include "game/game.h"
#include "game/modules/module_startup.h"
#include "ui/windows/framed_windows.h"

namespace game_view {

cWindow* showMessage(bool okOnly, MessageCallback onOk, int okArg, MessageCallback onCancel, int cancelArg,
                     const std::wstring& text) {
  return kModuleStartup.showMessage(okOnly, onOk, okArg, onCancel, cancelArg, L"%ls", text.c_str());
}

bool messageDialogVisible() {
  const cWindow* panel = kModuleStartup.mMessagePanel;
  return panel && panel->mVisible;
}

// The developer check guards the destroying of items of flag 0x2, as it guards the other developer functions.
bool mayDestroyBoundItems() { return kGame.isDeveloper(); }

namespace {

bool inClassTable(int classId) { return classId >= 0 && classId < cGame::kClassCount; }

}  // namespace

void setClassName(int classId, int column, const std::string& name) {
  if (inClassTable(classId) && column >= 0 && column < cGame::kClassNameColumns)
    kGame.mClassNames[classId][column] = name;
}

const std::string& className(int classId, int column) {
  static const std::string kNone;
  if (!inClassTable(classId) || column < 0 || column >= cGame::kClassNameColumns) return kNone;
  return kGame.mClassNames[classId][column];
}

void setClassBound(int classId, int axis, float value) {
  if (inClassTable(classId) && axis >= 0 && axis < 3) kGame.mClassBoxes[classId][axis] = value;
}

}  // namespace game_view
