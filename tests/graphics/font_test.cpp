// Fonts on the recording device with the DejaVu faces the sample data set ships as verdana.ttf and
// verdanab.ttf. Expectations come from FreeType's own rendering of the same face, never from fixed metrics.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <filesystem>

#include "core/platform.h"
#include "graphics/font_manager.h"
#include "graphics/screen_batch.h"
#include "platform/d3d9/recording_device.h"
#include "platform/d3d9/test_control.h"
#include "resource_fixture.h"

namespace {

using namespace graphics_test;

// The coverage bitmap FreeType gives one character at one size, the way the fonts render it.
struct cRendered {
  // The coverage is packed without FreeType's padding: one byte a pixel, width bytes a row, so
  // pixel (x, y) is at y * width + x. A blank character leaves the vector empty.
  uint32_t width = 0, rows = 0;
  std::vector<uint8_t> coverage;
  FT_Glyph_Metrics metrics{};
};

// Keeps a FreeType library and face of its own, opened from the font folder and not through
// kFontManager. The expected bitmaps therefore never depend on the loading code under test.
class FontTest : public GraphicsTest {
 protected:
  // The base goes first, since the folder is made inside the temporary directory it sets up. The
  // faces are copied to the names the manager asks for, while mFace reads the regular original.
  void SetUp() override {
    GraphicsTest::SetUp();
    std::filesystem::create_directories(mDir.path() / "base/fonts");
    std::filesystem::copy_file(ZENTHARA_FONT_DIR "/DejaVuSans.ttf", mDir.path() / "base/fonts/verdana.ttf");
    std::filesystem::copy_file(ZENTHARA_FONT_DIR "/DejaVuSans-Bold.ttf",
                               mDir.path() / "base/fonts/verdanab.ttf");
    ASSERT_EQ(FT_Init_FreeType(&mLibrary), 0);
    ASSERT_EQ(FT_New_Face(mLibrary, ZENTHARA_FONT_DIR "/DejaVuSans.ttf", 0, &mFace), 0);
  }
  // The face goes before its library, because FT_Done_FreeType also discards the faces opened from
  // it and mFace would then dangle.
  void TearDown() override {
    FT_Done_Face(mFace);
    FT_Done_FreeType(mLibrary);
    GraphicsTest::TearDown();
  }

  cRendered render(wchar_t character, float size) {
    cRendered out;
    // FreeType takes sizes in 1/64 point. A width of 0 means the same as the height and a
    // resolution of 0 means 72 dpi, where a point is a pixel: size 12 becomes 768, a 12 pixel em.
    FT_Set_Char_Size(mFace, 0, static_cast<FT_F26Dot6>(size * 64), 0, 0);
    const FT_UInt index = FT_Get_Char_Index(mFace, character);
    EXPECT_EQ(FT_Load_Glyph(mFace, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT), 0);
    EXPECT_EQ(FT_Render_Glyph(mFace->glyph, FT_RENDER_MODE_LIGHT), 0);
    // The bitmap belongs to the face's glyph slot, which the next FT_Load_Glyph overwrites. The
    // pixels and metrics are copied out so that a result outlives later calls.
    const FT_Bitmap& bitmap = mFace->glyph->bitmap;
    out.width = bitmap.width;
    out.rows = bitmap.rows;
    // Rows are stepped by pitch, which may be larger than the width.
    for (uint32_t y = 0; y < bitmap.rows; ++y)
      for (uint32_t x = 0; x < bitmap.width; ++x) out.coverage.push_back(bitmap.buffer[y * bitmap.pitch + x]);
    out.metrics = mFace->glyph->metrics;
    return out;
  }

  // The cursor is passed by value, so a caller never sees where the font stopped. Tests that
  // follow the cursor call kFontManager.loadFont with a variable of their own. The manager's
  // FreeType library must be open before this is called.
  cFontPtr load(float size, std::wstring characters, cFontManager::cCursor cursor = {}) {
    return kFontManager.loadFont(L"verdana.ttf", size, cursor, characters.data(), characters.size());
  }

  // glyphIndex gives 0 for a character the font lacks, and this then returns record 0. Tests that
  // must know the character was found compare mCode.
  static const cGlyph& glyphOf(const cFontObject& font, wchar_t character) {
    return font.mGlyphs[font.glyphIndex(character)];
  }
  // Where the glyph's texels start in the atlas.
  static uint32_t columnOf(const cGlyph& glyph) {
    // The quarter texel makes the rounding forgive a coordinate set slightly before the texel's
    // edge: 4.75 and 5.0 both give column 5. A blank's mU of 1 gives 256, outside the atlas, so
    // blanks must be skipped before the result is used as an index.
    return static_cast<uint32_t>(std::lround(glyph.mU * 256 + 0.25f));
  }
  static uint32_t rowOf(const cGlyph& glyph) {
    return static_cast<uint32_t>(std::lround(glyph.mV * 256 + 0.25f));
  }

  // Expects a 256 by 256 atlas of 16-bit texels and returns it row after row, texel (x, y) at y *
  // 256 + x. Rows are copied singly, 512 bytes each, because the locked pitch may be wider.
  static std::vector<uint16_t> atlasTexels(const cFontObject& font) {
    std::vector<uint16_t> texels(256 * 256);
    IDirect3DTexture9* atlas = font.mAtlas.getTexture();
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(atlas->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < 256; ++y)
      std::memcpy(&texels[y * 256], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, 512);
    atlas->UnlockRect(0);
    return texels;
  }

  FT_Library mLibrary = nullptr;
  FT_Face mFace = nullptr;
};

TEST_F(FontTest, TheFiveStandardFontsLoadWithTheirKeysAndLines) {
  // The capture starts before init, as the lines checked below are written while the fonts load.
  cLogCapture log;
  const uint32_t records = kTextureManager.getTextureCount();
  ASSERT_TRUE(kFontManager.init());
  struct Case {
    const cFontPtr* font;
    float size;
    const char* style;
  };
  for (const Case& c :
       {Case{&kFontManager.mVerdana9, 9, "Book"}, Case{&kFontManager.mVerdana10, 10, "Book"},
        Case{&kFontManager.mVerdanaBold10, 10, "Bold"}, Case{&kFontManager.mVerdana12, 12, "Book"},
        Case{&kFontManager.mVerdanaBold18, 18, "Bold"}}) {
    ASSERT_TRUE(*c.font) << c.size;
    const cFontObject& font = **c.font;
    EXPECT_EQ(font.mSize, c.size);
    // The keys come from the names inside the face, not from the file name: verdana.ttf and
    // verdanab.ttf share the family key and differ in the style key.
    EXPECT_EQ(font.mFamilyKey, cThisPlatform::stringCrc("DejaVu Sans"));
    EXPECT_EQ(font.mStyleKey, cThisPlatform::stringCrc(c.style));
    EXPECT_FALSE(font.mAtlas.hasSource());
    EXPECT_EQ(font.mAtlas.entry()->mKeepAlive, kKeepAliveForever);
    // The size is cut to a whole number to match the log's form, so the first case looks for
    // 'DejaVu Sans (Book, 9 pixel)'.
    const std::string line = std::string("'DejaVu Sans (") + c.style + ", " + std::to_string(int(c.size)) +
                             " pixel)' yazı tipi yüklendi";
    EXPECT_TRUE(log.contains(kLogInfo, line)) << line;
  }
  EXPECT_EQ(kFontManager.mFonts.size(), 5u);
  // The atlases are not texture records: they are never evicted.
  EXPECT_EQ(kTextureManager.getTextureCount(), records);
  EXPECT_EQ(glyphOf(*kFontManager.mVerdana10, L'Ğ').mCode, L'Ğ');
  EXPECT_EQ(glyphOf(*kFontManager.mVerdana10, 0x20AC).mCode, 0x20AC);
}

TEST_F(FontTest, TheSpaceIsABlankAThirdOfTheSizeWideThatMovesNoCursor) {
  // loadFont is called without init here, so the manager's library is opened by hand. init would
  // load the five standard fonts as well.
  FT_Init_FreeType(&kFontManager.mLibrary);
  cFontManager::cCursor cursor{5, 7};
  const cFontPtr font = kFontManager.loadFont(L"verdana.ttf", 9, cursor, L" ", 1);
  ASSERT_TRUE(font);
  // The step from {5, 7} to {6, 8} is the one column and one row a font moves on before its first
  // glyph. The space itself adds nothing to it.
  EXPECT_EQ(cursor.column, 6u);
  EXPECT_EQ(cursor.row, 8u);
  std::vector<cGlyph> glyphs;
  font->measureText(L" ", glyphs);
  ASSERT_EQ(glyphs.size(), 1u);
  // A third of size 9 is 3, and the text's width is the sum of the advances, here just this one.
  EXPECT_FLOAT_EQ(font->getTextWidth(), 3.0f);
  EXPECT_FLOAT_EQ(font->getTextHeight(), 0.0f);
  // A mU of exactly 1 marks a glyph without a bitmap; the full-atlas test skips blanks by this
  // value.
  EXPECT_FLOAT_EQ(glyphs[0].mU, 1.0f);
  EXPECT_FLOAT_EQ(glyphs[0].mAdvance, 3.0f);
  EXPECT_EQ(glyphs[0].mCode, L' ');
}

TEST_F(FontTest, GlyphRecordsAndAtlasTexelsFollowTheRenderedBitmap) {
  FT_Init_FreeType(&kFontManager.mLibrary);
  const cFontPtr font = load(12, std::wstring(kFontCharacterSet, kFontCharacterCount));
  ASSERT_TRUE(font);
  const std::vector<uint16_t> texels = atlasTexels(*font);
  for (wchar_t character : {L'A', L'g', L'Ş', L'ı', L'@'}) {
    const cRendered expected = render(character, 12);
    const cGlyph& glyph = glyphOf(*font, character);
    EXPECT_EQ(glyph.mCode, character);
    // FreeType's metrics are in 1/64 pixel. An advance of 500 is 7.8125 pixels and is rounded up
    // to 8; a bearing of 590 is 9.21875, floored to 9 and stored as -9. Width and height are
    // rounded up and get one more texel, so a width of 500 is stored as 9.
    EXPECT_FLOAT_EQ(glyph.mAdvance, std::ceil(expected.metrics.horiAdvance / 64.0f));
    EXPECT_FLOAT_EQ(glyph.mTopOffset, -std::floor(expected.metrics.horiBearingY / 64.0f));
    EXPECT_FLOAT_EQ(glyph.mWidth, std::ceil(expected.metrics.width / 64.0f) + 1);
    EXPECT_FLOAT_EQ(glyph.mHeight, std::ceil(expected.metrics.height / 64.0f) + 1);
    EXPECT_FLOAT_EQ(glyph.mExtentU, glyph.mWidth / 256);
    const uint32_t column = columnOf(glyph), row = rowOf(glyph);
    // These stop the test before the loop below could index into the next row or past the end of
    // the texels.
    ASSERT_LE(column + expected.width, 256u);
    ASSERT_LE(row + expected.rows, 256u);
    for (uint32_t y = 0; y < expected.rows; ++y)
      for (uint32_t x = 0; x < expected.width; ++x) {
        // A texel is white with the top four bits of the coverage as its alpha: 0xB7 gives 0xBFFF.
        // Coverage under 16 gives 0x0FFF, which differs from the 0 of a texel no glyph has
        // written.
        const uint8_t g = expected.coverage[y * expected.width + x];
        ASSERT_EQ(texels[(row + y) * 256 + column + x], ((g >> 4) << 12) | 0x0FFF)
            << char(character) << x << "," << y;
      }
  }
  // A corner no glyph reaches stays clear.
  EXPECT_EQ(texels[255 * 256 + 255], 0);
}

TEST_F(FontTest, TheApostropheEndsWithTheRecordOfItsSecondRendering) {
  FT_Init_FreeType(&kFontManager.mLibrary);
  // The apostrophe is listed on both sides of the A, so it is rendered twice. The first rendering
  // lies left of the A in the atlas and the second right of it, which tells the checks below which
  // one the record points to.
  const cFontPtr font = load(10, L"'A'");
  ASSERT_TRUE(font);
  const cGlyph& apostrophe = glyphOf(*font, L'\'');
  const cGlyph& a = glyphOf(*font, L'A');
  EXPECT_EQ(rowOf(apostrophe), rowOf(a));
  EXPECT_GT(columnOf(apostrophe), columnOf(a));
  EXPECT_EQ(apostrophe.mCode, L'\'');
}

TEST_F(FontTest, TheCursorCarriesOnFromFontToFont) {
  FT_Init_FreeType(&kFontManager.mLibrary);
  cFontManager::cCursor cursor;
  const std::wstring set(kFontCharacterSet, kFontCharacterCount);
  ASSERT_TRUE(kFontManager.loadFont(L"verdana.ttf", 9, cursor, set.data(), set.size()));
  // Copied because the second load moves the same cursor on.
  const cFontManager::cCursor after = cursor;
  const cFontPtr second = kFontManager.loadFont(L"verdana.ttf", 10, cursor, set.data(), set.size());
  ASSERT_TRUE(second);
  // The first glyph with a bitmap is '!': one column and one row on from where the first font stopped.
  EXPECT_EQ(columnOf(glyphOf(*second, L'!')), after.column + 1);
  EXPECT_EQ(rowOf(glyphOf(*second, L'!')), after.row + 1);
}

TEST_F(FontTest, AFullAtlasLogsTheFatalLineAndNoGlyphCrossesItsEdges) {
  FT_Init_FreeType(&kFontManager.mLibrary);
  cLogCapture log;
  const std::wstring set(kFontCharacterSet, kFontCharacterCount);
  // At 40 pixels the character set does not fit in one 256 by 256 atlas, yet the load still
  // succeeds and returns a font.
  const cFontPtr font = load(40, set);
  ASSERT_TRUE(font);
  EXPECT_TRUE(
      log.contains(kLogNote,
                   "FATAL ERROR: ran out of texture space while generating font 'DejaVu Sans Book' at "
                   "40.000000 pt"));
  bool restartedAtTheTop = false;
  for (wchar_t character : set) {
    const cGlyph& glyph = glyphOf(*font, character);
    if (glyph.mU == 1.0f) continue;  // a blank
    const cRendered rendered = render(character, 40);
    // The limit is checked with the rendered bitmap's size and not with mWidth and mHeight, which
    // are one texel larger.
    const uint32_t column = columnOf(glyph), row = rowOf(glyph);
    EXPECT_LE(column + rendered.width, 256u) << char(character);
    EXPECT_LE(row + rendered.rows, 256u) << char(character);
    // Running out of space sends the cursor back to the corner. A font's first glyph stands one
    // column and one row past its starting cursor, so a glyph at (0, 0) can only come from such a
    // restart.
    restartedAtTheTop |= column == 0 && row == 0;
  }
  EXPECT_TRUE(restartedAtTheTop);
}

TEST_F(FontTest, MeasuringDropsMissingCharactersAndDrawingAddsOneQuadPerGlyph) {
  ASSERT_TRUE(kFontManager.init());
  cFontObject& font = *kFontManager.mVerdana10;
  ASSERT_EQ(font.glyphIndex(0x4E00), 0u);  // not in the face
  std::vector<cGlyph> glyphs;
  // Four characters go in and three records come out. The hexadecimal escape ends before the ş,
  // which is not a hexadecimal digit.
  font.measureText(L"Ay\x4E00ş", glyphs);
  ASSERT_EQ(glyphs.size(), 3u);
  // Text is laid out by advances; each quad stands at the pen plus the glyph's left bearing.
  const float widths[3] = {glyphOf(font, L'A').mAdvance, glyphOf(font, L'y').mAdvance,
                           glyphOf(font, L'ş').mAdvance};
  const float bearings[3] = {float(glyphs[0].mLeftBearing), float(glyphs[1].mLeftBearing),
                             float(glyphs[2].mLeftBearing)};
  EXPECT_FLOAT_EQ(font.getTextWidth(), widths[0] + widths[1] + widths[2]);
  EXPECT_FLOAT_EQ(font.getTextHeight(), std::max({glyphs[0].mHeight, glyphs[1].mHeight, glyphs[2].mHeight}));

  // The command data is one run of words with no separators, so the position must be advanced by
  // the size of every command, drawn or not. The walk knows two kinds: anything that is not a quad
  // is counted as a texture command. A quad's first word holds the bits of its left edge as a
  // float.
  auto quadLefts = [] {
    std::vector<float> lefts;
    uint32_t data = 0;
    for (uint32_t i = 0; i < kScreenBatch.mCommandCount; ++i) {
      if (kScreenBatch.mCommandCodes[i] == kUICommandQuad) {
        float x;
        std::memcpy(&x, &kScreenBatch.mCommandData[data], 4);
        lefts.push_back(x);
      }
      data += kScreenBatch.mCommandCodes[i] == kUICommandQuad ? kUIQuadWords : kUITextureWords;
    }
    return lefts;
  };
  cRect rect;
  rect.set(100, 50, 200, 20);
  font.drawText(glyphs, rect, 0xFFFFFFFF, false, 0, 0);
  ASSERT_EQ(kScreenBatch.mCommandCodes[0], kUICommandTexture);
  EXPECT_EQ(kScreenBatch.batchTexture(kScreenBatch.mCommandData[0]), font.mAtlas.getTexture());
  EXPECT_EQ(quadLefts(), (std::vector<float>{100.5f + bearings[0], 100.5f + widths[0] + bearings[1],
                                             100.5f + widths[0] + widths[1] + bearings[2]}));
  // The glyph's top offset places it against the rectangle's top.
  float top;
  // Word 0 belongs to the texture command and word 1 is the first quad's left edge, which makes
  // word 2 its top.
  std::memcpy(&top, &kScreenBatch.mCommandData[2], 4);
  EXPECT_FLOAT_EQ(top, 50.5f + glyphs[0].mTopOffset);
  // Commands pile up until a flush, so without it the next quadLefts would count these quads
  // again.
  kScreenBatch.flush();

  // The range mode stops before the glyph that would pass the rectangle's width.
  rect.set(100, 50, widths[0] + widths[1] + 0.5f, 20);
  // The rectangle holds the first two advances with half a pixel to spare, so the third glyph is
  // cut. The range's end of 100 lies far past the list and is simply limited by it.
  font.drawText(glyphs, rect, 0xFFFFFFFF, true, 0, 100);
  EXPECT_EQ(quadLefts().size(), 2u);
  kScreenBatch.flush();
  rect.set(100, 50, 200, 20);
  // Both ends of the range are included, so 1 to 1 draws one glyph. The pen starts at the
  // rectangle's left edge and not where the skipped glyph would have left it.
  font.drawText(glyphs, rect, 0xFFFFFFFF, true, 1, 1);
  EXPECT_EQ(quadLefts(), std::vector<float>{100.5f + bearings[1]});
  kScreenBatch.flush();

  // Nothing at all for a first glyph past the end, an empty rectangle or an empty list.
  font.drawText(glyphs, rect, 0xFFFFFFFF, true, 3, 9);
  rect.set(100, 50, 0, 20);
  font.drawText(glyphs, rect, 0xFFFFFFFF, false, 0, 0);
  rect.set(100, 50, 200, 20);
  font.drawText({}, rect, 0xFFFFFFFF, false, 0, 0);
  // An invisible colour gives the texture command but no quads.
  font.drawText(glyphs, rect, 0x00FFFFFF, false, 0, 0);
  // One command in all: the three empty calls left nothing behind, and the last one added its
  // texture alone.
  EXPECT_EQ(kScreenBatch.mCommandCount, 1u);
}

TEST_F(FontTest, CaptionLettersStandAsEvenlyBeforeTAndYAsBetweenTheOthers) {
  // T and Y reach a hair back over the pen; laid out by their bitmaps' edges they stood a column apart
  // ("KARAK TER", "BAŞLA T"). The ink columns on the screen come from the quads drawText adds and the texels
  // under them.
  ASSERT_TRUE(kFontManager.init());
  for (cFontObject* font : {kFontManager.mVerdana9.get(), kFontManager.mVerdanaBold10.get()}) {
    const std::vector<uint16_t> texels = atlasTexels(*font);
    for (const wchar_t* word : {L"KARAKTER", L"BAŞLAT", L"HAZIRLAYANLAR", L"YENİ", L"ATY"}) {
      std::vector<cGlyph> glyphs;
      font->measureText(word, glyphs);
      cRect rect;
      rect.set(100, 50, 300, 20);
      font->drawText(glyphs, rect, 0xFFFFFFFF, false, 0, 0);
      // Each glyph's first and last screen column that shows ink.
      std::vector<std::pair<int, int>> ink;
      uint32_t data = 0, glyph = 0;
      for (uint32_t i = 0; i < kScreenBatch.mCommandCount; ++i) {
        if (kScreenBatch.mCommandCodes[i] == kUICommandQuad) {
          float x;
          std::memcpy(&x, &kScreenBatch.mCommandData[data], 4);
          const cGlyph& g = glyphs[glyph++];
          const uint32_t column = columnOf(g), row = rowOf(g);
          // Sentinels far outside any glyph, so the first inked column replaces both.
          int first = 1000, last = -1000;
          // Ink is a texel whose alpha, the top four bits, is not zero. The record is a texel
          // larger than the bitmap and can reach over the atlas's edge, hence the bounds test
          // before the lookup.
          for (int c = 0; c < int(g.mWidth); ++c)
            for (int r = 0; r < int(g.mHeight); ++r)
              if (column + c < 256 && row + r < 256 && texels[(row + r) * 256 + column + c] >> 12) {
                first = std::min(first, c);
                last = std::max(last, c);
              }
          // The quad's half pixel is taken off to get whole screen columns: a quad at 107.5 with
          // ink in its columns 1 to 6 covers 108 to 113.
          ink.emplace_back(int(std::lround(x - 0.5f)) + first, int(std::lround(x - 0.5f)) + last);
        }
        data += kScreenBatch.mCommandCodes[i] == kUICommandQuad ? kUIQuadWords : kUITextureWords;
      }
      kScreenBatch.flush();
      // Ink is paired with letters by position below, which holds only if each glyph gave exactly
      // one quad.
      ASSERT_EQ(ink.size(), glyphs.size()) << font->mSize;
      // The gap before a T or Y may be negative where the ink overlaps, so its maximum starts far
      // below zero. The other maximum starts at 0, so touching letters are always allowed.
      int widestOther = 0, beforeTY = -100;
      for (size_t i = 1; i < ink.size(); ++i) {
        // Counts the empty columns between two letters: ink ending at 113 and starting again at
        // 115 leaves one.
        const int gap = ink[i].first - ink[i - 1].second - 1;
        if (word[i] == L'T' || word[i] == L'Y')
          beforeTY = std::max(beforeTY, gap);
        else
          widestOther = std::max(widestOther, gap);
      }
      EXPECT_LE(beforeTY, widestOther) << "before T or Y in " << std::string(word, word + std::wcslen(word))
                                       << " at " << font->mSize << " pt";
    }
  }
}

TEST_F(FontTest, AFontThatCannotLoadIsAnEmptyPointerWithItsRedLine) {
  FT_Init_FreeType(&kFontManager.mLibrary);
  cLogCapture log;
  cFontManager::cCursor cursor;
  EXPECT_FALSE(kFontManager.loadFont(L"nothere.ttf", 10, cursor, L"A", 1));
  EXPECT_TRUE(log.contains(kLogError, "'nothere.ttf' içerisindeki yazı tipi yüklenemiyor"));

  // The fault is used up by a single texture creation; the load after it gets as far as its locks.
  d3d9DeviceFaults(mDevice)->createFailures.push_back({eD3D9Resource::kTexture, 1});
  EXPECT_FALSE(kFontManager.loadFont(L"verdana.ttf", 10, cursor, L"A", 1));
  EXPECT_TRUE(log.contains(
      kLogError, "'DejaVu Sans (Book, 10 pixel)' yazı tipi yüklenirken bir hata oluştu (hr=8876017C)"));

  // The atlas is locked twice: to clear it, then to render the glyphs.
  int locks = 0;
  // The counter rises for texture locks alone, as the name is tested first. The first lock
  // succeeds and the second fails, so the load breaks off after the atlas was already cleared.
  d3d9CallLog(mDevice)->resultHook = [&locks](const cD3DCall& call) {
    return call.name == "Texture::LockRect" && ++locks == 2 ? D3DERR_INVALIDCALL : D3D_OK;
  };
  EXPECT_FALSE(kFontManager.loadFont(L"verdana.ttf", 10, cursor, L"A", 1));
  // The hook holds a reference to the local counter, so it is removed before that goes out of
  // scope.
  d3d9CallLog(mDevice)->resultHook = nullptr;
  EXPECT_EQ(locks, 2);
  EXPECT_TRUE(log.contains(
      kLogError, "'DejaVu Sans (Book, 10 pixel)' yazı tipi yüklenirken bir hata oluştu (hr=8876086C)"));
  // None of the three failed loads may leave a font in the manager's list.
  EXPECT_TRUE(kFontManager.mFonts.empty());
}

TEST_F(FontTest, AFifoOrAFolderUnderAFontsNameIsRefusedAtOnce) {
  FT_Init_FreeType(&kFontManager.mLibrary);
  cLogCapture log;
  // Opening a FIFO for reading waits until someone opens it for writing. Nobody does here, so a
  // plain open would hang the test instead of failing it.
  ASSERT_EQ(mkfifo("base/fonts/pipe.ttf", 0600), 0);
  std::filesystem::create_directory("base/fonts/folder.ttf");
  cFontManager::cCursor cursor;
  for (const char* name : {"pipe.ttf", "folder.ttf"}) {
    EXPECT_FALSE(kFontManager.loadFont(toWide(name).c_str(), 10, cursor, L"A", 1)) << name;
    EXPECT_TRUE(log.contains(kLogError, std::string("'") + name + "' içerisindeki yazı tipi yüklenemiyor"));
  }
  // The face read through the opener's descriptor draws as before.
  EXPECT_TRUE(kFontManager.loadFont(L"verdana.ttf", 10, cursor, L"A", 1));
}

TEST_F(FontTest, ShutdownClosesTheFacesOfFontsStillHeld) {
  ASSERT_TRUE(kFontManager.init());
  // A second pointer to the font keeps the object alive after the manager has dropped its own.
  const cFontPtr held = kFontManager.mVerdana12;
  kFontManager.shutdown();
  EXPECT_TRUE(kFontManager.mFonts.empty());
  EXPECT_EQ(kFontManager.mLibrary, nullptr);
  EXPECT_EQ(held->mFace, nullptr);
  // Two records go in, so an untouched list can be told from one that was cleared or filled with
  // three glyphs.
  std::vector<cGlyph> glyphs(2);
  held->measureText(L"abc", glyphs);
  EXPECT_EQ(glyphs.size(), 2u);  // without a face nothing happens
}

}  // namespace
