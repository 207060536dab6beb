// The minimap (its texture window, view cone, coordinates and dots) and the editor (the camera path file, its
// keys, the field of view and the click logger).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/modules/minimap_window.h"
#include "game/modules/module_editor.h"
#include "game/modules/module_startup.h"
#include "graphics/screen_batch.h"
#include "tests/game/gameloop_fixture.h"
#include "tests/ui/scripted_mouse.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Keyboard scan codes as the game's key table takes them. Home, End and Up are extended keys, so
// they carry 0x80 on top of their base code: 0x47 | 0x80 is 0xC7 for Home.
enum : int {
  kKeyF5 = 0x3F,
  kKeyF6 = 0x40,
  kKeyF7 = 0x41,
  kKeyF8 = 0x42,
  kKeyHome = 0xC7,
  kKeyEnd = 0xCF,
  kKeyZ = 0x2C,
  kKeyUp = 0xC8,
  kKeyLeftShift = 0x2A,
  kKeyLeftCtrl = 0x1D,
  kKeySpace = 0x39,
};

using MiniMapTest = cGameLoopTest;

// The untextured quads of the batch: their top-left corner and colour.
struct cQuad {
  float x, y;
  uint32_t colour;
};
// Walks the command list and the data words side by side. The data holds no lengths, so `at` has
// to move on by the size that belongs to each command's code; one wrong step would misread all the
// quads after it.
std::vector<cQuad> batchQuads() {
  std::vector<cQuad> quads;
  uint32_t at = 0;
  for (uint32_t i = 0; i < kScreenBatch.mCommandCount; ++i) {
    const int32_t code = kScreenBatch.mCommandCodes[i];
    if (code == kUICommandQuad) {
      float x = 1e9f, y = 1e9f;
      for (uint32_t v = 0; v < 6; ++v) {
        // The batch keeps vertices as raw 32-bit words, x and y first, so the floats are got back
        // bit for bit. The minimum over the six vertices gives the top-left corner whatever order
        // they were written in.
        x = std::min(x, std::bit_cast<float>(kScreenBatch.mCommandData[at + v * kUIVertexWords]));
        y = std::min(y, std::bit_cast<float>(kScreenBatch.mCommandData[at + v * kUIVertexWords + 1]));
      }
      // Word 4 is the first vertex's colour and stands for the whole quad.
      quads.push_back({x, y, kScreenBatch.mCommandData[at + 4]});
      at += kUIQuadWords;
    } else {
      // Whatever is neither a quad nor a triangle is stepped over as a textured command; a further
      // kind of command with another size would need its own case here.
      at += code == kUICommandTriangle ? kUITriangleWords : kUITextureWords;
    }
  }
  return quads;
}

// The quads that are neither the white pictures, the view cone nor black text.
size_t dotCount(const std::vector<cQuad>& quads) {
  size_t n = 0;
  // The player's own mark is plain white, so it drops out together with the pictures.
  for (const cQuad& q : quads)
    n += q.colour != 0xFFFFFFFFu && q.colour != 0xAFFFFFFFu && q.colour != 0xFF000000u;
  return n;
}

TEST_F(MiniMapTest, ThePictureScrollsWithThePlayerAndTheConeTurnsWithItsHeading) {
  // A map pixel is 1.5 units and both axes run backwards from 1024: x 300 gives 1024 - 200 = 824
  // and z -150 gives 1024 + 100 = 1124. The window reaches 256 pixels to either side, so u runs
  // from 568 to 1080 of 2048.
  const struct {
    float x, z;
    float window[4];
    const wchar_t* text;
  } kCases[] = {
      {0, 0, {768.0f / 2048, 768.0f / 2048, 1280.0f / 2048, 1280.0f / 2048}, L"(1024, 1024)"},
      {300, -150, {568.0f / 2048, 868.0f / 2048, 1080.0f / 2048, 1380.0f / 2048}, L"(824, 1124)"},
  };
  for (const auto& c : kCases) {
    mPlayer->mPosition = {c.x, 0, c.z, 1};
    // No frame is drawn here: the texture window and the coordinates text must be up to date once
    // this call returns.
    kSceneManager.mCamera.prepareToRender();
    const float* uv = kModuleGameLoop.mMiniMap->mTexCoords;
    EXPECT_NEAR(uv[cWindow::kTopLeft], c.window[0], 1e-6f);
    EXPECT_NEAR(uv[cWindow::kTopLeft + 1], c.window[1], 1e-6f);
    EXPECT_NEAR(uv[cWindow::kBottomRight], c.window[2], 1e-6f);
    EXPECT_NEAR(uv[cWindow::kBottomRight + 1], c.window[3], 1e-6f);
    EXPECT_EQ(kModuleGameLoop.mCoordinatesText->mText, c.text);
  }
  // Facing -90 degrees the cone shows its picture upright; a quarter turn on, its corners move round by one.
  float corners[8];
  miniMapConeCorners(-kPi / 2, corners);
  // The u, v pairs go top left, top right, bottom left, bottom right.
  const float upright[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(corners[i], upright[i], 1e-5f) << i;
  miniMapConeCorners(0, corners);
  // Each corner now holds the pair its clockwise neighbour had: the top left has taken (1, 0) from
  // the top right.
  const float turned[8] = {1, 0, 1, 1, 0, 0, 0, 1};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(corners[i], turned[i], 1e-5f) << i;
}

TEST_F(MiniMapTest, DotsStandFiveUnitsAPixelFromThePlayersMarkInTheirRelationsColour) {
  cEntity* east = addPickable(100, 0, 0);             // friendly
  cEntity* hostile = addPickable(0, 50, 0x8000 | 1);  // hostile, flag bit 0
  addPickable(600, 0, 0x8000);                        // 120 pixels off: beyond the frame
  addEntity(-20, 0, 0, 0x8000);                       // not clickable
  // Both counters go back together, because batchQuads() reads the data from word 0 and pairs it
  // with the commands from the first one on.
  kScreenBatch.mCommandCount = kScreenBatch.mDataCount = 0;
  cWindow* frame = kModuleGameLoop.mMiniMapFrame;
  frame->render(0, 0);
  const float centreX = frame->mRect.x + 98, centreY = frame->mRect.y + 102;
  const std::vector<cQuad> quads = batchQuads();
  // The pointer returned points into `quads`, which must stay unchanged while it is used; null
  // means no quad has its corner there.
  auto at = [&](float x, float y) -> const cQuad* {
    for (const cQuad& q : quads)
      if (std::fabs(q.x - x) < 0.01f && std::fabs(q.y - y) < 0.01f) return &q;
    return nullptr;
  };
  // 100 units at five a pixel are 20 pixels, and they go to the left because x grows leftwards on
  // the map. A dot's corner lies half a pixel up and left of the mark's, hence 2.5 and 8.5 against
  // 3 and 9.
  const cQuad* eastDot = at(centreX + 2.5f - 20, centreY + 8.5f);
  ASSERT_NE(eastDot, nullptr) << "20 pixels left of the centre column";
  EXPECT_EQ(eastDot->colour, 0xFF00FF00u);
  // 50 units of z are 10 pixels, upwards on the screen.
  const cQuad* hostileDot = at(centreX + 2.5f, centreY + 8.5f - 10);
  ASSERT_NE(hostileDot, nullptr);
  EXPECT_EQ(hostileDot->colour, 0xFFFF0099u);
  const cQuad* mark = at(centreX + 3, centreY + 9);
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->colour, 0xFFFFFFFFu);
  EXPECT_EQ(dotCount(quads), 2u) << "the far and the unclickable entity have none";

  const struct {
    int32_t flags;
    uint32_t colour;
  } kColours[] = {
      {0, 0xFF00FF00}, {1, 0xFF007700}, {0x8000, 0xFFFF0000}, {0x8001, 0xFFFF0099}, {0x10000, 0xFFFFFF00}};
  for (const auto& c : kColours) {
    // Bit 0x80 stays set in all the cases, so the colours differ through the listed bits alone.
    east->mFlags = c.flags | 0x80;
    EXPECT_EQ(miniMapDotColour(*east), c.colour) << std::hex << c.flags;
  }
  // This entity has flags that would give 0xFFFF0099, so the check shows that being the target
  // comes before the flags.
  kGame.setTarget(hostile);
  EXPECT_EQ(miniMapDotColour(*hostile), 0xFF00FFFFu) << "the target is cyan whatever it is";

  // Without a player: the picture and the mark alone.
  kGame.mPlayer = nullptr;
  kScreenBatch.mCommandCount = kScreenBatch.mDataCount = 0;
  frame->render(0, 0);
  EXPECT_EQ(dotCount(batchQuads()), 0u);
  kGame.mPlayer = mPlayer;
}

// ---- the editor

class EditorTest : public cGameLoopTest {
 protected:
  void SetUp() override {
    cGameLoopTest::SetUp();
    // Written for the sake of its folder: the camera path and the zone files are looked for under
    // base/.
    mDir.write("base/.keep", "");
    mPath = cModuleEditor::cameraPathFile();
    kGame.switchGameModule("editor");
  }
  // One editor frame with exactly these keys held. Calling it again with the same keys means they
  // are still down, not pressed anew.
  void step(std::initializer_list<int> held) {
    keys(held);
    kModuleEditor.update(kTimer.mNow);
  }
  // A missing file counts as 0 bytes; the error_code overload keeps file_size from throwing.
  uint64_t fileSize() const {
    std::error_code error;
    const auto size = std::filesystem::file_size(mPath, error);
    return error ? 0 : size;
  }
  std::string mPath;
};

TEST_F(EditorTest, ThePathRecordsOnePosePerFrameAndPlaysThemBackInTurn) {
  EXPECT_EQ(kSceneManager.mCamera.mFreeCamera, 1) << "the follow camera lets go";
  cCamera& camera = kSceneManager.mCamera;
  for (int i = 0; i < 10; ++i) {
    camera.mCameraPosition = {static_cast<float>(i), 2, 3};
    step({kKeyF5});
  }
  // A pose is seven floats, 28 bytes, and F5 held over ten frames records ten of them.
  EXPECT_EQ(fileSize(), 280u);
  // Both keys fall in one frame, so the emptying has to come before the recording; the other way
  // round would leave 0 bytes.
  step({kKeyF7, kKeyF5});
  EXPECT_EQ(fileSize(), 28u) << "emptied, then one pose";

  // Round trip: what is written is what is read.
  std::filesystem::remove(mPath);
  const cCameraPose poses[] = {{1, 2, 3, 0, 0, 0, 1}, {4, 5, 6, 0.5f, 0.5f, 0.5f, 0.5f}};
  for (const cCameraPose& pose : poses) ASSERT_TRUE(appendCameraPose(mPath, pose));
  // A byte position that a successful read moves on by one record: 0, 28, then 56, where the file
  // ends.
  long at = 0;
  cCameraPose read;
  for (const cCameraPose& pose : poses) {
    ASSERT_TRUE(readCameraPose(mPath, at, read));
    EXPECT_EQ(read, pose);
  }
  EXPECT_FALSE(readCameraPose(mPath, at, read));
  // A part of a record at the end reads as the end.
  mDir.write("base/camera.path", mDir.read("base/camera.path") + std::string(10, '\0'));
  at = 28;
  EXPECT_TRUE(readCameraPose(mPath, at, read));
  EXPECT_FALSE(readCameraPose(mPath, at, read));

  // F6 plays the records in turn and starts again after the last; F8 goes back to the first.
  kModuleEditor.mCameraPathReadPos = 0;
  step({kKeyF6});
  EXPECT_EQ(camera.mCameraPosition.x, 1.0f);
  step({kKeyF6});
  EXPECT_EQ(camera.mCameraPosition.x, 4.0f);
  EXPECT_EQ(camera.mOrientation.w, 0.5f);
  // Two whole records and a 10-byte tail are in the file, so the third read fails. That frame
  // leaves the camera alone and sets the position back to the start for the next one.
  step({kKeyF6});
  EXPECT_EQ(camera.mCameraPosition.x, 4.0f) << "the end: nothing applied";
  step({kKeyF6});
  EXPECT_EQ(camera.mCameraPosition.x, 1.0f) << "from the first again";
  step({kKeyF8});
  EXPECT_EQ(kModuleEditor.mCameraPathReadPos, 0);

  // A missing file plays nothing.
  std::filesystem::remove(mPath);
  camera.mCameraPosition = {7, 7, 7};
  step({kKeyF6});
  EXPECT_EQ(camera.mCameraPosition.x, 7.0f);

  kGame.switchGameModule("gameloop");
  EXPECT_EQ(camera.mFreeCamera, 0);
}

// One record, byte for byte: position x, y, z then orientation x, y, z, w, each a little-endian float.
TEST_F(EditorTest, ARecordIsTheCamerasSevenFloatsLittleEndian) {
  // The length is given because the record is full of zero bytes; without it the string would end
  // before its first byte. As an example, 1.5 is 0x3FC00000, stored lowest byte first as 00 00 C0
  // 3F.
  const std::string record(
      "\x00\x00\xC0\x3F"   // x 1.5
      "\x00\x00\x00\xC0"   // y -2
      "\x00\x00\x7A\x44"   // z 1000
      "\xCD\xCC\xCC\x3D"   // qx 0.1
      "\x33\x33\x33\x3F"   // qy 0.7
      "\x00\x00\x00\x3F"   // qz 0.5
      "\x00\x00\x00\xBF",  // qw -0.5
      28);
  cCamera& camera = kSceneManager.mCamera;
  camera.mCameraPosition = {1.5f, -2.0f, 1000.0f};
  camera.mOrientation = cQuaternion(0.1f, 0.7f, 0.5f, -0.5f);
  step({kKeyF5});
  EXPECT_EQ(mDir.read("base/camera.path"), record);

  // The same bytes written by hand play back as that pose.
  mDir.write("base/camera.path", record);
  // Camera and read position are reset so that the values checked below can come from the file
  // alone.
  camera.mCameraPosition = {0, 0, 0};
  camera.mOrientation = cQuaternion(0, 0, 0, 1);
  kModuleEditor.mCameraPathReadPos = 0;
  step({kKeyF6});
  // Exact comparison holds even for 0.1 and 0.7, since the floats pass through the file with their
  // bits unchanged.
  EXPECT_EQ(camera.mCameraPosition.x, 1.5f);
  EXPECT_EQ(camera.mCameraPosition.y, -2.0f);
  EXPECT_EQ(camera.mCameraPosition.z, 1000.0f);
  EXPECT_EQ(camera.mOrientation.x, 0.1f);
  EXPECT_EQ(camera.mOrientation.y, 0.7f);
  EXPECT_EQ(camera.mOrientation.z, 0.5f);
  EXPECT_EQ(camera.mOrientation.w, -0.5f);
}

TEST_F(EditorTest, TheFieldOfViewAndTheFlyingSpeedFollowTheirKeys) {
  cCamera& camera = kSceneManager.mCamera;
  const float fov = camera.mViewport.mFov;
  step({kKeyHome});
  EXPECT_FLOAT_EQ(camera.mViewport.mFov, fov + 0.5f);
  // Z doubles the step: 0.5 from the frame before plus 1.0 makes 1.5. End then takes 0.5 off
  // again.
  step({kKeyHome, kKeyZ});
  EXPECT_FLOAT_EQ(camera.mViewport.mFov, fov + 1.5f);
  step({kKeyEnd});
  EXPECT_FLOAT_EQ(camera.mViewport.mFov, fov + 1.0f);
  EXPECT_TRUE(mLog.has("FOV: "));

  const struct {
    std::initializer_list<int> held;
    float speed;
  } kSpeeds[] = {{{kKeyUp}, 0.1f},
                 {{kKeyUp, kKeySpace}, 0.5f},
                 {{kKeyUp, kKeyLeftCtrl, kKeySpace}, 1.6f},
                 {{kKeyUp, kKeyLeftShift, kKeyLeftCtrl}, 5.6f}};
  for (const auto& c : kSpeeds) {
    // Starting at the origin and facing along x, the camera's x after one frame is the distance
    // flown in it.
    camera.mCameraPosition = {0, 0, 0};
    camera.mForward = {1, 0, 0};
    step(c.held);
    EXPECT_NEAR(camera.mCameraPosition.x, c.speed, 1e-6f);
  }
}

TEST_F(EditorTest, AClickLogsTheGroundPointUnlessItIsOverAWindow) {
  // Entering the editor set the camera free; it is put back to following, and its view worked out,
  // before a screen point is turned into a ground point.
  kSceneManager.mCamera.mFreeCamera = 0;
  kSceneManager.mCamera.prepareToRender();
  kUIManager.mMouseX = 512;
  kUIManager.mMouseY = 384;
  cWindow window;
  kUIManager.mHoverWindow = &window;
  kUIManager.mLeftButton = 1;
  step({});
  EXPECT_FALSE(mLog.has("Clicked At"));
  // A frame with the button up, so that the next press counts as a new one.
  kUIManager.mLeftButton = 0;
  step({});
  kUIManager.mHoverWindow = nullptr;
  kUIManager.mLeftButton = 1;
  step({});
  step({});
  EXPECT_TRUE(mLog.has("Clicked At: (1"));
  size_t clicks = 0;
  for (const std::string& line : mLog.texts()) clicks += line.find("Clicked At") != std::string::npos;
  EXPECT_EQ(clicks, 1u) << "a held button logs once";
}

}  // namespace

namespace {

// The walk-grid tool over the fixture's 400 x 400 ground: the cells over it become walkable at its height,
// the others blocked, and both files of the current zone are written.
TEST_F(EditorTest, WalksetRebuildsTheGridsFromTheWalkMeshAndWritesThem) {
  // The zone picks the names of the files written, and must match the 0 given to
  // getZoneFileNumber() below.
  kGame.mCurrentZone = 0;
  cWindow* bar = kModuleStartup.mDeveloperBar;
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(kModuleEditor.mWalksetButton, nullptr);
  EXPECT_TRUE(bar->hasChild(kModuleEditor.mWalksetButton));
  // The button sits on this bar, which has to be visible for the scripted click to reach it.
  bar->show(true, false);
  cScriptedMouse mouse;
  const cRect button = kModuleEditor.mWalksetButton->getScreenRect();
  mouse.click((button.x + button.right) / 2, (button.y + button.bottom) / 2);
  EXPECT_TRUE(mLog.has("harita işlendi, süre:"));
  EXPECT_TRUE(kModuleEditor.mWalksetButton->mVisible);
  const cZoneMap& map = *kSceneManager.mZoneMap;
  size_t walkable = 0;
  // At 1.5 units a cell, 400 units are 266.67 cells; the bounds leave room for how the cells on
  // the border fall.
  for (uint8_t cell : map.mMask) walkable += cell == cZoneMap::kWalkable;
  // 400 units are 266 or 267 cells a side.
  EXPECT_GE(walkable, 265u * 265u);
  EXPECT_LE(walkable, 268u * 268u);
  EXPECT_EQ(map.mMask[cZoneMap::kOriginCell], cZoneMap::kWalkable);
  // The grid's first cell lies far outside the ground and so stays blocked.
  EXPECT_EQ(map.mMask[0], 0);
  const int number = kGame.getZoneFileNumber(0);
  char name[32];
  // %.2d pads the number to two digits, so 5 would give zone05.bin.
  std::snprintf(name, sizeof name, "base/zone%.2d.bin", number);
  // One byte a cell here and one float a cell in the height file, with no header in either.
  EXPECT_EQ(mDir.read(name).size(), cZoneMap::kCells);
  std::snprintf(name, sizeof name, "base/zone%.2d_height.bin", number);
  EXPECT_EQ(mDir.read(name).size(), cZoneMap::kCells * sizeof(float));
}

}  // namespace
