// MessageBoxW over the backend (SDL's box, standard error when headless, or the test recorder).
#include "platform/window/message_box.h"

#include <cstdio>

#include "platform/window/layer.h"

namespace window_layer {

namespace {

// A kind outside the six Win32 ones counts as one button, which agrees with buttonAnswer giving
// IDOK for it.
int buttonCount(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNO:
    case MB_RETRYCANCEL: return 2;
    case MB_ABORTRETRYIGNORE:
    case MB_YESNOCANCEL: return 3;
    default: return 1;
  }
}

// The rows stand in the numeric order of Win32's box types, MB_OK (0) to MB_RETRYCANCEL (5),
// because the type itself is the row index. The zeros only pad short rows, so index must stay
// below buttonCount(type).
int buttonAnswer(UINT type, int index) {
  static constexpr int kAnswers[][3] = {
      {IDOK, 0, 0},     {IDOK, IDCANCEL, 0},    {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
      {IDYES, IDNO, 0}, {IDRETRY, IDCANCEL, 0},
  };
  const UINT kind = type & MB_TYPEMASK;
  return kind < 6 ? kAnswers[kind][index] : IDOK;
}

}  // namespace

// The default-button bits hold a zero-based index. MB_YESNO with MB_DEFBUTTON2 (0x100) gives index
// 1 and so IDNO; with MB_DEFBUTTON3 the index 2 is past the two buttons and falls back to the
// first, IDYES.
int defaultBoxAnswer(UINT type) {
  int index = static_cast<int>((type & MB_DEFMASK) >> 8);
  if (index >= buttonCount(type)) index = 0;
  return buttonAnswer(type, index);
}

// Yes/No and Abort/Retry/Ignore have no cancel button, so closing them maps to a button they do
// have: IDNO and IDABORT.
int escapeBoxAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
  }
}

void writeBoxToStderr(const std::wstring& text, const std::wstring& caption) {
  const std::string line = utf8FromWide(caption) + ": " + utf8FromWide(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// The SDL box, with Windows' Turkish button labels (the client's texts name "Tamam"). False when SDL cannot
// show one.
bool showSdlBox(SDL_Window* owner, const std::wstring& text, const std::wstring& caption, UINT type,
                int* answer) {
  static const wchar_t* const kLabels[][3] = {
      {L"Tamam", nullptr, nullptr},  {L"Tamam", L"İptal", nullptr}, {L"Durdur", L"Yeniden Dene", L"Yoksay"},
      {L"Evet", L"Hayır", L"İptal"}, {L"Evet", L"Hayır", nullptr},  {L"Yeniden Dene", L"İptal", nullptr},
  };
  UINT kind = type & MB_TYPEMASK;
  // Keeps the index inside kLabels; an unknown kind becomes a plain OK box.
  if (kind >= 6) kind = MB_OK;
  const int count = buttonCount(kind);
  // Takes the full type, since kind has already lost the default-button bits.
  const int defaultAnswer = defaultBoxAnswer(type);
  const int escapeAnswer = escapeBoxAnswer(kind);
  // SDL gets only pointers into these strings, so they must live until SDL_ShowMessageBox returns.
  std::string labels[3];
  SDL_MessageBoxButtonData buttons[3] = {};
  for (int i = 0; i < count; ++i) {
    labels[i] = utf8FromWide(kLabels[kind][i]);
    buttons[i].buttonid = buttonAnswer(kind, i);
    buttons[i].text = labels[i].c_str();
    // One button may carry both flags: the single button of an MB_OK box answers Return and Escape
    // alike.
    if (buttons[i].buttonid == defaultAnswer) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (buttons[i].buttonid == escapeAnswer) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: flags = SDL_MESSAGEBOX_WARNING; break;
    default: break;
  }
  const std::string title = utf8FromWide(caption);
  const std::string message = utf8FromWide(text);
  SDL_MessageBoxData data{};
  // Keeps the buttons in the order of the array, as Windows shows them, instead of leaving the
  // order to SDL.
  data.flags = flags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.window = owner;
  data.title = title.c_str();
  data.message = message.c_str();
  data.numbuttons = count;
  data.buttons = buttons;
  int pressed = -1;
  // On failure the answer stays unwritten, so the caller must not read it.
  if (SDL_ShowMessageBox(&data, &pressed) != 0) return false;
  *answer = pressed < 0 ? escapeAnswer : pressed;  // closed without a button
  return true;
}

}  // namespace window_layer

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  using namespace window_layer;
  // Win32's caption for a box without one.
  return windowLayer().backend().messageBox(owner, text ? text : L"", caption ? caption : L"Hata", type);
}
