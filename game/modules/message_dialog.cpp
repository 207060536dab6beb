// The program-wide modal message dialog of the start-up module: one framed panel with one line of text and
// OK, or OK and Cancel.
#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/modules/module_startup.h"
#include "graphics/font_manager.h"
#include "graphics/render_resources.h"
#include "scene/render/scene_manager.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/ui_sounds.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

// Width only until the first message: showMessage computes a new one for each text. The height
// stays fixed.
constexpr float kPanelWidth = 400.0f;
constexpr float kPanelHeight = 64.0f;
constexpr float kButtonY = 48.0f;
constexpr float kCharacterWidth = 6.0f;
constexpr float kTextLeft = 14.0f;

// Makes one 16 by 16 button and attaches it to the panel. The pointer returned is the one
// showMessage later uses to move or hide it.
cWindow* skinButton(cGridWindow* panel, float x, const skin::cPiece& piece, cWindowCallback onClick) {
  auto* button = new cWindow;
  button->setRect(x, kButtonY, 16.0f, 16.0f, true);
  button->mColor = 0xFFFFFFFF;
  button->setTexture(kRenderResources.mStandardTextures[kStandardInterface]);
  button->setTextureSize(1024.0f, 1024.0f);
  // The piece is given in pixels of the 1024 by 1024 interface texture set just above.
  button->setTextureRect(piece.x, piece.y, piece.w, piece.h);
  button->mOnClick = onClick;
  button->mClickData = 0;
  panel->addChild(button);
  return button;
}

// Six pixels a character, and wider where the font's glyphs need it, so no text runs out of the panel; never
// wider than the screen, where a longer text wraps, so its buttons stay where a click reaches them.
float panelWidth(const cFontPtr& font, const std::wstring& text, float screenWidth) {
  // Stays 0 without a font, which leaves the width to the per-character estimate.
  float measured = 0.0f;
  if (font) {
    std::vector<cGlyph> glyphs;
    // The glyph list is thrown away; the call is made for the width that getTextWidth reports
    // afterwards, so the order matters.
    font->measureText(text, glyphs);
    measured = font->getTextWidth() + 2.0f * kTextLeft;
  }
  // With 50 characters the estimate is 300; a measured text of 310 plus two margins of 14 makes
  // 338, which wins. A screen width of 0 or less sets no upper limit.
  const float width = std::max(kCharacterWidth * static_cast<float>(text.size()), measured);
  return screenWidth > 0.0f ? std::min(width, screenWidth) : width;
}

// The text as the format and its arguments make it, cut at the dialog's length.
std::wstring formatMessage(const wchar_t* format, va_list args) {
  // The zeroed buffer turns a null format into an empty text. vswprintf returns a negative value
  // when the text does not fit, and the last element is then set to zero so the string built from
  // the buffer is terminated.
  wchar_t text[cModuleStartup::kMessageLength + 1] = {};
  if (format && std::vswprintf(text, std::size(text), format, args) < 0)
    text[cModuleStartup::kMessageLength] = 0;
  return text;
}

// Hides the windows without deleting them, since the next message uses the same panel again.
void closeDialog() {
  if (cWindow* panel = kModuleStartup.mMessagePanel) panel->show(false, false);
  if (cWindow* dim = kUIManager.mDimWindow) dim->show(false, false);
}

}  // namespace

// Runs at every message but builds only once, with the text window as the sign that it is done.
// The position given here is provisional, as showMessage places the panel anew before it is seen.
void cModuleStartup::buildMessageDialog() {
  if (mMessageText) return;
  const float screen = static_cast<float>(kGame.mPrefs.mScreenWidth);
  mMessagePanel = new cGridWindow;
  mMessagePanel->setRect((screen - kPanelWidth) * 0.5f, 352.0f, kPanelWidth, kPanelHeight, false);
  mMessagePanel->mColor = 0xFFFFFFFF;
  mMessagePanel->mTextColor = 0xFFFFFFFF;
  mMessagePanel->setFont(kFontManager.mVerdana9);
  mMessagePanel->mCaption = 1;
  mMessagePanel->setText(L"Dikkat");
  mMessagePanel->setTexture(kRenderResources.mStandardTextures[kStandardInterface]);
  mMessagePanel->setTextureSize(1024.0f, 1024.0f);

  mMessageText = new cTextWindow;
  mMessageText->setRect(kTextLeft, 18.0f, 380.0f, 40.0f, true);
  mMessageText->mColor = 0;
  mMessageText->mTextColor = 0xFF000000;
  // showMessage adds its text without clearing the earlier one, so this limit keeps old messages
  // from piling up.
  mMessageText->setMaxLines(1);
  mMessageText->setFont(kFontManager.mVerdana10);
  mMessagePanel->addChild(mMessageText);

  // These places are the 400 wide panel's width less 48 and less 32, the same distances
  // showMessage uses for any width.
  mMessageOkButton = skinButton(mMessagePanel, 352.0f, skin::kOkButton, onMessageOk);
  mMessageCancelButton = skinButton(mMessagePanel, 368.0f, skin::kCancelButton, onMessageCancel);
  kUIManager.addWindow(mMessagePanel);
}

// There is one dialog and one set of callbacks: a second message shown before the first is
// answered replaces its text and both callbacks. A null callback means the button merely closes
// the dialog. The returned window is the shared panel, so callers must not delete it.
cWindow* cModuleStartup::showMessage(bool okOnly, MessageCallback onOk, int okArg, MessageCallback onCancel,
                                     int cancelArg, const wchar_t* format, ...) {
  // Building the dialog never runs the rest of the activation: an early message sends no login.
  buildMessageDialog();
  va_list args;
  va_start(args, format);
  const std::wstring text = formatMessage(format, args);
  va_end(args);
  mOnOk = onOk;
  mOkArg = okArg;
  mOnCancel = onCancel;
  mCancelArg = cancelArg;

  kUIManager.bringToFront(mMessagePanel);
  mMessageText->addText(0xFFFFFFFF, true, text);
  const float screenWidth = static_cast<float>(kGame.mPrefs.mScreenWidth);
  const float screenHeight = static_cast<float>(kGame.mPrefs.mScreenHeight);
  // Everything below follows from this width. At 600 on a screen 1024 wide, the text gets 572, the
  // panel starts at 212, and a lone OK stands at 568.
  const float width = panelWidth(mMessageText->getFont(), text, screenWidth);
  mMessageText->setRect(kTextLeft, 18.0f, std::max(0.0f, width - 2.0f * kTextLeft), 40.0f, true);
  mMessagePanel->setRect((screenWidth - width) * 0.5f, (screenHeight - kPanelHeight) * 0.5f, width,
                         kPanelHeight, true);
  // A lone OK takes the rightmost place. The other branch has to show Cancel again, because an
  // earlier OK-only message may have hidden it.
  if (okOnly) {
    mMessageCancelButton->show(false, false);
    mMessageOkButton->setPosition(width - 32.0f, kButtonY);
  } else {
    mMessageOkButton->setPosition(width - 48.0f, kButtonY);
    mMessageCancelButton->setPosition(width - 32.0f, kButtonY);
    mMessageCancelButton->show(true, false);
  }
  playUISound(okOnly ? kUIManager.mSoundWarning : kUIManager.mSoundAlert);
  mMessagePanel->show(true, false);
  return mMessagePanel;
}

// Closing comes first so that a callback may open the next message: in the other order this close
// would hide the new dialog.
void cModuleStartup::onMessageOk(cWindow*, intptr_t) {
  closeDialog();
  if (kModuleStartup.mOnOk) kModuleStartup.mOnOk(nullptr, kModuleStartup.mOkArg);
}

// Same order as for OK, with the cancel callback and its own argument.
void cModuleStartup::onMessageCancel(cWindow*, intptr_t) {
  closeDialog();
  if (kModuleStartup.mOnCancel) kModuleStartup.mOnCancel(nullptr, kModuleStartup.mCancelArg);
}
