#include "graphics/font_manager.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/engine.h"
#include "core/platform.h"
#include "core/text.h"
#include "graphics/graphics_hardware.h"
#include "platform/files/client_path.h"
#include "ui/ui_manager.h"

static_assert(kFontCharacterSet[kFontCharacterCount - 2] == L'~' &&
                  kFontCharacterSet[kFontCharacterCount - 1] == 0x20AC,
              "the character set holds its 110 characters");

namespace {

constexpr uint32_t kAtlasSize = cFontObject::kAtlasSize;
constexpr uint32_t kLogAtlasFull = kLogNote;

// Pixels of a 26.6 fixed-point metric, rounded up.
float ceilPixels(FT_Pos value) { return std::ceil(static_cast<float>(value) / 64.0f); }

const char* nameOrEmpty(const char* name) { return name ? name : ""; }

// The atlas while it is locked: A4R4G4B4 texels, white with the glyph's coverage as alpha.
class cAtlasWriter {
 public:
  explicit cAtlasWriter(const D3DLOCKED_RECT& locked)
      : mBits(static_cast<uint8_t*>(locked.pBits)), mPitch(static_cast<size_t>(locked.Pitch)) {}

  void clear() {
    for (uint32_t y = 0; y < kAtlasSize; ++y) std::memset(mBits + y * mPitch, 0, kAtlasSize * 2);
  }

  // Copies the 8-bit coverage bitmap with its top-left at (column, row), cut at the atlas' edges.
  void copy(const FT_Bitmap& bitmap, uint32_t column, uint32_t row) {
    const uint32_t width = std::min<uint32_t>(bitmap.width, kAtlasSize - std::min(column, kAtlasSize));
    const uint32_t rows = std::min<uint32_t>(bitmap.rows, kAtlasSize - std::min(row, kAtlasSize));
    const int pitch = bitmap.pitch;
    for (uint32_t y = 0; y < rows; ++y) {
      // A negative pitch stores the rows bottom up.
      const uint32_t sourceRow = pitch >= 0 ? y : bitmap.rows - 1 - y;
      const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(sourceRow) * std::abs(pitch);
      auto* target = reinterpret_cast<uint16_t*>(mBits + (row + y) * mPitch) + column;
      for (uint32_t x = 0; x < width; ++x)
        target[x] = static_cast<uint16_t>(((source[x] >> 4) << 12) | 0x0FFF);
    }
  }

 private:
  uint8_t* mBits;
  size_t mPitch;
};

}  // namespace

// ---- fonts

uint32_t cFontObject::glyphIndex(wchar_t character) const {
  return mFace ? FT_Get_Char_Index(mFace, static_cast<FT_ULong>(character)) : 0;
}

void cFontObject::measureText(const std::wstring& text, std::vector<cGlyph>& glyphs) {
  if (!mFace) return;
  glyphs.clear();
  float width = 0.0f;
  float height = 0.0f;
  for (wchar_t character : text) {
    const uint32_t index = glyphIndex(character);
    if (index == 0 || index >= mGlyphs.size()) continue;
    const cGlyph& glyph = mGlyphs[index];
    glyphs.push_back(glyph);
    width += glyph.mWidth;
    height = std::max(height, glyph.mHeight);
  }
  mWidth = width;
  mHeight = height;
}

void cFontObject::drawText(const std::vector<cGlyph>& glyphs, const cRect& rect, uint32_t colour,
                           bool rangeOnly, uint32_t first, uint32_t last) {
  if (rect.x >= rect.right || rect.y >= rect.bottom || glyphs.empty()) return;
  uint32_t end = static_cast<uint32_t>(glyphs.size()) - 1;
  if (rangeOnly) {
    end = std::min(last, end);
    if (first > end) return;
  } else {
    first = 0;
  }
  kUIManager.setTexture(mAtlas);
  const float room = rect.right - rect.x;
  float x = 0.0f;
  for (uint32_t i = first; i <= end; ++i) {
    const cGlyph& glyph = glyphs[i];
    if (rangeOnly && x + glyph.mWidth > room) break;
    kUIManager.drawQuad(glyph.mU, glyph.mV, glyph.mExtentU, glyph.mExtentV, rect.x + x,
                        rect.y + glyph.mTopOffset, glyph.mWidth, glyph.mHeight, colour);
    x += glyph.mWidth;
  }
}

// ---- manager

bool cFontManager::init() {
  if (FT_Init_FreeType(&mLibrary) != 0) {
    mLibrary = nullptr;
    return false;
  }
  cCursor cursor;
  mVerdana9 = loadFont(L"verdana.ttf", 9.0f, cursor, kFontCharacterSet, kFontCharacterCount);
  mVerdana10 = loadFont(L"verdana.ttf", 10.0f, cursor, kFontCharacterSet, kFontCharacterCount);
  mVerdanaBold10 = loadFont(L"verdanab.ttf", 10.0f, cursor, kFontCharacterSet, kFontCharacterCount);
  mVerdana12 = loadFont(L"verdana.ttf", 12.0f, cursor, kFontCharacterSet, kFontCharacterCount);
  mVerdanaBold18 = loadFont(L"verdanab.ttf", 18.0f, cursor, kFontCharacterSet, kFontCharacterCount);
  return true;
}

cFontPtr cFontManager::loadFont(const wchar_t* fileName, float size, cCursor& cursor,
                                const wchar_t* characters, size_t characterCount) {
  const std::wstring path = kEngine.mBasePath + L"fonts\\" + fileName;
  FT_Face face = nullptr;
  if (!mLibrary || FT_New_Face(mLibrary, resolvePath(path).c_str(), 0, &face) != 0) {
    cThisPlatform::log(kLogError, "'%s' içerisindeki yazı tipi yüklenemiyor", toNarrow(fileName).c_str());
    return {};
  }
  auto font = std::make_shared<cFontObject>();
  const char* family = nameOrEmpty(face->family_name);
  const char* style = nameOrEmpty(face->style_name);
  font->mFamilyKey = cThisPlatform::stringCrc(family);
  font->mStyleKey = cThisPlatform::stringCrc(style);
  font->mSize = size;
  const bool unicode = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64.0f), 0, 0);

  // The atlas, cleared.
  IDirect3DDevice9* device = kGraphicsHardware.mDevice;
  IDirect3DTexture9* texture = nullptr;
  HRESULT result = device ? device->CreateTexture(kAtlasSize, kAtlasSize, 1, 0, D3DFMT_A4R4G4B4,
                                                  D3DPOOL_MANAGED, &texture, nullptr)
                          : D3DERR_INVALIDCALL;
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(result)) result = texture->LockRect(0, &locked, nullptr, 0);
  if (FAILED(result)) {
    cThisPlatform::log(kLogError, "'%s (%s, %d pixel)' yazı tipi yüklenirken bir hata oluştu (hr=%.8X)",
                       family, style, static_cast<int>(size), static_cast<unsigned>(result));
    if (texture) texture->Release();
    FT_Done_Face(face);
    return {};
  }
  cAtlasWriter(locked).clear();
  texture->UnlockRect(0);
  font->mAtlas.createFromTexture(texture, kAtlasSize, kAtlasSize, D3DFMT_A4R4G4B4);
  font->mFace = face;

  texture->LockRect(0, &locked, nullptr, 0);
  cAtlasWriter atlas(locked);
  uint32_t column = cursor.column + 1;
  uint32_t row = cursor.row + 1;
  uint32_t rowHeight = 0;
  font->mGlyphs.assign(cFontObject::kGlyphCount, cGlyph{});

  auto atlasFull = [&] {
    cThisPlatform::log(kLogAtlasFull,
                       "FATAL ERROR: ran out of texture space while generating font '%s %s' at %f pt", family,
                       style, static_cast<double>(size));
  };
  auto nextRow = [&] {
    row += rowHeight + 1;
    rowHeight = 0;
    column = 0;
  };

  for (size_t c = 0; unicode && c < characterCount; ++c) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(characters[c]));
    if (index == 0 || index >= cFontObject::kGlyphCount) continue;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) break;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0) break;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    cGlyph& glyph = font->mGlyphs[index];

    if (!bitmap.buffer || bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
      // A blank such as the space: it only advances.
      glyph = cGlyph{1.0f, 1.0f, size / 3.0f, 0.0f, size / 3.0f, 0.0f, 0.0f, 0.0f, 0};
      continue;
    }
    // The glyph must fit where it is drawn: a wider glyph than the one before wraps first, and one that would
    // cross the bottom edge starts again at the top.
    if (column + bitmap.width + 1 >= kAtlasSize) nextRow();
    if (row + bitmap.rows > kAtlasSize) {
      atlasFull();
      row = 0;
      column = 0;
    }
    atlas.copy(bitmap, column, row);

    const float width = ceilPixels(slot->metrics.width);
    const float height = ceilPixels(slot->metrics.height);
    glyph.mU = (static_cast<float>(column) - 0.25f) / kAtlasSize;
    glyph.mV = (static_cast<float>(row) - 0.25f) / kAtlasSize;
    glyph.mAdvance = ceilPixels(slot->metrics.horiAdvance);
    glyph.mTopOffset = -std::floor(static_cast<float>(slot->metrics.horiBearingY) / 64.0f);
    glyph.mWidth = width + 1.0f;
    glyph.mHeight = height + 1.0f;
    glyph.mExtentU = glyph.mWidth / kAtlasSize;
    glyph.mExtentV = glyph.mHeight / kAtlasSize;

    column += static_cast<uint32_t>(width) + 1;
    rowHeight = std::max(rowHeight, static_cast<uint32_t>(height));
    if (column + bitmap.width + 1 >= kAtlasSize) {
      nextRow();
      if (row >= kAtlasSize) {
        atlasFull();
        row = 0;
      }
    }
  }
  texture->UnlockRect(0);
  cursor.column = column;
  cursor.row = row;

  for (size_t c = 0; c < characterCount; ++c) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(characters[c]));
    if (index < cFontObject::kGlyphCount) font->mGlyphs[index].mCode = static_cast<uint16_t>(characters[c]);
  }

  mFonts.push_back(font);
  cThisPlatform::log(kLogInfo, "'%s (%s, %d pixel)' yazı tipi yüklendi", family, style,
                     static_cast<int>(size));
  return font;
}

void cFontManager::shutdown() {
  for (const cFontPtr& font : mFonts) {
    if (font->mFace) FT_Done_Face(font->mFace);
    font->mFace = nullptr;
  }
  mFonts.clear();
  if (mLibrary) FT_Done_FreeType(mLibrary);
  mLibrary = nullptr;
}
