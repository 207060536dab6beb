// The user-interface batch and render on the recording device: one draw per run of one texture, what adds
// nothing, the device buffer's limit and the command arrays' limit, the flush without a device buffer, the
// render order, the statistics overlay's toggle and lines, the loading screen and its animation, the cursors
// and the vertex buffer's device listeners.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "audio/sound_manager.h"
#include "core/client_state.h"
#include "core/text.h"
#include "platform/dinput/dinput.h"
#include "scene/graph/model.h"
#include "ui/windows/framed_windows.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

// Drives the global screen batch and user-interface manager and reads back, from a recorded list
// of device calls, what they asked the device to draw. The batch queues commands and vertices
// until a flush turns them into draws, so a test flushes or renders before it looks at draws(),
// and uses batchCommands() to see what is still queued. The recorded calls pile up until cleared;
// tests that compare two passes clear them in between. The batch, managers and caches are globals,
// so each test builds on the state the base fixture's SetUp leaves.
class RenderTest : public cUITest {
 protected:
  void SetUp() override {
    cUITest::SetUp();
    // Offsets and sizes add up to the vertex stride: 16 bytes of position, 4 of colour and 8 of
    // texture coordinates make 28, the stride the stream source is checked against. POSITIONT
    // marks positions already in screen space, which skip the vertex transform.
    const D3DVERTEXELEMENT9 screen[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    ASSERT_EQ(mDevice->CreateVertexDeclaration(screen, &kSceneManager.mDeclarations[kDeclScreen]), D3D_OK);
    // Drops the calls made while starting up, so that exact counts in the tests, such as one
    // CreateVertexBuffer, cover only the test's own work.
    calls().clear();
  }
  // The primitive counts of the flush's draws.
  std::vector<uint64_t> draws() {
    std::vector<uint64_t> counts;
    // DrawPrimitive takes the primitive type, the start vertex and the primitive count, so index 2
    // is the count.
    for (const cD3DCall* call : calls().find("DrawPrimitive")) counts.push_back(call->args[2]);
    return counts;
  }
  // Sets no texture itself: the quads join whatever run is current. Each is two triangles of three
  // vertices, so quads(3) adds 18 vertices and 6 triangles.
  static void quads(int count, float x = 0) {
    for (int i = 0; i < count; ++i) kScreenBatch.drawQuad(0, 0, 0.1f, 0.1f, x, 0, 4, 4, 0xFFFFFFFF);
  }
};

TEST_F(RenderTest, GlyphsOfOneAtlasDrawInOneCall) {
  const cFontPtr& font = kFontManager.mVerdana10;
  std::vector<cGlyph> glyphs;
  // Fills the glyph list that drawText then places; it has to come first, and its size gives the
  // expected triangle count below.
  font->measureText(L"Ayarlar ve kullanıcı arabirimi", glyphs);
  cRect rect;
  rect.set(0, 20, 1000, 20);
  font->drawText(glyphs, rect, 0xFFFFFFFF, false, 0, 0);
  kScreenBatch.flush();
  // Two triangles for each glyph in a single draw: the Turkish letters must come from the same
  // atlas as the rest, or the run would split.
  EXPECT_EQ(draws(), std::vector<uint64_t>{2 * glyphs.size()});
  EXPECT_EQ(kScreenBatch.lastFlushDraws(), 1u);
  EXPECT_EQ(calls().count("VertexBuffer::Lock"), calls().count("VertexBuffer::Unlock"));
  EXPECT_EQ(kScreenBatch.mCommandCount, 0u);
}

TEST_F(RenderTest, NothingInvisibleIsAddedAndTextureChangesWithoutVerticesDrawNothing) {
  // An alpha of zero is what makes these three shapes invisible; the white in the lower bytes does
  // not count.
  kScreenBatch.fillRect(0, 0, 10, 10, 0x00FFFFFF);
  kScreenBatch.fillTriangle(0, 0, 10, 10, 0x00FFFFFF);
  kScreenBatch.drawQuad(0, 0, 1, 1, 0, 0, 10, 10, 0x00FFFFFF);
  EXPECT_EQ(kScreenBatch.mCommandCount, 0u) << "not even a texture command";
  kScreenBatch.setTexture(skin());
  // Neither the skin nor this atlas gets a vertex before the next texture change, so both runs are
  // empty. Only the fill's two triangles may reach the device.
  kScreenBatch.setTexture(kFontManager.mVerdana9->mAtlas);
  kScreenBatch.fillRect(0, 0, 10, 10, 0xFF00FF00);
  kScreenBatch.flush();
  EXPECT_EQ(draws(), std::vector<uint64_t>{2});
}

TEST_F(RenderTest, EachRunOfOneTextureIsOneDrawWithItsStageState) {
  kScreenBatch.setTexture(skin());
  quads(3);
  kScreenBatch.fillRect(0, 0, 10, 10, 0xFF00FF00);
  kScreenBatch.fillTriangle(0, 0, 8, 8, 0x7F000000);
  // The fills switched the batch to no texture, so the skin has to be set again before the last
  // quad.
  kScreenBatch.setTexture(skin());
  quads(1);
  kScreenBatch.flush();
  // Three quads give 6 triangles; the rectangle's 2 and the triangle's 1 merge into one untextured
  // run of 3, although their colours differ; the last quad gives 2.
  EXPECT_EQ(draws(), (std::vector<uint64_t>{6, 3, 2}));
  const auto colourOps = calls().find("SetTextureStageState", {0, D3DTSS_COLOROP});
  // One colour operation for each of the three runs and a fourth that restores stage 0 once the
  // flush is done.
  ASSERT_EQ(colourOps.size(), 4u);
  EXPECT_EQ(colourOps[0]->args[2], D3DTOP_MODULATE);
  EXPECT_EQ(colourOps[1]->args[2], D3DTOP_DISABLE) << "untextured runs draw the vertex colour";
  EXPECT_EQ(colourOps[3]->args[2], D3DTOP_MODULATE) << "and stage 0 modulates again after the flush";
  // The flush's states.
  EXPECT_EQ(calls().count("SetVertexDeclaration", {d3dArg(kSceneManager.mDeclarations[kDeclScreen])}), 1u);
  EXPECT_EQ(calls().count("SetStreamSource", {0, d3dArg(kScreenBatch.mVertexBuffer.mBuffer), 0, 28}), 1u);
  // The flags are Lock's fourth argument. Discarding on the first lock lets the driver hand out
  // fresh memory instead of waiting for draws that still read the old contents.
  EXPECT_EQ(calls().find("VertexBuffer::Lock").front()->args[3], D3DLOCK_DISCARD);
  EXPECT_EQ(calls().count("SetRenderState", {D3DRS_ZENABLE, 0}), 1u);
  EXPECT_EQ(calls().find("SetRenderState", {D3DRS_ZENABLE}).back()->args[1], 1u)
      << "z is on again afterwards";
  EXPECT_EQ(calls().count("SetRenderState", {D3DRS_SHADEMODE, D3DSHADE_FLAT}), 1u);
  EXPECT_EQ(calls().count("SetSamplerState", {0, D3DSAMP_MINFILTER, D3DTEXF_POINT}), 1u);
}

TEST_F(RenderTest, ARunLongerThanTheDeviceBufferIsDrawnInWholeTriangles) {
  kScreenBatch.setTexture(skin());
  quads(11000);  // 66000 vertices
  kScreenBatch.flush();
  const std::vector<uint64_t> counts = draws();
  ASSERT_EQ(counts.size(), 2u);
  // Both pieces together must still hold 11000 quads times 2 triangles. A cut at a vertex count
  // not divisible by three would lose a triangle here, since a draw counts whole primitives.
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), uint64_t{0}), 22000u);
  for (uint64_t triangles : counts) EXPECT_LE(triangles * 3, cScreenBatch::kBufferVertices);
}

TEST_F(RenderTest, AFullCommandListIsFlushedAndTheTextureCarriesOn) {
  kScreenBatch.setTexture(skin());
  quads(25000);  // more commands than the list holds
  EXPECT_FALSE(draws().empty()) << "flushed on the way";
  EXPECT_LT(kScreenBatch.mCommandCount, cScreenBatch::kMaxCommandCodes);
  // What was queued after the last flush on the way. It must open with the skin's texture command,
  // because a flush empties the list and the remaining quads would otherwise have no texture to
  // draw with.
  const std::vector<cBatchCommand> rest = batchCommands();
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(rest[0].code, kUICommandTexture);
  EXPECT_EQ(rest[0].texture, skin().getTexture());
  kScreenBatch.flush();
  const std::vector<uint64_t> counts = draws();
  // The calls were not cleared, so the sum spans the flushes on the way and the final one: 25000
  // quads times 2.
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), uint64_t{0}), 50000u);
  // Fills take two codes each (their texture command and their quad), so the list can end mid-command.
  calls().clear();
  // 15000 fills need 30000 codes, which again overflows the list. The total of 30000 triangles
  // shows that no fill is lost or drawn twice where the list fills up.
  for (int i = 0; i < 15000; ++i) kScreenBatch.fillRect(0, 0, 2, 2, 0xFF00FF00);
  kScreenBatch.flush();
  const std::vector<uint64_t> fills = draws();
  EXPECT_EQ(std::accumulate(fills.begin(), fills.end(), uint64_t{0}), 30000u);
}

TEST_F(RenderTest, WithoutTheDeviceBufferTheFlushOnlyEmptiesTheBatch) {
  // Leaves the batch usable but with nowhere to copy vertices: commands can still be queued, and
  // the flush must discard them without locking or drawing.
  kScreenBatch.releaseBuffer();
  EXPECT_EQ(kScreenBatch.mVertexBuffer.mBuffer, nullptr);
  kScreenBatch.fillRect(0, 0, 10, 10, 0xFFFFFFFF);
  kScreenBatch.flush();
  EXPECT_EQ(kScreenBatch.mCommandCount, 0u);
  EXPECT_EQ(calls().count("VertexBuffer::Lock"), 0u);
  EXPECT_TRUE(draws().empty());
  kScreenBatch.createBuffer();
  ASSERT_NE(kScreenBatch.mVertexBuffer.mBuffer, nullptr);
  // Evicting managed resources frees video memory for the new buffer.
  EXPECT_EQ(calls().count("EvictManagedResources"), 1u);
  kScreenBatch.createBuffer();
  EXPECT_EQ(calls().count("CreateVertexBuffer"), 1u) << "a buffer that exists is kept";
  kScreenBatch.fillRect(0, 0, 10, 10, 0xFFFFFFFF);
  kScreenBatch.flush();
  EXPECT_EQ(draws().size(), 1u);
}

// Windows in list order (the dragged one last), then the tooltip; F5 hides the windows. Each window has a
// picture of its own, so the order shows in the textures the draws take.
TEST_F(RenderTest, TheRenderDrawsTheWindowsThenTheTooltipThenTheDraggedWindow) {
  parkWindows();  // the standard ones are drawn like any other; leave them out here
  std::vector<IDirect3DBaseTexture9*> pictures;
  auto pictured = [&](float x) {
    cWindow* window = topWindow(x, 0, 10, 10);
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(mDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    cTextureRef picture;
    picture.createFromTexture(texture, 4, 4, D3DFMT_A8R8G8B8);
    window->setTexture(picture);
    // Indices follow creation order: 0 is the first window, 1 the dragged one, 2 the last.
    pictures.push_back(texture);
    return window;
  };
  cWindow* first = pictured(0);
  cWindow* dragged = pictured(20);
  cWindow* last = pictured(40);
  // The dragged window sits in the middle of the list, so drawing it last cannot come from list
  // order.
  kUIManager.mDragWindow = dragged;
  kUIManager.beginTooltip(last);
  // Gives the tooltip's background a texture that can be recognised; its line of text then shows
  // up as the 9-point atlas.
  kUIManager.mTooltipWindow->setTexture(skin());
  kUIManager.addTooltipLine(L"ipucu", 0xFFFFFFFF, nullptr);
  auto drawnTextures = [&] {
    std::vector<IDirect3DBaseTexture9*> textures;
    // Stage 0 only, and null textures are skipped, since untextured runs clear the stage and say
    // nothing about window order.
    for (const cD3DCall* call : calls().find("SetTexture", {0}))
      if (call->args[1]) textures.push_back(reinterpret_cast<IDirect3DBaseTexture9*>(call->args[1]));
    calls().clear();
    kRenderStateCache.setTexture(0, nullptr);  // the next render sets every texture again
    return textures;
  };
  kUIManager.render();
  EXPECT_EQ(drawnTextures(),
            (std::vector<IDirect3DBaseTexture9*>{pictures[0], pictures[2], skin().getTexture(),
                                                 kFontManager.mVerdana9->mAtlas.getTexture(), pictures[1]}));
  // Hides the two ordinary windows only: the tooltip and the dragged window are still expected, in
  // the same order.
  sceneGame().debugSwitch(eDebugSwitch::kF5) = 1;
  kUIManager.render();
  EXPECT_EQ(drawnTextures(),
            (std::vector<IDirect3DBaseTexture9*>{skin().getTexture(),
                                                 kFontManager.mVerdana9->mAtlas.getTexture(), pictures[1]}));
  (void)first;
}

TEST_F(RenderTest, F10ReleasedTogglesTheStatisticsOverlay) {
  // Writes both key states directly and then runs only the interface's update, so no device read
  // overwrites them. The toggle needs the key down before and up now; 0x80 is DirectInput's
  // pressed bit.
  auto setF10 = [](bool previous, bool now) {
    kInputManager.mPrevKeys[DIK_F10] = previous ? 0x80 : 0;
    kInputManager.mKeys[DIK_F10] = now ? 0x80 : 0;
    kUIManager.update();
  };
  parkWindows();
  sceneGame().debugSwitch(eDebugSwitch::kF5) = 1;  // no windows: only the overlay is drawn
  setF10(true, false);
  ASSERT_EQ(kUIManager.mShowStatistics, 1);
  setF10(false, true);
  setF10(true, true);
  EXPECT_EQ(kUIManager.mShowStatistics, 1) << "pressing and holding do not toggle";
  calls().clear();
  kUIManager.render();
  EXPECT_EQ(draws().size(), 1u) << "the ten lines are one run of the 9-point font";
  setF10(true, false);
  EXPECT_EQ(kUIManager.mShowStatistics, 0);
  calls().clear();
  kUIManager.render();
  EXPECT_TRUE(draws().empty());
}

// The overlay's ten lines, green in the 9-point font, each in a box 4 pixels wider and higher than its text
// whose left is the screen width less the text width less 4, at its own top (h: the line's height). Drawn
// as the batch would hold those texts at those places.
TEST_F(RenderTest, TheStatisticsOverlayShowsItsTenLinesRightAlignedAtTheirTops) {
  kTimer.mFps = 57;
  gamePrefs().mLevelDetailDistance = 0.5f;
  gamePrefs().mDetailDistance = 0.25f;
  kSceneManager.mTimeOfDay = 749.4f;
  kClientState.mParticleMods[1] = 0.5f;
  kClientState.mParticleMods[2] = 2.0f;
  // Gives "2 - 1 / 5": models 1 and 2 are the visible ones of the opaque table, model 3 that of
  // the transparent table, and all five are roots. Models 0 and 4 stay out of the visible counts.
  cModel models[5];
  models[1].mVisible = models[2].mVisible = models[3].mVisible = 1;
  kSceneManager.mOpaqueTable = {&models[0], &models[1], &models[2]};
  kSceneManager.mTransparentTable = {&models[3], &models[4]};
  for (cModel& model : models) kSceneManager.mRoots.insert(&model);
  const auto number = [](uint32_t n) { return std::to_string(n); };
  // Texture and sound figures are asked from their managers, since what the fixture loaded decides
  // them; the others follow from the values set above.
  const std::string lines[10] = {
      "FPS: 57",
      "#Textures: " + number(kTextureManager.getResidentTextureCount()) + " / " +
          number(kTextureManager.getSharedTextureCount()) + " / " + number(kTextureManager.getTextureCount()),
      "#Particles: 0 / 0",
      "#PSystems: 0 / 0",
      "#Effects: 0 / 0",
      "#Models: 2 - 1 / 5",
      "Dist: 50 percent - 42.5",
      kSoundManager.getStatistics(),
      "FTime: 749",
      "ParticleMods: 1.00 - 0.50 - 2.00",
  };
  // Each pair is a number of text heights and a number of pixels to add. With a height of 12, {8,
  // 48} puts the box at 8 * 12 + 48 = 144. The jumps from 6 to 8 and from 9 to 11 leave gaps
  // between groups.
  const float tops[10][2] = {{1, 40}, {2, 44}, {3, 48}, {4, 48},  {5, 48},
                             {6, 48}, {8, 48}, {9, 52}, {11, 60}, {12, 68}};
  // Empties the batch so that the commands read next are the overlay's alone; the flush after
  // reading them does the same for the expected text.
  kScreenBatch.flush();
  kUIManager.renderStatistics();
  const std::vector<cBatchCommand> drawn = batchCommands();
  kScreenBatch.flush();
  const cFontPtr& font = kFontManager.mVerdana9;
  std::vector<cGlyph> glyphs;
  for (int i = 0; i < 10; ++i) {
    font->measureText(toWide(lines[i]), glyphs);
    const float width = font->getTextWidth(), height = font->getTextHeight();
    cRect rect;
    // A text 100 pixels wide gets its left at 920 and a box of 104, so the box ends exactly at the
    // screen's right edge, 1024.
    rect.set(1024 - width - 4, tops[i][0] * height + tops[i][1], width + 4, height + 4);
    font->drawText(glyphs, rect, 0xFF00FF00, false, 0, 0);
  }
  const std::vector<cBatchCommand> expected = batchCommands();
  kScreenBatch.flush();
  // The tables and roots point at models on this test's stack, so they must be emptied before it
  // returns.
  kSceneManager.mRoots.clear();
  kSceneManager.mOpaqueTable.clear();
  kSceneManager.mTransparentTable.clear();
  // Fatal on a mismatch, because the loop indexes both lists by the same number.
  ASSERT_EQ(drawn.size(), expected.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn[i].code, expected[i].code);
    EXPECT_EQ(drawn[i].texture, expected[i].texture);
    ASSERT_EQ(drawn[i].vertices.size(), expected[i].vertices.size());
    for (size_t v = 0; v < drawn[i].vertices.size(); ++v) {
      EXPECT_EQ(drawn[i].vertices[v].mX, expected[i].vertices[v].mX);
      EXPECT_EQ(drawn[i].vertices[v].mY, expected[i].vertices[v].mY);
      EXPECT_EQ(drawn[i].vertices[v].mU, expected[i].vertices[v].mU);
      EXPECT_EQ(drawn[i].vertices[v].mColour, expected[i].vertices[v].mColour);
    }
  }
}

TEST_F(RenderTest, TheLoadingScreenShowsItsWindowsOnTopAndItsBarFillsFromTheLeft) {
  kUIManager.showLoadingScreen(true);
  const std::vector<cWindow*> expected = {kUIManager.mLoadingBackdrop, kUIManager.mLoadingLogo,
                                          kUIManager.mLoadingBarFrame, kUIManager.mLoadingBar,
                                          kUIManager.mLoadingLabel,    kUIManager.mLoadingAnimation};
  // Windows are drawn in list order, so the last six entries are the ones on top, the backdrop
  // lowest among them.
  const std::vector<cWindow*> top(kUIManager.mWindows.end() - 6, kUIManager.mWindows.end());
  EXPECT_EQ(top, expected);
  for (cWindow* window : expected) EXPECT_TRUE(window->mVisible);
  struct cProgress {
    float from, to, value, width;
  };
  // The value is an amount done, not a position in the range: 10 in 10 to 20 is 10 / 10, a full
  // 274 pixels. Half gives 137, an empty range gives 0 instead of a division by zero, and 25 or -5
  // in 0 to 10 is held to full or empty.
  for (const cProgress& p :
       {cProgress{0, 100, 50, 137}, cProgress{3, 3, 1, 0}, cProgress{0, 10, 10, 274},
        cProgress{10, 20, 10, 274}, cProgress{0, 10, 25, 274}, cProgress{0, 10, -5, 0}}) {
    kUIManager.setLoadingProgress(p.from, p.to, p.value);
    const cWindow& bar = *kUIManager.mLoadingBar;
    EXPECT_FLOAT_EQ(bar.width(), p.width) << p.from << " " << p.to << " " << p.value;
    EXPECT_EQ(bar.mRect.x, (1024 - 274) / 2.0f);
    EXPECT_EQ(bar.mRect.y, 768 - 79.0f);
    // The right texture edge moves with the width, so the picture is uncovered, not squeezed: at
    // 137 pixels it is 142 / 1024.5.
    EXPECT_FLOAT_EQ(bar.mTexCoords[cWindow::kTopRight], (5 + p.width) / 1024.5f) << "the picture is revealed";
  }
  kUIManager.showLoadingScreen(false);
  for (cWindow* window : expected) EXPECT_FALSE(window->mVisible);
}

TEST_F(RenderTest, TheLoadingAnimationRunsThroughItsFortyPicturesAndStartsAgain) {
  const std::vector<uint8_t> frame =
      imagewriters::encodeDds(imagewriters::cRgbaImage(4, 4), imagewriters::DdsFormat::A8R8G8B8);
  // 535 to 574 inclusive is forty files. They share one image, so the test tells them apart by
  // texture name.
  for (int i = 535; i <= 574; ++i)
    mDir.write("base/ui/load_anim/gobi0" + std::to_string(i) + ".dds",
               std::string(frame.begin(), frame.end()));
  std::vector<std::wstring> shown;
  // One step more than there are pictures: each call advances before the name is read, so step 0
  // shows the first and step 40 is back at it.
  for (int step = 0; step < 41; ++step) {
    kUIManager.advanceLoadingAnimation();
    shown.push_back(kUIManager.mLoadingAnimation->mTexture.getName());
  }
  EXPECT_EQ(shown[0], L"ui\\load_anim\\gobi0535.dds");
  EXPECT_EQ(shown[39], L"ui\\load_anim\\gobi0574.dds");
  EXPECT_EQ(shown[40], L"ui\\load_anim\\gobi0535.dds");
  // It also lets new windows join.
  auto* window = new cWindow;
  // An added window waits outside the drawing list until a merge, which the next animation step
  // performs.
  kUIManager.addWindow(window);
  kUIManager.advanceLoadingAnimation();
  EXPECT_EQ(kUIManager.mWindows.back(), window);
}

TEST_F(RenderTest, TheCursorsAreLoadedOnceAndSentOnlyWhenTheyChange) {
  EXPECT_EQ(kUIManager.mCurrentCursor, kUIManager.mCursorPoint);
  for (IDirect3DSurface9* cursor :
       {kUIManager.mCursorAttack, kUIManager.mCursorPoint, kUIManager.mCursorInteract, kUIManager.mCursorGrab,
        kUIManager.mCursorTalk, kUIManager.mCursorFriend, kUIManager.mCursorUseable})
    ASSERT_NE(cursor, nullptr);
  // The pointer is already current after the start, so this must not reach the device.
  kUIManager.setCursor(kUIManager.mCursorPoint);
  EXPECT_EQ(calls().count("SetCursorProperties"), 0u);
  kUIManager.setCursor(kUIManager.mCursorAttack);
  // The first two arguments are the hot spot, the picture's top left corner.
  EXPECT_EQ(calls().count("SetCursorProperties", {0, 0, d3dArg(kUIManager.mCursorAttack)}), 1u);
  cD3D9CursorState state;
  ASSERT_TRUE(d3d9CursorState(mDevice, state));
  EXPECT_EQ(state.width, 32u);
  EXPECT_EQ(state.pixels[0], 0xFF00FF00u) << "the attack cursor's own picture";
}

TEST_F(RenderTest, AMissingCursorFailsTheStartButTheOtherStepsStillRun) {
  // Undoes the fixture's start, so that the init below has to load the cursors again with one
  // picture deleted.
  kUIManager.reset();
  std::filesystem::remove(mDir.path() / "base/ui/cursor_talk.dds");
  EXPECT_FALSE(kUIManager.init());
  EXPECT_EQ(kUIManager.mCursorTalk, nullptr);
  EXPECT_NE(kUIManager.mCursorPoint, nullptr);
  EXPECT_NE(kUIManager.mLogWindow, nullptr);
  EXPECT_NE(kScreenBatch.mVertexBuffer.mBuffer, nullptr);
}

}  // namespace
