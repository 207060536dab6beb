// The character creation module: its panel of choices, the preview character dressed from the choices at the
// creation spot, the right-button turn, the name rules and the create request.
#include "game/modules/module_chargen.h"

#include <array>
#include <cmath>
#include <cstring>

#include "core/math.h"
#include "core/platform.h"
#include "core/text.h"
#include "game/game.h"
#include "game/modules/module_charsel.h"
#include "game/modules/module_startup.h"
#include "game/protocol/commands.h"
#include "gamewindows/items/equipment.h"
#include "gamewindows/items/item.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "graphics/graphics_hardware.h"
#include "net/network_manager.h"
#include "platform/window/window.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "ui/input_manager.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_input_window.h"

namespace {

using G = cModuleChargen;

// Fills the name field at the start and names the preview when there is none to ask. checkName
// refuses it as a final name.
constexpr const char* kUnnamed = "isimsiz";
// Lengths count bytes of the narrow string, one per letter. The upper limit also bounds the input
// field.
constexpr size_t kMinNameLength = 4;
constexpr size_t kMaxNameLength = 16;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kChosenColour = 0xFFFFFF00;
constexpr uint32_t kHintColour = 0x99000000;
constexpr int kIdleClip = 2;
// Each update keeps nine tenths of the camera's position and adds this step, so the camera settles
// at ten times the step: about (15.25, 5.69, -27.96). Changing kCameraKeep alone moves that
// resting point too.
const cVector3 kCameraStep{1.5254f, 0.5686f, -2.7961f};
constexpr float kCameraKeep = 0.9f;
const cQuaternion kCameraOrientation{0.0f, 0.0f, -0.899f, 0.438f};

// Appearance ids by sex (0 female, 1 male).
constexpr int32_t kFaces[2][10] = {{5002, 5008, 5009, 5006, 5012, 5013, 5202, 5203, 4015, 4017},
                                   {4002, 4007, 4008, 4009, 4012, 4013, 5200, 5201, 4014, 4016}};
// What one sex offers. The shape counts include a choice of nothing: it is the last hair shape but
// the first extra shape, which is why hairItemId and extraItemId count differently from their
// bases.
struct cLooks {
  int hairShapes, hairColours, extraShapes, extraColours;
  int32_t hairBase, extraBase;
  const wchar_t* extraShapeLabel;
  const wchar_t* extraColourLabel;
};
// Indexed by mSex, female first. The counts differ between the two, so a choice that is valid for
// one sex may lie outside the other's ids.
constexpr cLooks kLooks[2] = {{21, 10, 25, 2, 3201, 6300, L"Takı şekli", L"Takı rengi"},
                              {18, 5, 15, 5, 3001, 6200, L"Sakal şekli", L"Sakal rengi"}};
// Body items by sex, then by class in the order of the class buttons.
constexpr int32_t kBodies[2][3] = {{5101, 7104, 9104}, {4101, 6104, 8104}};
// The slot numbers the request names for each item.
constexpr uint32_t kFaceSlot = 1, kHairSlot = 6, kExtraSlot = 6, kBodySlot = 3;
// Same order as the ids in rebuildPreview: face, hair, extra, body. Hair and extra share slot 6,
// so the slot alone does not tell those two apart.
constexpr uint32_t kRequestSlots[cModuleChargen::kItemCount] = {kFaceSlot, kHairSlot, kExtraSlot, kBodySlot};

// The choice buttons' pictures: chosen, then normal.
constexpr skin::cPiece kMaleChosen = skin::kMaleChosen, kMaleNormal = skin::kMale;
constexpr skin::cPiece kFemaleChosen = skin::kFemaleChosen, kFemaleNormal = skin::kFemale;
constexpr skin::cPiece kClassChosen[3] = {skin::kWarriorChosen, skin::kMageChosen, skin::kHealerChosen};
constexpr skin::cPiece kClassNormal[3] = {skin::kWarrior, skin::kMage, skin::kHealer};
constexpr skin::cPiece kArrowPrev = skin::kArrowPrevious, kArrowNext = skin::kArrowNext;

// Cuts the width at the panel's 208 pixels: a label at x = 144 with the default 119 would end at
// 263 and gets 64 instead, while one at 48 keeps its full width.
constexpr cWindowRow label(const cKeep* member, float x, float y, const wchar_t* text, float width = 119) {
  return {.keep = member,
          .kind = eRowKind::kLabel,
          // 20 high for the 12-point face; no wider than the panel leaves.
          .rect = {x, y, x + width > 208 ? 208 - x : width, 20},
          .text = text,
          .font = eRowFont::k12,
          .textColour = kWhite,
          .picture = eRowPicture::kNone};
}
// The row with its text moved by (x, y) inside its rectangle.
constexpr cWindowRow textShifted(cWindowRow row, float x, float y) {
  // The row is a copy, so the shifted one can be built inside the constant table.
  row.textOffset = {x, y};
  return row;
}
// A feature's label beside its arrows: the small face, 60 wide, so the words end before the next arrows
// (the extra pair stands 12 further right than the game's layout, which our wider face would overrun; its
// labels reach 4 further, to the panel's edge).
constexpr float kExtraShift = 12;
constexpr float kExtraLabelWidth = 64;
constexpr cWindowRow featureLabel(const cKeep* member, float x, float y, const wchar_t* text,
                                  float width = 60) {
  cWindowRow row = label(member, x, y, text, width);
  row.font = eRowFont::k9;
  return row;
}
// The data value goes to onClick and tells which sex or class the button stands for. The hover
// handlers compare window pointers instead, so a new choice button needs its own test there and a
// keep member.
constexpr cWindowRow choice(const cKeep* member, float x, float y, skin::cPiece piece,
                            cWindowCallback onClick, intptr_t data) {
  return {.keep = member,
          .kind = eRowKind::kIconButton,
          .rect = {x, y, 48, 48},
          .piece = piece,
          .onClick = onClick,
          .onMouseOver = G::onArrowEnter,
          .onMouseOut = G::onArrowLeave,
          .data = data};
}
// Arrows carry no data and are not kept: each has a handler of its own that names its row and
// direction.
constexpr cWindowRow arrow(float x, float y, skin::cPiece piece, cWindowCallback onClick) {
  return {.kind = eRowKind::kIconButton, .rect = {x, y, 16, 16}, .piece = piece, .onClick = onClick};
}

// buildWindows makes the windows from these rows and stores those with a keep in the module's
// members. The hint has depth 0 like the panel and is no part of it, so both must be shown and
// hidden. The pictures given here show a male of the first class as chosen, the defaults that
// activate sets.
constexpr cWindowRow kRows[] = {
    {.keep = keep<&G::mPanel>,
     .kind = eRowKind::kFrame,
     .depth = 0,
     .rect = {fromEnd(416), 200, 208, 304},
     .text = L"Karakter Yaratma",
     .font = eRowFont::k9},
    // A pixel higher, so the descender of its y clears the sex buttons below.
    textShifted(label(nullptr, 48, 16, L"Karakterin cinsiyeti", 124), 0, -1),
    choice(keep<&G::mMaleButton>, 48, 32, kMaleChosen, G::onSexChoice, 1),
    choice(keep<&G::mFemaleButton>, 112, 32, kFemaleNormal, G::onSexChoice, 0),
    label(keep<&G::mMaleLabel>, 48, 80, L"Erkek"),
    label(keep<&G::mFemaleLabel>, 112, 80, L"Kadın"),
    label(nullptr, 64, 96, L"Karakterin sınıfı"),
    choice(keep<&G::mClassButtons, 0>, 16, 112, kClassChosen[0], G::onClassChoice, 0),
    choice(keep<&G::mClassButtons, 1>, 80, 112, kClassNormal[1], G::onClassChoice, 1),
    choice(keep<&G::mClassButtons, 2>, 144, 112, kClassNormal[2], G::onClassChoice, 2),
    label(keep<&G::mClassLabels, 0>, 16, 160, L"Savaşçı"),
    label(keep<&G::mClassLabels, 1>, 80, 160, L"Büyücü"),
    label(keep<&G::mClassLabels, 2>, 144, 160, L"Şifacı"),
    // To the panel's edge: the words are wider than the 150 pixels a label of its own would have.
    label(nullptr, 32, 176, L"Karakterin fiziksel özellikleri", 176),
    featureLabel(nullptr, 48, 192, L"Yüz şekli"),
    featureLabel(nullptr, 48, 208, L"Saç şekli"),
    featureLabel(nullptr, 48, 224, L"Saç rengi"),
    featureLabel(keep<&G::mExtraShapeLabel>, 128 + kExtraShift, 208, L"Sakal şekli", kExtraLabelWidth),
    featureLabel(keep<&G::mExtraColourLabel>, 128 + kExtraShift, 224, L"Sakal rengi", kExtraLabelWidth),
    arrow(16, 192, kArrowPrev, G::onFacePrev),
    arrow(32, 192, kArrowNext, G::onFaceNext),
    arrow(16, 208, kArrowPrev, G::onHairShapePrev),
    arrow(32, 208, kArrowNext, G::onHairShapeNext),
    arrow(16, 224, kArrowPrev, G::onHairColourPrev),
    arrow(32, 224, kArrowNext, G::onHairColourNext),
    arrow(96 + kExtraShift, 208, kArrowPrev, G::onExtraShapePrev),
    arrow(112 + kExtraShift, 208, kArrowNext, G::onExtraShapeNext),
    arrow(96 + kExtraShift, 224, kArrowPrev, G::onExtraColourPrev),
    arrow(112 + kExtraShift, 224, kArrowNext, G::onExtraColourNext),
    label(nullptr, 64, 240, L"Karakterin ismi"),
    {.keep = keep<&G::mNameInput>,
     .kind = eRowKind::kTextInput,
     .rect = {32, 256, 144, 16},
     // The 12-point face does not fit the 16-pixel field.
     .font = eRowFont::k10,
     .textColour = kWhite,
     .onClick = G::onNameFocus,
     .onType = G::onNameKey,
     .clipText = true,
     .maxLength = static_cast<int>(kMaxNameLength)},
    {.keep = keep<&G::mCreateButton>,
     .kind = eRowKind::kIconButton,
     .rect = {160, 288, 16, 16},
     .piece = skin::kOkButton,
     .onClick = G::onCreate},
    {.keep = keep<&G::mCancelButton>,
     .kind = eRowKind::kIconButton,
     .rect = {176, 288, 16, 16},
     .piece = skin::kCancelButton,
     .onClick = G::onCancel},
    {.keep = keep<&G::mHint>,
     .depth = 0,
     .rect = {128, fromEnd(32), 292, 16},
     .text = L"Karakteri farenin sağ tuşuna basılı tutarak çevirebilirsiniz",
     .colour = kHintColour,
     .textColour = kWhite,
     .picture = eRowPicture::kNone,
     // The words fill the bar: they start 2 pixels in, not 4, to end inside it.
     .textOffset = {-2, 0}},
};
constexpr cWindowTable kTable{"character creation", kRows};

// This helper and the two after it accept null, so the module can run through its states while a
// window has not been built.
void show(cWindow* window, bool visible) {
  if (window) window->show(visible, false);
}
void picture(cWindow* window, const skin::cPiece& piece) {
  if (window) window->setTextureRect(piece.x, piece.y, piece.w, piece.h);
}
void colour(cWindow* window, bool chosen) {
  if (window) window->mTextColor = chosen ? kChosenColour : kWhite;
}

// Appends the lowest byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

// ---- the name rules

bool isUpperLetter(uint8_t b) {
  // Works on single bytes of a Windows Latin code page. 0xD7 lies inside the range of capitals but
  // is the multiplication sign. Callers must cast from char, since a signed char above 0x7F would
  // be negative before the conversion.
  return (b >= 'A' && b <= 'Z') || b == 0x8A || b == 0x8C || b == 0x9F ||
         (b >= 0xC0 && b <= 0xDE && b != 0xD7);
}
// 0xF7, the division sign, is left out of the range that runs from 0xDF to the end. No byte passes
// both this test and the one for capitals.
bool isLowerLetter(uint8_t b) {
  return (b >= 'a' && b <= 'z') || b == 0x9A || b == 0x9C || (b >= 0xDF && b != 0xF7);
}
bool isNameLetter(uint8_t b) { return isUpperLetter(b) || isLowerLetter(b); }

// The first rule broken is the one reported, so the order decides the message. "Ali" is too short,
// "Ahmet1" has a non-letter, "ahmet" lacks the capital, "AhmeT" has a second one and "Ahmet" is
// valid. The placeholder is tested before the letter case, or it would be reported as lacking a
// capital. The length test also guarantees that name[0] exists.
eNameRule checkName(const std::string& name) {
  if (name.size() < kMinNameLength) return eNameRule::kTooShort;
  if (name.size() > kMaxNameLength) return eNameRule::kTooLong;
  if (name == kUnnamed) return eNameRule::kUnnamed;
  for (char c : name)
    if (!isNameLetter(static_cast<uint8_t>(c))) return eNameRule::kNotLetters;
  if (!isUpperLetter(static_cast<uint8_t>(name[0]))) return eNameRule::kFirstNotUpper;
  for (size_t i = 1; i < name.size(); ++i)
    if (!isLowerLetter(static_cast<uint8_t>(name[i]))) return eNameRule::kRestNotLower;
  return eNameRule::kValid;
}

// A valid name, or a value outside the list, gives an empty text and not null, so the result can
// be formatted directly.
const wchar_t* nameRuleText(eNameRule rule) {
  switch (rule) {
    case eNameRule::kTooShort: return L"Karakter ismi en az 4 harften oluşmalı!";
    case eNameRule::kTooLong: return L"Karakter ismi en çok 16 harften oluşmalı!";
    case eNameRule::kUnnamed: return L"Karakter ismi isimsiz olamaz!";
    case eNameRule::kNotLetters: return L"Karakter ismi yalnızca harflerden oluşmalı!";
    case eNameRule::kFirstNotUpper: return L"Karakter isminin ilk harfi büyük kalanı küçük olmalı.";
    case eNameRule::kRestNotLower: return L"Karakter isminin ilk harfi büyük kalanı küçük olmalı!";
    case eNameRule::kValid: break;
  }
  return L"";
}

bool cModuleChargen::validateName(const std::string& name) {
  const eNameRule rule = checkName(name);
  if (rule == eNameRule::kValid) return true;
  // The rule's text is passed as an argument and not as the format, so a percent sign in it would
  // do no harm. There is no callback: the player just closes the message and corrects the name.
  kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"%ls", nameRuleText(rule));
  return false;
}

// ---- the choices

cModuleChargen::~cModuleChargen() {
  // Only the item records are deleted here. The preview entity is left alone, since clearing the
  // scene may already have deleted it.
  for (cItem*& item : mPreviewItems) {
    delete item;
    item = nullptr;
  }
}

const cWindowTable& cModuleChargen::windowTable() { return kTable; }

// No range check: mSex must be 0 or 1 and mFace below 10, which stepRow and onSexChoice keep true.
int32_t cModuleChargen::faceItemId() const { return kFaces[mSex][mFace]; }
int32_t cModuleChargen::bodyItemId() const { return kBodies[mSex][mClass]; }
int32_t cModuleChargen::hairItemId() const {
  const cLooks& looks = kLooks[mSex];
  // The last shape is no hair and has no item, so each colour takes one id fewer than there are
  // shapes. For a male with colour 2 and shape 5 that is 3001 + 17 * 2 + 5 = 3040.
  if (mHairShape >= looks.hairShapes - 1) return 0;
  return looks.hairBase + (looks.hairShapes - 1) * mHairColour + mHairShape;
}
int32_t cModuleChargen::extraItemId() const {
  const cLooks& looks = kLooks[mSex];
  // Here shape 0 is the empty choice and real shapes start at 1, so the base id itself is not
  // used. For a male with colour 1 and shape 3 the id is 6200 + 14 * 1 + 3 = 6217.
  if (mExtraShape == 0) return 0;
  return looks.extraBase + (looks.extraShapes - 1) * mExtraColour + mExtraShape;
}

// The number of choices in a row for the current sex. The default of 1 keeps the remainder in
// stepRow from dividing by zero.
int cModuleChargen::rowCount(eRow row) const {
  const cLooks& looks = kLooks[mSex];
  switch (row) {
    case kFaceRow: return static_cast<int>(std::size(kFaces[0]));
    case kHairShapeRow: return looks.hairShapes;
    case kHairColourRow: return looks.hairColours;
    case kExtraShapeRow: return looks.extraShapes;
    case kExtraColourRow: return looks.extraColours;
    default: return 1;
  }
}

// The array must list the members in the order of the eRow values. There is no bounds check, and
// the reference lets stepRow write straight into the member.
int& cModuleChargen::rowValue(eRow row) {
  int* values[kRowCount] = {&mFace, &mHairShape, &mHairColour, &mExtraShape, &mExtraColour};
  return *values[row];
}

void cModuleChargen::stepRow(eRow row, int step) {
  const int count = rowCount(row);
  int& value = rowValue(row);
  // Wraps at both ends. The remainder of a negative number is negative in C++, so count is added
  // once more: from 0 a step of -1 with 10 choices gives -1, then 9, and from 9 a step of 1 gives
  // 0.
  value = ((value + step) % count + count) % count;
  rebuildPreview(true);
}

// The arrow handlers are plain static callbacks and reach the module through its global object.
// Each changes one row by one and leaves the wrapping and the new preview to stepRow.
void cModuleChargen::onFacePrev(cWindow*, intptr_t) { kModuleChargen.stepRow(kFaceRow, -1); }
void cModuleChargen::onFaceNext(cWindow*, intptr_t) { kModuleChargen.stepRow(kFaceRow, 1); }
void cModuleChargen::onHairShapePrev(cWindow*, intptr_t) { kModuleChargen.stepRow(kHairShapeRow, -1); }
void cModuleChargen::onHairShapeNext(cWindow*, intptr_t) { kModuleChargen.stepRow(kHairShapeRow, 1); }
void cModuleChargen::onHairColourPrev(cWindow*, intptr_t) { kModuleChargen.stepRow(kHairColourRow, -1); }
void cModuleChargen::onHairColourNext(cWindow*, intptr_t) { kModuleChargen.stepRow(kHairColourRow, 1); }
void cModuleChargen::onExtraShapePrev(cWindow*, intptr_t) { kModuleChargen.stepRow(kExtraShapeRow, -1); }
void cModuleChargen::onExtraShapeNext(cWindow*, intptr_t) { kModuleChargen.stepRow(kExtraShapeRow, 1); }
void cModuleChargen::onExtraColourPrev(cWindow*, intptr_t) { kModuleChargen.stepRow(kExtraColourRow, -1); }
void cModuleChargen::onExtraColourNext(cWindow*, intptr_t) { kModuleChargen.stepRow(kExtraColourRow, 1); }

// Brings the pictures, label colours and the two extra labels in line with mSex and mClass. It
// does not touch the preview, so callers that change a choice call rebuildPreview as well.
void cModuleChargen::showChoices() {
  picture(mMaleButton, mSex == 1 ? kMaleChosen : kMaleNormal);
  picture(mFemaleButton, mSex == 0 ? kFemaleChosen : kFemaleNormal);
  colour(mMaleLabel, mSex == 1);
  colour(mFemaleLabel, mSex == 0);
  for (int i = 0; i < 3; ++i) {
    picture(mClassButtons[i], mClass == i ? kClassChosen[i] : kClassNormal[i]);
    colour(mClassLabels[i], mClass == i);
  }
  if (mExtraShapeLabel) mExtraShapeLabel->setText(kLooks[mSex].extraShapeLabel);
  if (mExtraColourLabel) mExtraColourLabel->setText(kLooks[mSex].extraColourLabel);
}

void cModuleChargen::onSexChoice(cWindow*, intptr_t data) {
  cModuleChargen& m = kModuleChargen;
  const int sex = data ? 1 : 0;
  // Clicking the sex already chosen must not throw away the features picked so far.
  if (sex == m.mSex) return;
  m.mSex = sex;
  // Needed because the rows differ in length: a female's hair colour 9 would give a male 3001 + 17
  // * 9 = 3154, beyond his last hair id of 3085. It has to happen before the preview is rebuilt
  // from these values.
  m.mFace = m.mHairShape = m.mHairColour = m.mExtraShape = m.mExtraColour = 0;
  m.showChoices();
  m.rebuildPreview(true);
}

void cModuleChargen::onClassChoice(cWindow*, intptr_t data) {
  // mClass indexes the body table and the button arrays without another check, so a value outside
  // 0 to 2 stops here. Unlike a change of sex, a change of class keeps the features.
  if (data < 0 || data > 2) return;
  cModuleChargen& m = kModuleChargen;
  m.mClass = static_cast<int>(data);
  m.showChoices();
  m.rebuildPreview(true);
}

// A hovered choice borrows the chosen picture; mSex and mClass do not change.
void cModuleChargen::onArrowEnter(cWindow* window, intptr_t) {
  cModuleChargen& m = kModuleChargen;
  if (window == m.mMaleButton) picture(window, kMaleChosen);
  if (window == m.mFemaleButton) picture(window, kFemaleChosen);
  for (int i = 0; i < 3; ++i)
    if (window == m.mClassButtons[i]) picture(window, kClassChosen[i]);
}

// Takes the borrowed picture back, except from the current choice, which must stay lit when the
// cursor leaves.
void cModuleChargen::onArrowLeave(cWindow* window, intptr_t) {
  cModuleChargen& m = kModuleChargen;
  if (window == m.mMaleButton && m.mSex != 1) picture(window, kMaleNormal);
  if (window == m.mFemaleButton && m.mSex != 0) picture(window, kFemaleNormal);
  for (int i = 0; i < 3; ++i)
    if (window == m.mClassButtons[i] && m.mClass != i) picture(window, kClassNormal[i]);
}

// ---- activation and the frame

int cModuleChargen::activate(int) {
  // The spot belongs to the scene, so the old pointer is dropped and update searches for it again.
  mCreateSpot = nullptr;
  // A preview left from before went with the scene or the selection; its items did not.
  mPreview = nullptr;
  for (cItem*& item : mPreviewItems) {
    delete item;
    // rebuildPreview copies into these objects and skips null ones, so they must exist before the
    // first preview is built.
    item = new cItem;
  }
  mSex = 1;
  mClass = 0;
  mFace = mHairShape = mHairColour = mExtraShape = mExtraColour = 0;
  // Built once: a second build would leave the first windows behind.
  if (!mPanel) buildWindows(kTable, *this);
  show(mPanel, true);
  show(mHint, true);
  show(mCreateButton, true);
  // Every entry starts over with the placeholder, whatever was typed the last time.
  if (mNameInput) mNameInput->setText(toWide(kUnnamed));
  showCreateButtons();
  showChoices();
  for (cModel* root : kSceneManager.mRoots) root->requestTextures(kTextureLoadNow, true);
  return 0;
}

// Hides the windows but leaves the preview and its records in place: onCancel frees them, and
// takePreview hands the character on.
int cModuleChargen::deactivate(cGameModule*) {
  show(mPanel, false);
  show(mHint, false);
  // Leaving in the middle of a turn has to end the captured drag here, because update, which
  // normally sees the button released, no longer runs for this module.
  if (mTurning) {
    mTurning = false;
    endCapturedDrag(mTurnCursor);
  }
  return 0;
}

int cModuleChargen::update(uint32_t) {
  // Only when hidden: showing a window makes it the one that takes the keyboard.
  if (kUIManager.mLoadingLogo && !kUIManager.mLoadingLogo->mVisible) show(kUIManager.mLoadingLogo, true);
  cCamera& camera = kSceneManager.mCamera;
  // Closes a tenth of the remaining distance in each call, whatever time has passed, so the glide
  // is fast at first and then slows down.
  camera.mCameraPosition = {camera.mCameraPosition.x * kCameraKeep + kCameraStep.x,
                            camera.mCameraPosition.y * kCameraKeep + kCameraStep.y,
                            camera.mCameraPosition.z * kCameraKeep + kCameraStep.z};
  camera.mOrientation = kCameraOrientation;
  for (cModel* root : kSceneManager.mRoots) root->requestTextures(kTextureLoadNow, true);
  // The preview's name follows the typing. This is also how the text outlives a rebuild, which
  // takes the name from the old preview.
  if (mPreview && mNameInput) mPreview->setName(toNarrow(mNameInput->getText()).c_str());
  // Repeated in each update until the scene holds the spot, which may be later than the
  // activation. Finding it builds the first preview; after that the pointer stops the search.
  if (!mCreateSpot) {
    for (cModel* root : kSceneManager.mRoots)
      if (root->getName() == "c_create") {
        mCreateSpot = root;
        rebuildPreview(true);
        break;
      }
  }
  turn();
  return 0;
}

// Follows the right button from frame to frame: a press over the world starts a captured drag,
// later frames turn the preview, and a release or a lost preview ends it.
void cModuleChargen::turn() {
  cUIManager& ui = kUIManager;
  // A window that lets the mouse through counts as world, so a turn can start over it.
  const bool overWorld = !ui.mHoverWindow || ui.mHoverWindow->mMouseTransparent;
  const bool held = ui.mRightButton != 0;
  // True only in the frame the button goes down. The held state is stored before any return, or a
  // press ignored once would look new in the next frame.
  const bool pressed = held && !mTurnButtonHeld;
  mTurnButtonHeld = held;
  if (!held || !mPreview || !mPreview->mBodyModel) {
    if (mTurning) {
      mTurning = false;
      endCapturedDrag(mTurnCursor);
    }
    return;
  }
  // The press must lie between 40 and 450 across and below 200, with the limits themselves
  // excluded. Once started, the turn is no longer bound to that area.
  if (!mTurning) {
    // Only the press's first frame starts a turn: a press elsewhere dragged over the area does not.
    if (!pressed || !overWorld || ui.mMouseX <= 40.0f || ui.mMouseX >= 450.0f || ui.mMouseY <= 200.0f) return;
    // The cursor's place is taken before the capture begins, because endCapturedDrag is given it
    // when the turn ends.
    GetCursorPos(&mTurnCursor);
    beginCapturedDrag();
    mTurning = true;
    // The movement that came with the press is no turn yet.
    return;
  }
  cPlaceholder* root = mPreview->mRootModel;
  // The angles are read back from the current rotation, so each frame adds to the last. Only the
  // first angle changes: moving 10 to the right lowers it by 10 * kTurnRate, and the second is
  // passed on as it was.
  const cEulerAngles angles = root->mRotation.toEulerAngles();
  root->setRotation(cQuaternion::fromYawPitch(
      angles.first - kTurnRate * static_cast<float>(kInputManager.mMouseDeltaX), angles.second));
}

// ---- the preview

std::string cModuleChargen::previewName() const { return mPreview ? mPreview->mName : std::string(kUnnamed); }

// The scene's lists must let go of the entity and its models before it is deleted, or they would
// hold dangling pointers. The body may be missing, but a root model is expected. Calling it
// without a preview does nothing.
void cModuleChargen::freePreview() {
  if (!mPreview) return;
  kSceneManager.removeEntity(mPreview);
  if (mPreview->mBodyModel) kSceneManager.removeModel(mPreview->mBodyModel);
  kSceneManager.removeModel(mPreview->mRootModel);
  delete mPreview;
  mPreview = nullptr;
}

// Any change of choice makes a whole new character rather than altering the old one. Without a
// creation spot nothing happens, so choices made before it is found are only stored and show in
// the first preview. With place false the character is made and given its items but is not dressed
// or added to the scene's models.
void cModuleChargen::rebuildPreview(bool place) {
  if (!mCreateSpot) return;
  // Updated first so that the world position read next is current.
  mCreateSpot->updateTransform();
  const cVector3 at = mCreateSpot->getWorldPosition();
  cQuaternion rotation = mCreateSpot->mRotation;
  const std::string name = previewName();
  // Name and rotation are copied out before freePreview deletes their source. A preview the player
  // has turned keeps its direction; the first one takes the spot's.
  if (mPreview) rotation = mPreview->mRootModel->mRotation;
  freePreview();
  const int type = typeCode();
  const std::string& base = kGame.mClassNames[type][0];
  // The class record is looked up by the checksum of the type's base name.
  const cItem* record = kItemDatabase.findGenerateableWithModelID(cThisPlatform::stringCrc(base.c_str()));
  // On failure the old preview is already gone and mPreview stays null, which turn, update and
  // previewName all allow for. The next change of choice tries again.
  if (!record || !record->mModel || record->mModel->mChildren.empty()) {
    cThisPlatform::log(kLogWarning, "chargen: no character model for type %d", type);
    return;
  }
  mPreview = kSceneManager.createEntity(record->mModel->mChildren[0], record->mModel, at, name.c_str(), type);
  applyClassRecord(mPreview, record);
  const int32_t ids[kItemCount] = {faceItemId(), hairItemId(), extraItemId(), bodyItemId()};
  for (int i = 0; i < kItemCount; ++i) {
    // An id of 0 is the choice of no hair or no extra and adds nothing to wear.
    if (!ids[i]) continue;
    const cItem* found = kItemDatabase.findGenerateableCls(ids[i]);
    // An id the database does not know is skipped without a message, so the preview simply lacks
    // that item.
    if (!found || !mPreviewItems[i]) continue;
    mPreviewItems[i]->copyFrom(*found);
    // The slot the request names, where the server's answer finds the item to give its suid.
    mPreviewItems[i]->mSlot = static_cast<int32_t>(kRequestSlots[i]);
    // The preview wears a copy of its own, which goes with it whoever deletes it (any clear of the scene);
    // the records stay the module's.
    auto* worn = new cItem;
    worn->copyFrom(*mPreviewItems[i]);
    worn->mOwner = mPreview;
    mPreview->mWornItems.push_back(worn);
  }
  if (!place) return;
  // Comes after the loop because it dresses the character from the worn list filled there.
  kItemManager.applyEquipment(mPreview);
  if (mPreview->mBodyModel) mPreview->mBodyModel->setPosition(0.0f, 0.0f, 0.0f, 1.0f);
  cPlaceholder* root = mPreview->mRootModel;
  root->setPosition(at.x, at.y, at.z, 1.0f);
  root->setRotation(rotation);
  // Start, target and current position are made equal, so the new character has no walk left to
  // finish.
  mPreview->mMoveStart = mPreview->mMoveTarget = mPreview->mPosition = {at.x, at.y, at.z, 1.0f};
  root->setTrackClip(kIdleClip, mPreview->mAnimModelKey);
  mPreview->mCurrentAnimation = kIdleClip;
  // The clip's length times 1000 is the duration: a clip from 0 to 1.5 gives 1500. If no clip is
  // found, the duration stays as it was.
  if (const cAnimationClip* clip = kAnimationManager.findClip(kIdleClip, mPreview->mAnimModelKey))
    mPreview->mMoveDuration = saturatingCast<uint32_t>((clip->mEnd - clip->mStart) * 1000.0f);
  // Added last, when the character is already dressed, placed and turned.
  kSceneManager.addModel(root);
}

// Hands the entity to the caller, who is responsible for it from now on; null means there was no
// preview. Forgetting the pointer keeps freePreview from deleting a character that is now in use
// elsewhere.
cEntity* cModuleChargen::takePreview() {
  cEntity* preview = mPreview;
  mPreview = nullptr;
  mCreateSpot = nullptr;
  // It keeps what it wears; the records go, and the next creation makes new ones.
  for (cItem*& item : mPreviewItems) {
    delete item;
    item = nullptr;
  }
  return preview;
}

// ---- the request and the buttons

std::vector<uint8_t> cModuleChargen::createBody(const std::string& name) const {
  // Face and body are always listed, while hair and extra are left out when their id is 0, so the
  // list has two to four entries.
  std::vector<std::pair<uint32_t, uint32_t>> pairs = {{static_cast<uint32_t>(faceItemId()), kFaceSlot}};
  if (const int32_t hair = hairItemId()) pairs.emplace_back(static_cast<uint32_t>(hair), kHairSlot);
  if (const int32_t extra = extraItemId()) pairs.emplace_back(static_cast<uint32_t>(extra), kExtraSlot);
  pairs.emplace_back(static_cast<uint32_t>(bodyItemId()), kBodySlot);
  std::vector<uint8_t> body;
  put32(body, static_cast<uint32_t>(typeCode()));
  // The count tells the reader how many item and slot pairs follow, so it must be written after
  // the list is complete.
  put32(body, static_cast<uint32_t>(pairs.size()));
  for (const auto& [item, slot] : pairs) {
    put32(body, item);
    put32(body, slot);
  }
  // The length includes the closing zero: "Ahmet" is written as 6, five letters and a zero. With
  // all four pairs that body is 4 + 4 + 32 + 4 + 6 = 50 bytes.
  put32(body, static_cast<uint32_t>(name.size() + 1));
  body.insert(body.end(), name.begin(), name.end());
  body.push_back(0);
  return body;
}

// The create button and the enter key both end here. A name that breaks a rule shows its message
// and leaves the buttons in place for another try.
void cModuleChargen::sendCreate() {
  const std::string name = mNameInput ? toNarrow(mNameInput->getText()) : previewName();
  if (!validateName(name)) return;
  // Hidden before the request goes out, so a second click cannot repeat it or leave while the
  // answer is pending. showCreateButtons brings them back.
  show(mCreateButton, false);
  show(mCancelButton, false);
  const std::vector<uint8_t> body = createBody(name);
  sendGameCommand(body.data(), static_cast<uint32_t>(body.size()), DI_CCMD_CREATECHARACTER);
}

// Cancel leads back to the character selection, so it is offered only when there is a character to
// select.
void cModuleChargen::showCreateButtons() {
  show(mCreateButton, true);
  show(mCancelButton, !kModuleCharsel.mCharacters.empty());
}

void cModuleChargen::onCreate(cWindow*, intptr_t) { kModuleChargen.sendCreate(); }

void cModuleChargen::onCancel(cWindow*, intptr_t) {
  cModuleChargen& m = kModuleChargen;
  // The entity goes first, then the records. Setting each record to null matters because activate
  // and the destructor delete whatever these pointers still hold.
  m.freePreview();
  for (cItem*& item : m.mPreviewItems) {
    delete item;
    item = nullptr;
  }
  m.mCreateSpot = nullptr;
  kModuleCharsel.mReady = 1;
  kGame.switchGameModule("charsel");
}

void cModuleChargen::onNameFocus(cWindow*, intptr_t) {
  cTextInputWindow* input = kModuleChargen.mNameInput;
  // Only the placeholder is cleared, so coming back to the field does not erase a name already
  // typed.
  if (input && toNarrow(input->getText()) == kUnnamed) input->setText(L"");
}

void cModuleChargen::onNameKey(int character, const char*) {
  // Line feed, carriage return and 28 act as the create button does, with the same name check.
  if (character == 10 || character == 13 || character == 28) kModuleChargen.sendCreate();
}
