// The game loop module's screen: the head-up display's tables and activation, its buttons, the help window
// with its nine pages, the sky states, the trade requests and the deactivation.
#include "game/modules/module_gameloop.h"

#include <cwchar>
#include <iterator>

#include "core/platform.h"
#include "game/game.h"
#include "game/handlers/world_handlers.h"
#include "game/interaction_menu.h"
#include "game/modules/minimap_window.h"
#include "game/protocol/commands.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/character/quickbar.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/items/bank_window.h"
#include "gamewindows/items/crafting_window.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/loot_window.h"
#include "graphics/font_manager.h"
#include "graphics/texture_manager.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/render/camera.h"
#include "scene/render/scene_manager.h"
#include "ui/input_manager.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"

namespace {

using G = cModuleGameLoop;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
// White with a zero alpha byte, for areas that respond to the mouse or hold text over art already
// drawn in the frame.
constexpr uint32_t kHotSpot = 0x00FFFFFF;
// Tint of the camera lock button while the lock is on; toggleCameraLock() swaps it with white.
constexpr uint32_t kLockedColour = 0xFF00FF00;

// Accepts null because windows such as the dimming one may not exist.
void hide(cWindow* window) {
  if (window) window->show(false, false);
}

// ---- the help window: a framed panel with the page's picture and a tab per page

constexpr float kHelpTabPitch = 103.333f;
// Indexed by page like kHelpPageTitles, shifting each title inside its 96 by 48 tab. A change to
// the order of the pages has to be made here too.
constexpr cRowOffset kHelpTitleOffsets[G::kHelpPages] = {{10, 13}, {18, 13}, {20, 13}, {22, 13}, {22, 13},
                                                         {20, 13}, {20, 13}, {25, 13}, {14, 13}};

// The panel and its picture, which starts with no texture; showHelpPage() supplies one when the
// panel opens. The panel starts hidden, and toggleHelp() relies on its visible flag to tell
// opening from closing.
constexpr std::array<cWindowRow, 2> helpPanelRows() {
  return {{{.keep = keep<&G::mHelpPanel>,
            .kind = eRowKind::kFrame,
            .depth = 0,
            .rect = {centred(984), 20, 984, 728},
            .visible = false,
            .text = L"Yardım",
            .font = eRowFont::k9,
            .colour = kWhite,
            .closeBox = true},
           {.keep = keep<&G::mHelpPicture>,
            .kind = eRowKind::kWindow,
            .rect = {26, 24, 942, 660},
            .colour = kWhite,
            .picture = eRowPicture::kNone,
            .piece = skin::cPiece{0, 0, 942, 660}}}};
}

template <size_t I>
constexpr std::array<cWindowRow, 2> helpTabRows() {
  // Tab 0 starts at x 35 and tab 8 at about 861.7, ending near 957.7 inside the 984 wide panel.
  // The tabs' bottom edge, 680 + 48, meets the panel's at 728.
  return {{{.keep = keep<&G::mHelpTabs, I>,
            .kind = eRowKind::kFrame,
            .rect = {35 + static_cast<float>(I) * kHelpTabPitch, 680, 96, 48},
            .colour = kWhite,
            .onClick = G::onHelpPageButton,
            .data = static_cast<intptr_t>(I)},
           {.keep = keep<&G::mHelpTabLabels, I>,
            .kind = eRowKind::kLabel,
            .depth = 2,
            .rect = {0, 0, 96, 48},
            .text = kHelpPageTitles[I],
            .textColour = kWhite,
            .textOffset = kHelpTitleOffsets[I]}}};
}

// Expands to the two panel rows followed by a tab and label pair for each page, 2 + 2 * 9 = 20
// rows for nine pages. The panel comes first because the other rows are placed inside it.
template <size_t... I>
constexpr auto allHelpRows(std::index_sequence<I...>) {
  return joinRows(helpPanelRows(), helpTabRows<I>()...);
}

// Defined ahead of the table made from it, since objects in one source file are initialised from
// top to bottom.
const auto kHelpRows = allHelpRows(std::make_index_sequence<G::kHelpPages>{});
const cWindowTable kHelpTable{"help window", kHelpRows};

// ---- the two buttons at the top right

const cWindowRow kCornerRows[] = {
    {.keep = keep<&G::mCameraLockButton>,
     .kind = eRowKind::kIconButton,
     .depth = 0,
     .rect = {fromEnd(54), 0, 26, 22},
     .colour = kWhite,
     .piece = skin::kCameraLockButton,
     .onClick = G::onCameraLockButton},
    {.keep = keep<&G::mHelpToggleButton>,
     .kind = eRowKind::kIconButton,
     .depth = 0,
     .rect = {fromEnd(26), 0, 26, 22},
     .colour = kWhite,
     .piece = skin::kHelpToggleButton,
     .onClick = G::onHelpToggleButton},
};
const cWindowTable kCornerTable{"camera lock and help buttons", kCornerRows};

// ---- the minimap frame (the zone picture goes in under the others as it is built)

const cWindowRow kMiniMapRows[] = {
    {.keep = keep<&G::mMiniMapFrame>,
     .kind = eRowKind::kWindow,
     .depth = 0,
     .rect = {fromEnd(196), fromEnd(204), 196, 204},
     .colour = kWhite,
     .picture = eRowPicture::kSecondSkin,
     .piece = skin::kMiniMapFrame},
    {.keep = keep<&G::mViewCone>,
     .kind = eRowKind::kWindow,
     .rect = {70, 80, 64, 64},
     .colour = 0xAFFFFFFF,
     .picture = eRowPicture::kNone,
     .textureWidth = 128,
     .textureHeight = 128,
     .piece = skin::cPiece{0, 0, 128, 128},
     .mouseTransparent = true},
    {.keep = keep<&G::mClockText>,
     .kind = eRowKind::kLabel,
     .rect = {22, 173, 128, 32},
     .text = L"",
     .textColour = kBlack},
    {.keep = keep<&G::mCoordinatesText>,
     .kind = eRowKind::kLabel,
     .rect = {22, 32, 128, 32},
     .text = L"(0, 0)",
     .colour = kHotSpot,
     .textColour = kBlack},
    {.keep = keep<&G::mMapHelpButton>,
     .kind = eRowKind::kWindow,
     .rect = {154, 9, 16, 16},
     .colour = kHotSpot,
     .picture = eRowPicture::kNone,
     .onClick = G::onHelpButton},
    {.keep = keep<&G::mMapCloseButton>,
     .kind = eRowKind::kWindow,
     .rect = {172, 9, 16, 16},
     .colour = kHotSpot,
     .picture = eRowPicture::kNone,
     .onClick = G::onMapButton},
};
const cWindowTable kMiniMapTable{"minimap", kMiniMapRows};

// ---- the window buttons at the bottom centre: the bar is one button wide, its buttons stand to its right,
// drawn beyond it

struct cWindowButton {
  // Names the module member that holds the button. The row uses it when the window is built, and
  // buildHud() uses it again to find the finished button for its tooltip.
  const cKeep* keep;
  const wchar_t* tooltip;
  cWindowCallback onClick;
};
// The position in this list decides both the button's place in the bar and its skin piece, so
// moving an entry also changes its icon. The letter in each tooltip is only text and binds no key.
const cWindowButton kWindowButtons[] = {
    {keep<&G::mCharacterButton>, L"(K)Karakter Penceresi", G::onCharacterButton},
    {keep<&G::mBagButton>, L"(C)Çanta Penceresi", G::onBagButton},
    {keep<&G::mSkillsButton>, L"(Y)Yetenek Penceresi", G::onSkillsButton},
    {keep<&G::mCraftButton>, L"(U)Üretim Penceresi", G::onCraftButton},
    {keep<&G::mMapButton>, L"(H)Harita Penceresi", G::onMapButton},
    {keep<&G::mQuestsButton>, L"(G)Görev Penceresi", G::onQuestsButton},
};
constexpr size_t kWindowButtonCount = std::size(kWindowButtons);

// Row 0 is the bar itself and entry k becomes row k + 1. The buttons start at x 32 for the first
// and 192 for the sixth, all outside the 32 pixel bar, so without noClip they would be cut away.
const auto kButtonBarRows = [] {
  std::array<cWindowRow, kWindowButtonCount + 1> rows{};
  rows[0] = {.keep = keep<&G::mButtonBar>,
             .kind = eRowKind::kWindow,
             .depth = 0,
             .rect = {centred(32, -80), fromEnd(73), 32, 32},
             .colour = kWhite,
             .piece = skin::kQuickBarHandle};
  for (size_t k = 0; k < kWindowButtonCount; ++k)
    rows[k + 1] = {.keep = kWindowButtons[k].keep,
                   .kind = eRowKind::kIconButton,
                   .rect = {32.0f * static_cast<float>(k + 1), 0, 32, 32},
                   .colour = kWhite,
                   .piece = skin::hudWindowButton(static_cast<int>(k)),
                   .onClick = kWindowButtons[k].onClick,
                   .noClip = true};
  return rows;
}();
const cWindowTable kButtonBarTable{"window buttons", kButtonBarRows};

// The null test covers a button that was not built, as both the members and keep->find() are
// passed in unchecked.
void addTooltip(cWindow* window, const wchar_t* text) {
  if (window) window->addTooltipLine(text, kWhite, kFontManager.mVerdana10);
}

}  // namespace

// The tables live in this file's unnamed namespace, so these accessors are the way other code
// reaches them.
const cWindowTable& cModuleGameLoop::helpTable() { return kHelpTable; }
const cWindowTable& cModuleGameLoop::cornerButtonTable() { return kCornerTable; }
const cWindowTable& cModuleGameLoop::miniMapTable() { return kMiniMapTable; }
const cWindowTable& cModuleGameLoop::buttonBarTable() { return kButtonBarTable; }

// ---- sky states

cSkyState cSkyState::operator+(const cSkyState& other) const {
  // Channels are added as bytes and wrap past 255: 200 + 100 is stored as 44. States to be summed
  // should first be scaled so that their weights total no more than 1. Fog start and view distance
  // are floats and do not wrap.
  cSkyState sum;
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < 3; ++i)
      sum.mColours[c][i] = static_cast<uint8_t>(mColours[c][i] + other.mColours[c][i]);
  sum.mLightSetStrength = static_cast<uint8_t>(mLightSetStrength + other.mLightSetStrength);
  sum.mGlowStrength = static_cast<uint8_t>(mGlowStrength + other.mGlowStrength);
  sum.mFogStart = mFogStart + other.mFogStart;
  sum.mViewDistance = mViewDistance + other.mViewDistance;
  return sum;
}

cSkyState cSkyState::operator*(float scale) const {
  // The fraction is dropped, so 255 * 0.5 gives 127 and two such halves add up to 254. A scale
  // from 0 to 1 keeps every result within a byte.
  const auto times = [scale](uint8_t value) { return static_cast<uint8_t>(static_cast<int>(value * scale)); };
  cSkyState out;
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i < 3; ++i) out.mColours[c][i] = times(mColours[c][i]);
  out.mLightSetStrength = times(mLightSetStrength);
  out.mGlowStrength = times(mGlowStrength);
  out.mFogStart = mFogStart * scale;
  out.mViewDistance = mViewDistance * scale;
  return out;
}

// Colours and strengths go from bytes to the range 0 to 1, so 255 becomes 1.0 and 51 becomes 0.2.
// The two distances are passed on unscaled. The colour order is fixed: two ambient colours, then
// fog, then the dynamic light scale.
void cSkyState::applyToScene() const {
  constexpr float kByte = 1.0f / 255.0f;
  const auto colour = [&](int c) {
    return cVector3(mColours[c][0] * kByte, mColours[c][1] * kByte, mColours[c][2] * kByte);
  };
  kSceneManager.mZoneAmbientColours[0] = colour(0);
  kSceneManager.mZoneAmbientColours[1] = colour(1);
  kSceneManager.mFogColour = colour(2);
  kSceneManager.mDynamicLightScale = colour(3);
  kSceneManager.mLightSetStrength = mLightSetStrength * kByte;
  kSceneManager.mGlowStrength = mGlowStrength * kByte;
  kSceneManager.setFogStart(mFogStart);
  kSceneManager.setViewDistance(mViewDistance);
}

void cModuleGameLoop::startSkyTransition(const cSkyState& target, uint32_t durationMs) {
  // Starting from the current state rather than the old target means a change that interrupts
  // another continues from the sky as it stands, without a jump.
  mSkyFrom = mSkyCurrent;
  mSkyTo = target;
  mSkyProgress = 0.0f;
  // Progress per millisecond: a change lasting 2000 ms gets a step of 0.0005, which reaches 1
  // after that time.
  mSkyStep = durationMs ? 1.0f / static_cast<float>(durationMs) : 0.0f;
  // No duration: the target holds at once (a step of 1 / 0 would be no number).
  if (!durationMs) {
    mSkyProgress = 1.0f;
    mSkyCurrent = target;
  }
}

// ---- activation

int cModuleGameLoop::activate(int) {
  // These calls run on every activation, unlike buildHud(), which is skipped once the help panel
  // exists.
  kChat.createWindows();
  kQuickBar.create();
  kQuestWindow.create();
  fillAttributeDisplayTable();
  if (!mHelpPanel) buildHud();
  kHelpWindow.create();
  // A player still at level 1 gets the beginner's book at each activation. The help window must
  // have been created just before, and with no player nothing is opened.
  if (const cEntity* player = kGame.mPlayer; player && player->getAttribute(ATTR_LEVEL) < 2.0f)
    kHelpWindow.openBook("Seviye1a");
  gCameraMinimapFollow = followOnMiniMap;
  installWorldHooks();
  return 0;
}

// The world handlers reach the module through these: the halt walks on to the next way-point, the game
// time writes the clock and starts the sky's change, the trade row asks through the busy check, and a
// removed treasure box closes the loot window that shows it.
void cModuleGameLoop::installWorldHooks() {
  // None of these lambdas captures anything; they go through the global module and window objects,
  // so they hold no pointer that could go stale.
  mMoveTo = [](float x, float y, float z) { kModuleGameLoop.moveTo({x, y, z, 1.0f}, 0.0f, false); };
  mStartSkyTransition = [](const cSkyState& sky, uint32_t ms) {
    // The clock text is widened one char at a time with no decoding, which is right only for plain
    // ASCII such as digits and a colon. The label is null until the display is built, and the sky
    // change starts either way.
    if (kModuleGameLoop.mClockText)
      kModuleGameLoop.mClockText->setText(std::wstring(gClockText.begin(), gClockText.end()));
    kModuleGameLoop.startSkyTransition(sky, ms);
  };
  mRequestTrade = [](uint32_t partnerId) { kModuleGameLoop.requestTrade(static_cast<int32_t>(partnerId)); };
  mOpenInteractionMenu = [](float x, float y, cEntity* entity) { kGame.openInteractionMenu(x, y, entity); };
  mTreasureBoxRemoved = [](uint32_t boxId) {
    // The loot source id is cast to unsigned so that it compares bit for bit with the box id.
    // Removing some other box leaves the window open.
    if (static_cast<uint32_t>(kLootWindow.mLootSourceId) == boxId) kLootWindow.showLootWindow(false);
  };
}

// The display is built at the first activation and kept: a later activation (a second world entry) shows
// the same windows rather than stacking copies of them.
void cModuleGameLoop::buildHud() {
  // buildWindows() stores each finished window in the member its row names, which is why the
  // members are tested and used right after each call.
  buildWindows(kHelpTable, *this);
  // The close box takes the same path as the help button, so closing the panel there also unloads
  // the page texture and hides the dimming window.
  if (mHelpPanel) mHelpPanel->mOnClose = onHelpToggleButton;

  buildWindows(kCornerTable, *this);
  addTooltip(mCameraLockButton, L"Kamerayı kilitler, F4");
  addTooltip(mHelpToggleButton, L"Yardım Penceresini açar, F1");

  buildWindows(kMiniMapTable, *this);
  if (mMiniMapFrame) {
    // Built by hand because it is a cWindow_MiniMap and has to come first among the frame's
    // children, while the table's rows are already in place.
    mMiniMap = new cWindow_MiniMap;
    mMiniMap->setRect(22, 32, 160, 159, true);
    mMiniMap->mColor = kWhite;
    mMiniMap->setTexture(kGame.mZoneMapTexture);
    mMiniMap->setTextureSize(1024, 1024);
    // The source rectangle covers the whole 1024 by 1024 texture, so the full zone picture is the
    // starting view.
    mMiniMap->setTextureRect(0, 0, 1024, 1024);
    mMiniMap->mMouseTransparent = 1;
    // Under the view cone, the texts and the hot spots.
    mMiniMap->mParent = mMiniMapFrame;
    // Inserted straight into the list instead of through addChild(), so the parent has to be set
    // by hand as above.
    mMiniMapFrame->mChildren.insert(mMiniMapFrame->mChildren.begin(), mMiniMap);
  }
  mEyeTexture = kTextureManager.getTexture(L"ui\\eye.dds", 0, D3DFMT_UNKNOWN);
  // The cone's row declares no picture, only a 128 by 128 texture size drawn at 64 by 64; its
  // texture is supplied here.
  if (mViewCone) mViewCone->setTexture(mEyeTexture);

  buildWindows(kButtonBarTable, *this);
  // Runs after the table is built, since find() looks up the button in the member that the build
  // filled.
  for (const cWindowButton& button : kWindowButtons) addTooltip(button.keep->find(this), button.tooltip);
}

// The display's windows are kept, with their members still set, so the next activation finds
// mHelpPanel and does not build them again.
int cModuleGameLoop::deactivate(cGameModule*) {
  kChat.restoreUiChatWindow();
  kQuestWindow.reset();
  kInputManager.mCameraControl = 0;
  return 0;
}

// ---- trade

void cModuleGameLoop::cancelTrade() {
  // The bank and the quest offer close whether or not a trade is running. Only the command to the
  // server depends on the trade state.
  kBankWindow.showBank(false);
  kQuestWindow.closeOffer();
  if (kGame.mIsTrading != 1) return;
  const uint32_t partner = kGame.mTradePartnerId;
  // The payload is the partner's four byte id. mIsTrading is not changed here; sending the command
  // does not by itself end the trade on this side.
  sendGameCommand(&partner, sizeof partner, DI_CCMD_CANCELTRADE);
}

void cModuleGameLoop::requestTrade(int32_t entityId) {
  // Any nonzero state blocks a new request, whereas cancelTrade() acts only on the value 1. The
  // player is told in the system channel's colour and nothing is sent.
  if (kGame.mIsTrading) {
    kUIManager.log(kChat.mChannels[CHAT_SYSTEM].mColour,
                   L"Alışveriş halindeyken başka alışveriş başlatamazsınız.");
    return;
  }
  sendGameCommand(&entityId, sizeof entityId, DI_CCMD_REQUESTTRADE);
}

// ---- help

void cModuleGameLoop::showHelpPage(int page) {
  // An index outside the pages leaves the current page and its texture untouched.
  if (page < 0 || page >= kHelpPages) return;
  // The old page is released before the next is loaded, so the module holds at most one help
  // picture. hasSource() skips this when no page has been loaded yet.
  if (mHelpTexture.hasSource()) kTextureManager.unloadTexture(mHelpTexture);
  mHelpPage = page;
  wchar_t name[512];
  std::swprintf(name, 512, L"ui\\Help_%s.dds", kHelpPageKeys[page]);
  // The file name is built from the page's key, so each entry of kHelpPageKeys needs a matching
  // texture under ui.
  mHelpTexture = kTextureManager.getTexture(name, 0, D3DFMT_UNKNOWN);
  if (mHelpPicture) mHelpPicture->setTexture(mHelpTexture);
}

void cModuleGameLoop::toggleHelp() {
  if (!mHelpPanel) return;
  cWindow* dim = kUIManager.mDimWindow;
  if (mHelpPanel->mVisible) {
    // The picture is dropped while the panel is hidden. mHelpPage is kept, so the next opening
    // loads the same page again.
    if (mHelpTexture.hasSource()) kTextureManager.unloadTexture(mHelpTexture);
    hide(mHelpPanel);
    hide(dim);
    return;
  }
  showHelpPage(mHelpPage);
  mHelpPanel->show(true, false);
  if (dim) {
    // The dimming window is raised first and the panel last, which leaves the panel above the
    // dimmed screen. In the opposite order the dimming would cover the panel.
    kUIManager.bringToFront(dim);
    dim->show(true, false);
  }
  kUIManager.bringToFront(mHelpPanel);
}

void cModuleGameLoop::toggleCameraLock() {
  // A reference into the input manager, so the assignment below changes the shared flag itself;
  // the module keeps no copy. The button's tint is then set from the new value.
  uint8_t& control = kInputManager.mCameraControl;
  control = control ? 0 : 1;
  if (mCameraLockButton) mCameraLockButton->mColor = control ? kLockedColour : kWhite;
}

// ---- buttons

void cModuleGameLoop::onCharacterButton(cWindow*, intptr_t) { kCharacterWindow.toggle(); }
void cModuleGameLoop::onBagButton(cWindow*, intptr_t) { kInventoryWindow.toggleInventory(); }
void cModuleGameLoop::onSkillsButton(cWindow*, intptr_t) { kSkillWindow.toggle(); }
void cModuleGameLoop::onCraftButton(cWindow*, intptr_t) { kCraftingWindow.toggleCraftWindow(); }
// Shared by the bar's map button and the close spot on the minimap frame. It toggles, so from the
// visible frame it always closes.
void cModuleGameLoop::onMapButton(cWindow*, intptr_t) {
  if (cWindow* frame = kModuleGameLoop.mMiniMapFrame) frame->toggle();
}
void cModuleGameLoop::onQuestsButton(cWindow*, intptr_t) { kQuestWindow.toggle(); }
// Opens the help window's book on the map, which is separate from the nine page panel that
// onHelpToggleButton() shows.
void cModuleGameLoop::onHelpButton(cWindow*, intptr_t) { kHelpWindow.openBook("Map"); }
void cModuleGameLoop::onCameraLockButton(cWindow*, intptr_t) { kModuleGameLoop.toggleCameraLock(); }
// The page number is the data value of the tab's row, its index from 0. showHelpPage() does the
// range check.
void cModuleGameLoop::onHelpPageButton(cWindow* window, intptr_t page) {
  if (window) kModuleGameLoop.showHelpPage(static_cast<int>(page));
}
void cModuleGameLoop::onHelpToggleButton(cWindow*, intptr_t) { kModuleGameLoop.toggleHelp(); }
