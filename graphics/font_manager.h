// Fonts: every text of the client is drawn from glyph atlases that FreeType renders once at start-up. A
// cFontObject is one face at one size with its glyph table and its 256 x 256 atlas; cFontManager loads the
// five standard fonts. Fonts are shared through shared pointers; an empty pointer draws no text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "graphics/texture_ref.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

// One glyph (36 bytes), by the face's glyph index.
struct cGlyph {
  // The glyph's texel origin minus a quarter texel, as a fraction of the atlas.
  float mU;
  float mV;
  // How far the pen moves past the glyph, in whole pixels: text is laid out by advances.
  float mAdvance;
  // The negated bearing above the baseline, in pixels.
  float mTopOffset;
  // Glyph width + 1 and height + 1 in pixels, and the same as a fraction of the atlas.
  float mWidth;
  float mHeight;
  float mExtentU;
  float mExtentV;
  uint16_t mCode;
  // Pixels from the pen to the bitmap's left edge (negative for a glyph such as T that reaches back over
  // the pen), so the ink stands where the face puts it.
  int16_t mLeftBearing;
};
static_assert(sizeof(cGlyph) == 36);

// The characters rendered into every standard font, in their order (the apostrophe stands twice).
inline constexpr size_t kFontCharacterCount = 110;
inline constexpr wchar_t kFontCharacterSet[kFontCharacterCount] = {
    L' ', L'!',   L'"',   L'#', L'$',   L'%',   L'&',   L'\'',  L'(', L')', L'*',   L'+',   L'`',   0x00B4,
    L'-', L'.',   L',',   L'/', L'0',   L'1',   L'2',   L'3',   L'4', L'5', L'6',   L'7',   L'8',   L'9',
    L':', L';',   L'<',   L'=', L'>',   L'?',   L'@',   L'A',   L'B', L'C', 0x00C7, L'D',   L'E',   L'F',
    L'G', 0x011E, L'H',   L'I', 0x0130, L'J',   L'K',   L'L',   L'M', L'N', L'O',   0x00D6, L'P',   L'Q',
    L'R', L'S',   0x015E, L'T', L'U',   0x00DC, L'V',   L'W',   L'X', L'Y', L'Z',   L'[',   L'\\',  L']',
    L'^', L'_',   L'\'',  L'a', L'b',   L'c',   0x00E7, L'd',   L'e', L'f', L'g',   0x011F, L'h',   0x0131,
    L'i', L'j',   L'k',   L'l', L'm',   L'n',   L'o',   0x00F6, L'p', L'q', L'r',   L's',   0x015F, L't',
    L'u', 0x00FC, L'v',   L'w', L'x',   L'y',   L'z',   L'{',   L'|', L'}', L'~',   0x20AC,
};

class cFontObject {
 public:
  static constexpr uint32_t kGlyphCount = 4096;
  static constexpr uint32_t kAtlasSize = 256;

  cFontObject() = default;
  ~cFontObject() = default;
  cFontObject(const cFontObject&) = delete;
  cFontObject& operator=(const cFontObject&) = delete;

  // Copies of the glyph records of the text's characters that the face has; the width (sum of the glyph
  // advances) and height (largest glyph height) are kept for getTextWidth and getTextHeight. Nothing happens
  // while the font has no face.
  void measureText(const std::wstring& text, std::vector<cGlyph>& glyphs);
  // Adds the glyph quads to the user-interface batch, the pen moving by each advance from the rectangle's
  // left, each quad at the pen plus its left bearing and at the rectangle's top plus its top offset. With
  // rangeOnly, only glyphs first..last are drawn, and only while their advances fit the rectangle's width.
  // Nothing for an empty rectangle or list.
  void drawText(const std::vector<cGlyph>& glyphs, const cRect& rect, uint32_t colour, bool rangeOnly,
                uint32_t first, uint32_t last);
  // The size of the text measured last.
  float getTextWidth() const { return mWidth; }
  float getTextHeight() const { return mHeight; }

  // The face's glyph index of a character, or 0.
  uint32_t glyphIndex(wchar_t character) const;

  uint32_t mFamilyKey = 0;
  uint32_t mStyleKey = 0;
  float mSize = 0.0f;
  FT_FaceRec_* mFace = nullptr;
  std::vector<cGlyph> mGlyphs;
  // Wraps the Direct3D texture, so it has no source and is never evicted.
  cTextureRef mAtlas;
  float mWidth = 0.0f;
  float mHeight = 0.0f;
};

using cFontPtr = std::shared_ptr<cFontObject>;

class cFontManager {
 public:
  // Where the next glyph goes in an atlas; loadFont starts one column and one row further.
  struct cCursor {
    uint32_t column = 0;
    uint32_t row = 0;
  };

  // Starts FreeType (failure: false, no message) and loads the five standard fonts with one cursor carried
  // from font to font.
  bool init();
  // "base\fonts\" + fileName at size points; an empty pointer on failure (logged).
  cFontPtr loadFont(const wchar_t* fileName, float size, cCursor& cursor, const wchar_t* characters,
                    size_t characterCount);
  // Closes every font's face, forgets the fonts and stops FreeType (last step of the engine shutdown).
  void shutdown();

  cFontPtr mVerdana9;
  cFontPtr mVerdana10;  // every window's default font
  cFontPtr mVerdanaBold10;
  cFontPtr mVerdana12;
  cFontPtr mVerdanaBold18;
  FT_LibraryRec_* mLibrary = nullptr;
  std::vector<cFontPtr> mFonts;
};

extern cFontManager kFontManager;
