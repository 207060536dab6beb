// The character creation module ("chargen"): sex, class, five appearance values and a name chosen while the
// preview character stands at the creation spot of the selection scene, turned with the right mouse button;
// the create button checks the name and sends the create request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_module.h"
#include "platform/win32_types.h"

class cEntity;
class cGridWindow;
class cItem;
class cModel;
class cTextInputWindow;
class cWindow;
struct cWindowTable;

// The name rules in their order; kValid when the name keeps them all.
enum class eNameRule { kValid, kTooShort, kTooLong, kUnnamed, kNotLetters, kFirstNotUpper, kRestNotLower };
// The first rule the Windows-1254 name breaks.
eNameRule checkName(const std::string& name);
// The notice of a broken rule.
const wchar_t* nameRuleText(eNameRule rule);
// Windows-1254 letters and their cases, Turkish letters included.
bool isNameLetter(uint8_t byte);
bool isUpperLetter(uint8_t byte);
bool isLowerLetter(uint8_t byte);

class cModuleChargen : public cGameModule {
 public:
  enum eRow { kFaceRow, kHairShapeRow, kHairColourRow, kExtraShapeRow, kExtraColourRow, kRowCount };
  enum eItem { kFaceItem, kHairItem, kExtraItem, kBodyItem, kItemCount };
  static constexpr float kTurnRate = 0.05f;

  cModuleChargen() : cGameModule("chargen") {}
  ~cModuleChargen() override;
  static const cWindowTable& windowTable();

  int activate(int argument) override;
  int update(uint32_t timeMs) override;
  int deactivate(cGameModule* next) override;

  // The rules checked on the name; a broken one is shown as a notice.
  static bool validateName(const std::string& name);
  void sendCreate();
  void rebuildPreview(bool place);

  // The choices as the request carries them.
  int typeCode() const { return 2 * mClass + 2 + mSex; }
  int32_t bodyItemId() const;
  int32_t faceItemId() const;
  int32_t hairItemId() const;   // 0: none
  int32_t extraItemId() const;  // 0: none
  // How many values a row has for the current sex.
  int rowCount(eRow row) const;
  int& rowValue(eRow row);
  void stepRow(eRow row, int step);
  // The body of 'cntw' for the choices and the name.
  std::vector<uint8_t> createBody(const std::string& name) const;
  // The preview character, with its items, handed to the selection (the character was created); null when
  // there is none.
  cEntity* takePreview();
  // The create button again, and cancel when there is a character to go back to (the name was refused).
  void showCreateButtons();

  static void onSexChoice(cWindow* window, intptr_t data);
  static void onClassChoice(cWindow* window, intptr_t data);
  static void onFacePrev(cWindow*, intptr_t);
  static void onFaceNext(cWindow*, intptr_t);
  static void onHairShapePrev(cWindow*, intptr_t);
  static void onHairShapeNext(cWindow*, intptr_t);
  static void onHairColourPrev(cWindow*, intptr_t);
  static void onHairColourNext(cWindow*, intptr_t);
  static void onExtraShapePrev(cWindow*, intptr_t);
  static void onExtraShapeNext(cWindow*, intptr_t);
  static void onExtraColourPrev(cWindow*, intptr_t);
  static void onExtraColourNext(cWindow*, intptr_t);
  static void onCreate(cWindow*, intptr_t);
  static void onCancel(cWindow*, intptr_t);
  static void onNameFocus(cWindow*, intptr_t);
  static void onNameKey(int character, const char* text);
  static void onArrowEnter(cWindow* window, intptr_t data);
  static void onArrowLeave(cWindow* window, intptr_t data);

  int mSex = 1;
  int mClass = 0;
  int mFace = 0;
  int mHairShape = 0;
  int mHairColour = 0;
  int mExtraShape = 0;
  int mExtraColour = 0;
  cModel* mCreateSpot = nullptr;
  cEntity* mPreview = nullptr;
  cItem* mPreviewItems[kItemCount] = {};

  cGridWindow* mPanel = nullptr;
  cWindow* mMaleButton = nullptr;
  cWindow* mFemaleButton = nullptr;
  cWindow* mClassButtons[3] = {};
  cWindow* mMaleLabel = nullptr;
  cWindow* mFemaleLabel = nullptr;
  cWindow* mClassLabels[3] = {};
  cWindow* mExtraShapeLabel = nullptr;
  cWindow* mExtraColourLabel = nullptr;
  cTextInputWindow* mNameInput = nullptr;
  cWindow* mCreateButton = nullptr;
  cWindow* mCancelButton = nullptr;
  cWindow* mHint = nullptr;
  // The right-button turn: the cursor captured, and where it was (screen pixels).
  bool mTurning = false;
  bool mTurnButtonHeld = false;  // the right button, in the previous frame
  POINT mTurnCursor{};

 private:
  void showChoices();
  void freePreview();
  void turn();
  std::string previewName() const;
};

extern cModuleChargen kModuleChargen;
