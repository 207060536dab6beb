#include "graphics/font_manager.h"

#include <fcntl.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/client_state.h"
#include "core/file.h"
#include "core/platform.h"
#include "core/text.h"
#include "graphics/graphics_hardware.h"
#include "graphics/screen_batch.h"
#include "platform/files/file_io.h"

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

// FreeType reads a face through a descriptor of the one opener, so anything but a regular file under the
// font's name is refused instead of waited on. A read of no bytes is a seek.
unsigned long readFontStream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                             unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;
  return readFileAt(static_cast<int>(stream->descriptor.value), offset, buffer, count);
}

void closeFontStream(FT_Stream stream) {
  ::close(static_cast<int>(stream->descriptor.value));
  delete stream;
}

// "base\fonts\" + fileName; null when FreeType cannot open it (logged).
FT_Face openFace(FT_Library library, const wchar_t* fileName) {
  const std::optional<std::string> path =
      dataFilePath(kClientState.mBasePath, L"fonts\\" + std::wstring(fileName));
  const int handle = library && path ? openRegularFile(*path, O_RDONLY) : -1;
  struct stat info {};
  FT_Face face = nullptr;
  bool opened = false;
  if (handle >= 0 && fstat(handle, &info) == 0) {
    // FreeType closes the stream (closeFontStream) with the face, or at once when the face fails.
    auto* stream = new FT_StreamRec{};
    stream->descriptor.value = handle;
    stream->size = static_cast<unsigned long>(info.st_size);
    stream->read = readFontStream;
    stream->close = closeFontStream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    opened = FT_Open_Face(library, &args, 0, &face) == 0;
  } else if (handle >= 0) {
    ::close(handle);
  }
  if (!opened) {
    cThisPlatform::log(kLogError, "'%s' içerisindeki yazı tipi yüklenemiyor", toNarrow(fileName).c_str());
    return nullptr;
  }
  return face;
}

// A face at one size as the log lines name it.
struct cFaceName {
  const char* family;
  const char* style;
  float size;
};

void logLoadFailure(const cFaceName& name, HRESULT result) {
  cThisPlatform::log(kLogError, "'%s (%s, %d pixel)' yazı tipi yüklenirken bir hata oluştu (hr=%.8X)",
                     name.family, name.style, static_cast<int>(name.size), static_cast<unsigned>(result));
}

void logAtlasFull(const cFaceName& name) {
  cThisPlatform::log(kLogAtlasFull,
                     "FATAL ERROR: ran out of texture space while generating font '%s %s' at %f pt",
                     name.family, name.style, static_cast<double>(name.size));
}

// The atlas texture, cleared; null when the device cannot make or lock it (logged).
IDirect3DTexture9* createClearedAtlas(const cFaceName& name) {
  IDirect3DDevice9* device = kGraphicsHardware.mDevice;
  IDirect3DTexture9* texture = nullptr;
  HRESULT result = device ? device->CreateTexture(kAtlasSize, kAtlasSize, 1, 0, D3DFMT_A4R4G4B4,
                                                  D3DPOOL_MANAGED, &texture, nullptr)
                          : D3DERR_INVALIDCALL;
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(result)) result = texture->LockRect(0, &locked, nullptr, 0);
  if (FAILED(result)) {
    logLoadFailure(name, result);
    if (texture) texture->Release();
    return nullptr;
  }
  cAtlasWriter(locked).clear();
  texture->UnlockRect(0);
  return texture;
}

// Where the glyphs go: left to right in rows, each row as high as its highest glyph, one texel apart.
class cGlyphPacker {
 public:
  cGlyphPacker(const cFontManager::cCursor& cursor, const cFaceName& name)
      : mColumn(cursor.column + 1), mRow(cursor.row + 1), mName(name) {}

  // Makes room for a bitmap of that size: a glyph wider than the room left in the row wraps first, and one
  // that would cross the bottom edge starts again at the top.
  void makeRoom(uint32_t bitmapWidth, uint32_t bitmapRows) {
    if (mColumn + bitmapWidth + 1 >= kAtlasSize) nextRow();
    if (mRow + bitmapRows > kAtlasSize) {
      logAtlasFull(mName);
      mRow = 0;
      mColumn = 0;
    }
  }

  // Moves past a glyph of that pixel size; the row ends early when a bitmap as wide would not fit.
  void advance(uint32_t width, uint32_t height, uint32_t bitmapWidth) {
    mColumn += width + 1;
    mRowHeight = std::max(mRowHeight, height);
    if (mColumn + bitmapWidth + 1 >= kAtlasSize) {
      nextRow();
      if (mRow >= kAtlasSize) {
        logAtlasFull(mName);
        mRow = 0;
      }
    }
  }

  uint32_t column() const { return mColumn; }
  uint32_t row() const { return mRow; }
  cFontManager::cCursor cursor() const { return {mColumn, mRow}; }

 private:
  void nextRow() {
    mRow += mRowHeight + 1;
    mRowHeight = 0;
    mColumn = 0;
  }

  uint32_t mColumn;
  uint32_t mRow;
  uint32_t mRowHeight = 0;
  cFaceName mName;
};

// A blank such as the space: it only advances.
cGlyph blankGlyph(float size) {
  return cGlyph{1.0f, 1.0f, size / 3.0f, 0.0f, size / 3.0f, 0.0f, 0.0f, 0.0f, 0, 0};
}

// The record of a glyph rendered with its top-left texel at (column, row), its bitmap that far from the pen.
cGlyph placedGlyph(const FT_Glyph_Metrics& metrics, int bitmapLeft, uint32_t column, uint32_t row) {
  cGlyph glyph{};
  glyph.mU = (static_cast<float>(column) - 0.25f) / kAtlasSize;
  glyph.mV = (static_cast<float>(row) - 0.25f) / kAtlasSize;
  glyph.mAdvance = ceilPixels(metrics.horiAdvance);
  glyph.mTopOffset = -std::floor(static_cast<float>(metrics.horiBearingY) / 64.0f);
  glyph.mWidth = ceilPixels(metrics.width) + 1.0f;
  glyph.mHeight = ceilPixels(metrics.height) + 1.0f;
  glyph.mExtentU = glyph.mWidth / kAtlasSize;
  glyph.mExtentV = glyph.mHeight / kAtlasSize;
  glyph.mLeftBearing = static_cast<int16_t>(std::clamp(bitmapLeft, -64, 64));
  return glyph;
}

// Renders the characters the face has into the atlas and fills their records, until FreeType fails.
void renderGlyphs(FT_Face face, float size, const wchar_t* characters, size_t characterCount,
                  std::vector<cGlyph>& glyphs, cAtlasWriter& atlas, cGlyphPacker& packer) {
  for (size_t c = 0; c < characterCount; ++c) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(characters[c]));
    if (index == 0 || index >= glyphs.size()) continue;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) break;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0) break;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const FT_Glyph_Metrics& metrics = face->glyph->metrics;
    if (!bitmap.buffer || bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
      glyphs[index] = blankGlyph(size);
      continue;
    }
    packer.makeRoom(bitmap.width, bitmap.rows);
    atlas.copy(bitmap, packer.column(), packer.row());
    glyphs[index] = placedGlyph(metrics, face->glyph->bitmap_left, packer.column(), packer.row());
    packer.advance(static_cast<uint32_t>(ceilPixels(metrics.width)),
                   static_cast<uint32_t>(ceilPixels(metrics.height)), bitmap.width);
  }
}

// Each glyph's record names its character (the last one of the list that the glyph stands for).
void recordCodes(cFontObject& font, const wchar_t* characters, size_t characterCount) {
  for (size_t c = 0; c < characterCount; ++c) {
    const FT_UInt index = FT_Get_Char_Index(font.mFace, static_cast<FT_ULong>(characters[c]));
    if (index < font.mGlyphs.size()) font.mGlyphs[index].mCode = static_cast<uint16_t>(characters[c]);
  }
}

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
    width += glyph.mAdvance;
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
  kScreenBatch.setTexture(mAtlas);
  const float room = rect.right - rect.x;
  float x = 0.0f;
  for (uint32_t i = first; i <= end; ++i) {
    const cGlyph& glyph = glyphs[i];
    if (rangeOnly && x + glyph.mAdvance > room) break;
    kScreenBatch.drawQuad(glyph.mU, glyph.mV, glyph.mExtentU, glyph.mExtentV, rect.x + x + glyph.mLeftBearing,
                          rect.y + glyph.mTopOffset, glyph.mWidth, glyph.mHeight, colour);
    x += glyph.mAdvance;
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
  FT_Face face = openFace(mLibrary, fileName);
  if (!face) return {};
  const cFaceName name{nameOrEmpty(face->family_name), nameOrEmpty(face->style_name), size};
  auto font = std::make_shared<cFontObject>();
  font->mFamilyKey = cThisPlatform::stringCrc(name.family);
  font->mStyleKey = cThisPlatform::stringCrc(name.style);
  font->mSize = size;
  const bool unicode = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64.0f), 0, 0);

  IDirect3DTexture9* texture = createClearedAtlas(name);
  if (!texture) {
    FT_Done_Face(face);
    return {};
  }
  font->mAtlas.createFromTexture(texture, kAtlasSize, kAtlasSize, D3DFMT_A4R4G4B4);
  font->mGlyphs.assign(cFontObject::kGlyphCount, cGlyph{});
  D3DLOCKED_RECT locked{};
  if (const HRESULT result = texture->LockRect(0, &locked, nullptr, 0); FAILED(result)) {
    logLoadFailure(name, result);
    FT_Done_Face(face);
    return {};
  }
  font->mFace = face;
  cAtlasWriter atlas(locked);
  cGlyphPacker packer(cursor, name);
  if (unicode) renderGlyphs(face, size, characters, characterCount, font->mGlyphs, atlas, packer);
  texture->UnlockRect(0);
  cursor = packer.cursor();
  recordCodes(*font, characters, characterCount);

  mFonts.push_back(font);
  cThisPlatform::log(kLogInfo, "'%s (%s, %d pixel)' yazı tipi yüklendi", name.family, name.style,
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
