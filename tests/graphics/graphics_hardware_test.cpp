// The graphics device on the recording Direct3D device: creation and the capability checks, the adapter
// walk, the frame, device loss and reset, the two signals, the glow targets and the gamma ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "game/game.h"
#include "game/game_module.h"
#include "graphics_fixture.h"
#include "platform/window/test_controls.h"
#include "scene/render/scene_manager.h"
#include "ui/ui_manager.h"

namespace {

// Adds nothing to the shared fixture. It only gives these tests their own suite name, and a common
// base for the two parameterised suites below.
class GraphicsHardware : public cGraphicsTest {};

// One row of the capability table: the values reported by the device, whether init must accept
// them, and the complete list of error lines expected in logging order. An accepted row needs an
// empty list.
struct cCapsCase {
  const char* name;
  DWORD vertexVersion;
  DWORD pixelVersion;
  DWORD textures;
  bool accepted;
  std::vector<std::string> redLines;
};

// The parameter comes in through WithParamInterface because the fixture already derives from the
// gtest Test class. TestWithParam would bring in a second copy of that base.
class CapabilityTable : public GraphicsHardware, public ::testing::WithParamInterface<cCapsCase> {};

TEST_P(CapabilityTable, RefusesDevicesBelowShaderModel11OrTwoTextures) {
  const cCapsCase& test = GetParam();
  // The edit must be in place before init, which reads the capabilities while it creates the
  // device. Only these three values change, so the rest of the recording device's defaults stay in
  // force.
  d3d9TestControl().editCaps = [&](D3DCAPS9& caps) {
    caps.VertexShaderVersion = test.vertexVersion;
    caps.PixelShaderVersion = test.pixelVersion;
    caps.MaxSimultaneousTextures = test.textures;
  };
  EXPECT_EQ(kGraphicsHardware.init(), test.accepted) << dumpLog();
  // Collects only the error lines, in order. The comparison is on the whole list, so an extra,
  // missing or reordered red line fails a row, and an accepted row fails on any red line at all.
  std::vector<std::string> red;
  for (const cLoggedLine& line : mLog.lines())
    if (line.colour == kLogError) red.push_back(line.text);
  EXPECT_EQ(red, test.redLines);
  if (test.accepted) {
    // The version macros put a shader type marker in the upper 16 bits, and the members hold only
    // the lower 16. D3DVS_VERSION(1, 1) is 0xFFFE0101, so 0x0101 is expected here.
    EXPECT_EQ(kGraphicsHardware.mVertexShaderVersion, test.vertexVersion & 0xFFFF);
    EXPECT_EQ(kGraphicsHardware.mPixelShaderVersion, test.pixelVersion & 0xFFFF);
    // The literal 1.1 and 2 match the single accepted row. Another accepted row with different
    // values would fail here until these texts are taken from the parameter.
    EXPECT_TRUE(logged("vertex shader sürümü: 1.1", kLogInfo));
    EXPECT_TRUE(logged("aynı anda erişilebilir doku adedi: 2", kLogInfo));
  }
}

// Each refused row breaks one requirement and keeps the other two values well above the minimum,
// so its message can come only from that check. The last row sits exactly on all three limits and
// shows that they are inclusive. The names become part of the test names, so they must be unique
// and use no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Devices, CapabilityTable,
    ::testing::Values(
        cCapsCase{"Vertex10",
                  D3DVS_VERSION(1, 0),
                  D3DPS_VERSION(2, 0),
                  8,
                  false,
                  {"Hata: ekran kartınız vertex shader 1.1 ya da üzerini desteklemiyor"}},
        cCapsCase{"Pixel10",
                  D3DVS_VERSION(2, 0),
                  D3DPS_VERSION(1, 0),
                  8,
                  false,
                  {"Hata: ekran kartınız pixel shader 1.1 ya da üzerini desteklemiyor"}},
        cCapsCase{"OneTexture",
                  D3DVS_VERSION(2, 0),
                  D3DPS_VERSION(2, 0),
                  1,
                  false,
                  {"Hata: aynı anda erişilebilir doku adedi çok düşük (1)",
                   "(grafik modülü doğru çalışmak için en az iki (2) doku kaplama ünitesi gerektiriyor)"}},
        cCapsCase{"Model11TwoTextures", D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 1), 2, true, {}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The lines must appear as one unbroken block. A new log line in the middle of the capability
// report shifts what follows and fails this test, so the list has to change together with the
// report.
TEST_F(GraphicsHardware, LogsTheCapabilitiesInOrderAndTheCursorKind) {
  d3d9TestControl().editCaps = [](D3DCAPS9& caps) {
    caps.DevCaps |= D3DDEVCAPS_NPATCHES;
    caps.TextureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 2048;
    caps.ExtentsAdjust = 2.0f;
    // Assigned rather than or-ed, which clears the full-screen gamma bit as well. That is why the
    // report says no to gamma correction and yes to the calibrator.
    caps.Caps2 = D3DCAPS2_CANCALIBRATEGAMMA;
    caps.CursorCaps = 0;
    caps.MaxAnisotropy = 8;
  };
  ASSERT_TRUE(kGraphicsHardware.init());
  // Read after init, so the limits this test does not set itself are compared with what the device
  // really reported instead of numbers written down here.
  const D3DCAPS9& caps = kGraphicsHardware.mCaps;
  const std::vector<std::string> expected = {
      "bilgi: donanımsal rtpatch desteği yok",
      "bilgi: donanımsal npatch desteği var",
      "bilgi: donanımsal quinticrtpatch desteği yok",
      "bilgi: sadece kare şeklinde dokular destekleniyor",
      "bilgi: en geniş doku: 4096",
      "bilgi: en yüksek doku: 2048",
      "bilgi: aakernel düzeltmesi için gerekli pixel öteleme miktarı: 2",
      "bilgi: çizilebilecek üçgen sınırı: " + std::to_string(caps.MaxPrimitiveCount),
      "bilgi: index sınırı: " + std::to_string(caps.MaxVertexIndex),
      "bilgi: aynı anda aktif stream sayısı: " + std::to_string(caps.MaxStreams),
      "bilgi: en geniş vertex stride: " + std::to_string(caps.MaxStreamStride),
      "bilgi: gamma düzeltme desteği yok",
      "bilgi: kalibratör ile gamma düzeltme desteği var",
      "vertex shader sürümü: 2.0",
      "pixel shader sürümü: 2.0",
      "aynı anda erişilebilir doku adedi: " + std::to_string(caps.MaxSimultaneousTextures),
      "donanım destekli fare imleci bulunamadı, alternatif metod kullanılıyor"};
  // The position of the first line anchors the whole comparison. The check below stops the test
  // when it is negative, before it could be used as an index.
  const int first = lineIndex(expected.front());
  ASSERT_GE(first, 0) << dumpLog();
  for (size_t i = 0; i < expected.size(); ++i) {
    // Ends the test if the log is shorter than the list, since the next line would otherwise read
    // past the end.
    ASSERT_LT(first + i, mLog.size());
    EXPECT_EQ(mLog.lines()[first + i].text, expected[i]);
  }
  EXPECT_EQ(kGraphicsHardware.mHardwareCursor, 0);
  EXPECT_EQ(kGraphicsHardware.mFullScreenGamma, 0);
  EXPECT_EQ(kGraphicsHardware.mCanCalibrateGamma, 1);
  EXPECT_EQ(kGraphicsHardware.mMaxAnisotropy, 8u);
}

// The adapter walk stops at the analyser's entry. With it at index 1, adapter 0 is listed, and
// neither the analyser nor Card C after it gets a line.
TEST_F(GraphicsHardware, ThePerformanceAnalyserAdapterGetsTheReferenceDeviceAndEndsTheList) {
  d3d9TestControl().adapters = {"Card A", "NVIDIA NVPerfHUD", "Card C"};
  ASSERT_TRUE(kGraphicsHardware.init());
  EXPECT_EQ(kGraphicsHardware.mCaps.DeviceType, D3DDEVTYPE_REF);
  EXPECT_EQ(kGraphicsHardware.mCaps.AdapterOrdinal, 1u);
  const int list = lineIndex("Sistemdeki erişilebilir grafik birimlerinin listesi:");
  ASSERT_GE(list, 0);
  EXPECT_EQ(mLog.lines()[list + 1].text, "Grafik birimi 0: Card A");
  // A search from the back that may start only at position 0 is a prefix test. The second line
  // after the heading must already be the first capability line.
  EXPECT_EQ(mLog.lines()[list + 2].text.rfind("bilgi: ", 0), 0u) << "no line after the analyser's adapter";
}

TEST_F(GraphicsHardware, WithoutTheAnalyserEveryAdapterIsListedAndAdapterZeroIsUsed) {
  // A description that only begins like the analyser's is an ordinary adapter.
  d3d9TestControl().adapters = {"Card A", "NVIDIA NVPerfHUD 2"};
  ASSERT_TRUE(kGraphicsHardware.init());
  EXPECT_EQ(kGraphicsHardware.mCaps.DeviceType, D3DDEVTYPE_HAL);
  // With no exact match the walk runs to its end, yet the device is made on adapter 0 and not on
  // the last one visited.
  EXPECT_EQ(kGraphicsHardware.mCaps.AdapterOrdinal, 0u);
  EXPECT_GE(lineIndex("Grafik birimi 1: NVIDIA NVPerfHUD 2"), 0);
}

// D3DERR_NOTAVAILABLE is 0x8876086A, and the message shows it as eight upper-case hex digits
// without a prefix. The failed init must also leave the device pointer null.
TEST_F(GraphicsHardware, AFailedCreationIsLoggedWithItsCode) {
  d3d9TestControl().createDeviceResult = D3DERR_NOTAVAILABLE;
  EXPECT_FALSE(kGraphicsHardware.init());
  EXPECT_EQ(kGraphicsHardware.mDevice, nullptr);
  EXPECT_TRUE(logged("Hata: Bir DirectX sorunu yazılımın başlamasını engelledi (8876086A)", kLogError))
      << dumpLog();
}

TEST_F(GraphicsHardware, PresentParametersFollowTheDisplayModeAndTheFullScreenChoice) {
  // Only the Direct3D object is made, without init, because the parameters depend on the adapter's
  // display mode and not on a device.
  kGraphicsHardware.mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
  // An arbitrary handle value with no window behind it. The test only checks that it arrives
  // unchanged in hDeviceWindow.
  HWND window = reinterpret_cast<HWND>(uintptr_t{0x1234});
  D3DPRESENT_PARAMETERS windowed = kGraphicsHardware.fillPresentParameters(window, 800, 600, false, false);
  EXPECT_EQ(windowed.BackBufferWidth, 800u);
  EXPECT_EQ(windowed.BackBufferHeight, 600u);
  EXPECT_EQ(windowed.BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(windowed.BackBufferCount, 1u);
  EXPECT_EQ(windowed.MultiSampleType, D3DMULTISAMPLE_NONE);
  EXPECT_EQ(windowed.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(windowed.hDeviceWindow, window);
  EXPECT_EQ(windowed.Windowed, TRUE);
  EXPECT_EQ(windowed.EnableAutoDepthStencil, TRUE);
  EXPECT_EQ(windowed.AutoDepthStencilFormat, D3DFMT_D24X8);
  EXPECT_EQ(windowed.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);

  // The display mode query now fails, and the back buffer format still has to come out as
  // X8R8G8B8. Both flags are switched on together here, so this call covers full screen and the
  // depth format with stencil bits at the same time.
  d3d9TestControl().displayModeResult = D3DERR_NOTAVAILABLE;
  D3DPRESENT_PARAMETERS full = kGraphicsHardware.fillPresentParameters(window, 800, 600, true, true);
  EXPECT_EQ(full.Windowed, FALSE);
  EXPECT_EQ(full.BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(full.AutoDepthStencilFormat, D3DFMT_D24S8);
}

// The screen size is set in the preferences before init because the projection is derived from it.
// With 800 by 600 the two scale terms are 0.0025 and about 0.00333.
TEST_F(GraphicsHardware, InitClearsAndPresentsTwiceAndSetsTheScreenProjection) {
  kGame.mPrefs.mScreenWidth = 800;
  kGame.mPrefs.mScreenHeight = 600;
  ASSERT_TRUE(kGraphicsHardware.init());
  const auto clears =
      calls().find("Clear", {0, 0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kSceneManager.mClearColour});
  EXPECT_EQ(clears.size(), 2u);
  EXPECT_EQ(calls().count("Present"), 2u);
  const auto projection = calls().find("SetTransform", {D3DTS_PROJECTION});
  ASSERT_EQ(projection.size(), 1u);
  // Right-handed orthographic: 2/w, 2/h, 1/(near - far).
  EXPECT_FLOAT_EQ(projection[0]->floats[0], 2.0f / 800.0f);
  EXPECT_FLOAT_EQ(projection[0]->floats[5], 2.0f / 600.0f);
  // Element 10 is the depth scale of the row-major matrix. Near is -1000000 and far is 1000000,
  // which gives 1 / -2000000, or -0.0000005.
  EXPECT_FLOAT_EQ(projection[0]->floats[10], 1.0f / (-1000000.0f - 1000000.0f));
  const auto view = calls().find("SetTransform", {D3DTS_VIEW});
  ASSERT_EQ(view.size(), 1u);
  EXPECT_EQ(view[0]->floats, std::vector<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(kGraphicsHardware.mGamma, 1.2f);
  EXPECT_EQ(kGraphicsHardware.mFrameCount, 0u);
  // The cache took the device and its defaults.
  EXPECT_EQ(kRenderStateCache.mDevice, device());
  EXPECT_GE(calls().count("SetRenderState", {D3DRS_AMBIENT, 0xFF0F0F0F}), 1u);
}

// Present comes first in prepare, so a finished frame becomes visible only when the next one
// starts. The exact list of four calls also relies on startDevice leaving the call log empty after
// the clears and presents of init.
TEST_F(GraphicsHardware, AFrameShowsThePreviousOneThenClearsToTheBackgroundAndBegins) {
  startDevice();
  const uint8_t background[3] = {0x12, 0x34, 0x56};
  kGraphicsHardware.mBackgroundColour = background;
  kGraphicsHardware.prepare();
  kGraphicsHardware.endScene();
  std::vector<std::string> names;
  for (const cD3DCall& call : calls().calls()) names.push_back(call.name);
  EXPECT_EQ(names, std::vector<std::string>({"Present", "Clear", "BeginScene", "EndScene"}));
  // The three background bytes are packed with the first one highest: 0x12, 0x34, 0x56 become
  // 0x00123456, with the alpha byte left at zero. The same value is kept in the scene manager's
  // clear colour.
  EXPECT_EQ(calls().calls()[1].args[3], 0x00123456u);
  EXPECT_EQ(calls().calls()[1].floats, std::vector<float>({1.0f}));
  EXPECT_EQ(kSceneManager.mClearColour, 0x00123456u);
  EXPECT_EQ(kGraphicsHardware.mFrameCount, 1u);
  EXPECT_EQ(kGraphicsHardware.mFramesThisSecond, 1u);
  EXPECT_EQ(kTimer.mFramesThisSecond, 1u) << "the clock takes its frame rate from the device's count";
}

// A result for Present and the full error line it must produce. Codes without a text of their own
// are printed in hex, as the E_FAIL row shows.
struct cPresentFailure {
  HRESULT result;
  const char* line;
};

class PresentFailures : public GraphicsHardware, public ::testing::WithParamInterface<cPresentFailure> {};

TEST_P(PresentFailures, AreLoggedAndTheFrameStillBegins) {
  startDevice();
  // One queued result, used up by the next Present. The failure must not cut prepare short: the
  // clear and the scene start still follow in the same frame, even when the result is a lost
  // device.
  faults().presentResults = {GetParam().result};
  kGraphicsHardware.prepare();
  EXPECT_TRUE(logged(GetParam().line, kLogError)) << dumpLog();
  EXPECT_EQ(calls().count("Clear"), 1u);
  EXPECT_EQ(calls().count("BeginScene"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Results, PresentFailures,
    ::testing::Values(
        cPresentFailure{D3DERR_DEVICELOST, " Device is LOST."},
        cPresentFailure{D3DERR_INVALIDCALL,
                        "cGraphicsHardware::prepare(): device->Present() : D3DERR_INVALIDCALL"},
        cPresentFailure{E_FAIL,
                        "cGraphicsHardware::prepare(): device->Present() : Unknown Fail code: 0x80004005"}));

// A module whose overrides do nothing and return 0. It lets the next test give the game a current
// module without any game state behind it.
class cQuietModule : public cGameModule {
 public:
  cQuietModule() : cGameModule("quiet") {}
  int activate(int) override { return 0; }
  int update(uint32_t) override { return 0; }
  int deactivate(cGameModule*) override { return 0; }
};

TEST_F(GraphicsHardware, AnInternalDriverErrorTellsThePlayerAndEndsTheGame) {
  cQuietModule module;
  kGame.mModules = {&module};
  // A current module has to be set beforehand, because the end of the game is recognised below by
  // this pointer turning null.
  kGame.mCurrentModule = &module;
  startDevice();
  faults().presentResults = {D3DERR_DRIVERINTERNALERROR};
  kGraphicsHardware.prepare();
  EXPECT_TRUE(logged("!!! Internal Device Error Occured !!!", kLogError));
  const auto& boxes = windowTestControls().boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, L"ERROR");
  EXPECT_EQ(boxes[0].text, L"!!! Internal Device Error Occured !!!");
  // The mask keeps only the icon bits, so the check does not depend on which buttons the box has.
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONINFORMATION);
  EXPECT_EQ(kGame.mCurrentModule, nullptr);
}

// A default-pool resource owned by a listener pair, as models with dynamic buffers and the interface keep
// theirs: released on loss, made again on reset.
struct cDefaultPoolOwner {
  // Counts the call before trying, so a failed attempt is counted too. The pointer is overwritten
  // without a look at its old value, so a release has to come between two calls or the first
  // buffer's reference is lost. The assertion leaves only this function, not the calling test.
  void create() {
    ++created;
    ASSERT_EQ(device()->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
  }
  // May be called with nothing held: the count still rises and the null pointer is skipped. The
  // lost signal depends on this, since it can come twice in a row when a reset fails.
  void release() {
    ++released;
    if (buffer) buffer->Release();
    buffer = nullptr;
  }
  static IDirect3DDevice9* device() { return kGraphicsHardware.mDevice; }
  // Holds one reference when set. There is no destructor to drop it, so a test that ends with a
  // live buffer calls release itself.
  IDirect3DVertexBuffer9* buffer = nullptr;
  int created = 0;
  int released = 0;
};

TEST_F(GraphicsHardware, ConnectingToTheResetSignalCreatesTheResourceAtOnce) {
  startDevice();
  cDefaultPoolOwner owner;
  // Declared after the owner and therefore destroyed before it, which disconnects the slot while
  // the object it refers to still exists. Keep this order in the tests below too.
  boost::signals2::scoped_connection reset = kGraphicsHardware.connectDeviceReset([&] { owner.create(); });
  EXPECT_EQ(owner.created, 1);
  EXPECT_NE(owner.buffer, nullptr);
  owner.release();
  // An empty slot is the caller's mistake: refused with a red line, nothing connected.
  const auto connection = kGraphicsHardware.connectDeviceReset(nullptr);
  EXPECT_FALSE(connection.connected());
  EXPECT_EQ(mLog.lines().back().colour, kLogError);
}

TEST_F(GraphicsHardware, ALostDeviceIsResetWhenItCanBeAndRetriedEveryFrameUntilThen) {
  startDevice();
  cDefaultPoolOwner owner;
  boost::signals2::scoped_connection reset = kGraphicsHardware.connectDeviceReset([&] { owner.create(); });
  boost::signals2::scoped_connection lost = kGraphicsHardware.connectDeviceLost([&] { owner.release(); });
  const uint8_t background[3] = {1, 2, 3};
  kGraphicsHardware.mBackgroundColour = background;

  faults().loseOnNextPresent();
  // One answer is used by each prepare that starts with the device lost. The first prepare below
  // only discovers the loss, so the second sees a lost device, the third tries a reset that fails,
  // and the fourth tries again and succeeds.
  faults().cooperativeLevels = {D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET, D3DERR_DEVICENOTRESET};
  faults().resetFailures = 1;
  kGraphicsHardware.prepare();
  ASSERT_EQ(kGraphicsHardware.mDeviceLost, 1);
  // Drops the Present that reported the loss, so the zero count further down covers all three lost
  // frames.
  calls().clear();

  // Still lost: nothing but the wait.
  kGraphicsHardware.prepare();
  EXPECT_EQ(owner.released, 0);
  EXPECT_EQ(mSleeps, std::vector<uint32_t>({400}));

  // Can be reset, but the reset fails: resources released, still lost, nothing presented.
  kGraphicsHardware.prepare();
  EXPECT_EQ(owner.released, 1);
  EXPECT_EQ(owner.created, 1);
  EXPECT_EQ(kGraphicsHardware.mDeviceLost, 1);
  EXPECT_TRUE(logged("!!! Direct3D device must be RESET !!!", kLogError));
  EXPECT_TRUE(logged(" All POOL_DEFAULT resources released.", kLogError));
  EXPECT_TRUE(logged("!!! Direct3D RESET FAILED !!!", kLogError));
  EXPECT_EQ(mSleeps.size(), 2u);

  // The next try succeeds: resources made again, states re-applied, the cursor back at the centre.
  mLog.clear();
  kGraphicsHardware.prepare();
  EXPECT_EQ(kGraphicsHardware.mDeviceLost, 0);
  // Two releases against one successful reset: the lost signal goes out before every attempt,
  // although the failed one created nothing in between. The two creations are the one made on
  // connecting and the one after the successful reset.
  EXPECT_EQ(owner.released, 2);
  EXPECT_EQ(owner.created, 2);
  EXPECT_TRUE(logged("!!! Direct3D RESET successfuly !!!", kLogInfo)) << dumpLog();
  EXPECT_EQ(mSleeps, std::vector<uint32_t>({400, 400, 400}));
  EXPECT_EQ(calls().count("Present"), 0u);
  EXPECT_EQ(calls().count("Reset"), 2u);
  EXPECT_EQ(calls().count("ShowCursor", {TRUE}), 1u);
  // 512 and 384 are half of the 1024 by 768 screen that this fixture uses.
  EXPECT_EQ(calls().count("SetCursorPosition", {512, 384, D3DCURSOR_IMMEDIATE_UPDATE}), 1u);
  // Re-applied: the defaults went to the device again.
  EXPECT_GE(calls().count("SetSamplerState", {3, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR}), 1u);

  // Working again: the next frame presents.
  calls().clear();
  kGraphicsHardware.prepare();
  EXPECT_EQ(calls().count("Present"), 1u);
  EXPECT_EQ(calls().count("BeginScene"), 1u);
  owner.release();
}

TEST_F(GraphicsHardware, TheResetSendsThePointCursorAgainThroughAnotherOne) {
  startDevice();
  IDirect3DSurface9* point = nullptr;
  IDirect3DSurface9* attack = nullptr;
  // Scratch-pool surfaces are not tied to the device's state, so they live through the reset and
  // do not block it as default-pool surfaces would.
  ASSERT_EQ(device()->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &point, nullptr),
            D3D_OK);
  ASSERT_EQ(device()->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &attack, nullptr),
            D3D_OK);
  // The manager owns its cursors from here on; the reset releases them.
  kUIManager.mCursorPoint = point;
  kUIManager.mCursorAttack = attack;
  kUIManager.setCursor(point);
  // Removes the cursor call made by setCursor just above, leaving only those sent by the reset to
  // be counted.
  calls().clear();
  faults().loseOnNextPresent();
  kGraphicsHardware.prepare();
  kGraphicsHardware.prepare();  // not reset yet (the default answer), so the reset follows
  const auto cursors = calls().find("SetCursorProperties");
  ASSERT_EQ(cursors.size(), 2u) << calls().dump();
  // The third argument of SetCursorProperties is the bitmap. The attack cursor must go first and
  // the point cursor second, so that the device and the manager both end on the point cursor.
  EXPECT_EQ(cursors[0]->args[2], d3dArg(attack));
  EXPECT_EQ(cursors[1]->args[2], d3dArg(point));
  EXPECT_EQ(kUIManager.mCurrentCursor, point);
}

TEST_F(GraphicsHardware, UnknownLostStatesAreLoggedAndADeviceThatRecoversOnItsOwnIsResetToo) {
  startDevice();
  faults().loseOnNextPresent();
  faults().cooperativeLevels = {D3DERR_DRIVERINTERNALERROR};
  // The first call runs into the loss, and the second asks for the cooperative level and gets a
  // code it has no case for. That code is logged and no reset follows, so the device stays marked
  // as lost.
  kGraphicsHardware.prepare();
  kGraphicsHardware.prepare();
  EXPECT_TRUE(logged("!!! UNKNOWN Direct3D Device Lost State !!!", kLogError));
  EXPECT_EQ(kGraphicsHardware.mDeviceLost, 1);

  // The loss ended without a reset: the device goes through the reset path rather than staying lost.
  faults().cooperativeLevels = {D3D_OK};
  kGraphicsHardware.prepare();
  EXPECT_EQ(kGraphicsHardware.mDeviceLost, 0);
  EXPECT_TRUE(logged("!!! Direct3D RESET successfuly !!!", kLogInfo)) << dumpLog();
}

TEST_F(GraphicsHardware, AListenerThatThrowsNeitherStopsTheOthersNorLeavesTheDeviceHalfReset) {
  startDevice();
  cDefaultPoolOwner owner;
  // Connected before the well-behaved listener on purpose: slots run in the order of connection,
  // so the exception comes first and the owner is reached only if it is caught for each slot
  // separately.
  boost::signals2::scoped_connection throwingLost =
      kGraphicsHardware.connectDeviceLost([] { throw std::runtime_error("broken listener"); });
  boost::signals2::scoped_connection lost = kGraphicsHardware.connectDeviceLost([&] { owner.release(); });
  // Connecting to the reset signal runs the slot at once, so the slot must not throw yet. The flag
  // is raised after all connections are made and leaves the exception to the reset itself.
  bool throwNow = false;
  boost::signals2::scoped_connection throwingReset = kGraphicsHardware.connectDeviceReset([&] {
    if (throwNow) throw std::runtime_error("broken reset");
  });
  boost::signals2::scoped_connection reset = kGraphicsHardware.connectDeviceReset([&] { owner.create(); });
  throwNow = true;

  faults().loseOnNextPresent();
  kGraphicsHardware.prepare();
  kGraphicsHardware.prepare();
  EXPECT_EQ(owner.released, 1);
  // One creation on connecting and one in the reset, the latter after the throwing slot had
  // already failed.
  EXPECT_EQ(owner.created, 2);
  EXPECT_EQ(kGraphicsHardware.mDeviceLost, 0);
  EXPECT_TRUE(logged("Device lost listener failed: broken listener", kLogError)) << dumpLog();
  EXPECT_TRUE(logged("Device reset listener failed: broken reset", kLogError));
  EXPECT_TRUE(logged("!!! Direct3D RESET successfuly !!!", kLogInfo));
  owner.release();
}

// endScene checks the lost mark set by prepare and sends nothing to the device, while the frame
// count still goes from 0 to 1.
TEST_F(GraphicsHardware, WhileLostNoSceneIsEndedButFramesAreCounted) {
  startDevice();
  faults().loseOnNextPresent();
  faults().cooperativeLevels = {D3DERR_DEVICELOST};
  kGraphicsHardware.prepare();
  kGraphicsHardware.endScene();
  EXPECT_EQ(calls().count("EndScene"), 0u);
  EXPECT_EQ(kGraphicsHardware.mFrameCount, 1u);
}

TEST_F(GraphicsHardware, GlowTargetsAreMadeAtInitReleasedOnLossAndMadeAgainOnReset) {
  startDevice();
  ASSERT_NE(kGraphicsHardware.mGlowSceneTarget, nullptr);
  D3DSURFACE_DESC scene{};
  kGraphicsHardware.mGlowSceneTarget->GetLevelDesc(0, &scene);
  // The scene target has the size of the screen, while the target checked below is a fixed 128 by
  // 128. Both are read from mip level 0.
  EXPECT_EQ(scene.Width, 1024u);
  EXPECT_EQ(scene.Height, 768u);
  EXPECT_EQ(scene.Usage, D3DUSAGE_RENDERTARGET);
  EXPECT_EQ(scene.Pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(scene.Format, D3DFMT_X8R8G8B8);
  D3DSURFACE_DESC small{};
  kGraphicsHardware.mGlowTargetB->GetLevelDesc(0, &small);
  EXPECT_EQ(small.Width, 128u);
  EXPECT_EQ(small.Height, 128u);
  // An extra reference does not keep the target through the loss: the reset needs it gone.
  kGraphicsHardware.mGlowTargetA->AddRef();

  faults().loseOnNextPresent();
  kGraphicsHardware.prepare();
  kGraphicsHardware.prepare();
  // Direct3D 9 refuses a reset while a default-pool resource is alive. The cleared mark therefore
  // shows that the extra reference was given up along with the device's own.
  EXPECT_EQ(kGraphicsHardware.mDeviceLost, 0) << dumpLog();
  EXPECT_NE(kGraphicsHardware.mGlowTargetA, nullptr);
  EXPECT_EQ(kGraphicsHardware.mGlowAvailable, 1);
  kGraphicsHardware.releaseGlowTargets();
  EXPECT_EQ(kGraphicsHardware.mGlowSceneTarget, nullptr);
  EXPECT_EQ(kGraphicsHardware.mGlowTargetA, nullptr);
  EXPECT_EQ(kGraphicsHardware.mGlowTargetB, nullptr);
}

TEST_F(GraphicsHardware, AGlowTargetThatCannotBeMadeTurnsGlowOffAndTheOthersAreStillMade) {
  // The glow targets are the device's first textures.
  d3d9TestControl().deviceFaults.createFailures = {{eD3D9Resource::kTexture, 2}};
  ASSERT_TRUE(kGraphicsHardware.init());
  EXPECT_TRUE(
      logged("Uyarı: parlama efekti düşük video belleği ya da donanımsal destek sorunu yüzünden kapalı (2)",
             kLogWarning))
      << dumpLog();
  EXPECT_EQ(kGraphicsHardware.mGlowAvailable, 0);
  EXPECT_NE(kGraphicsHardware.mGlowSceneTarget, nullptr);
  EXPECT_EQ(kGraphicsHardware.mGlowTargetA, nullptr);
  EXPECT_NE(kGraphicsHardware.mGlowTargetB, nullptr);
}

TEST_F(GraphicsHardware, WithoutRenderTargetTexturesGlowIsOffAndNothingIsMade) {
  // Refuses only queries that carry the render-target usage bit. Other formats are reported as
  // supported, so init gets through its remaining checks.
  d3d9TestControl().formatSupported = [](DWORD usage, D3DRESOURCETYPE, D3DFORMAT) {
    return (usage & D3DUSAGE_RENDERTARGET) == 0;
  };
  ASSERT_TRUE(kGraphicsHardware.init());
  EXPECT_TRUE(
      logged("Uyarı: parlama efekti düşük video belleği ya da donanımsal destek sorunu yüzünden kapalı (4)",
             kLogWarning));
  EXPECT_EQ(kGraphicsHardware.mGlowAvailable, 0);
  EXPECT_EQ(kGraphicsHardware.mGlowSceneTarget, nullptr);
  // The support check must come before any creation. The zero also means that init makes no
  // textures other than the glow targets.
  EXPECT_EQ(calls().count("CreateTexture"), 0u);
}

// The ramp's value at i as the formula gives it, saturated to 16 bits.
WORD rampValue(int i, float brightness, float contrast, float gamma) {
  // Brightness 1 and contrast 1 give 101 * 0.005 + 0.5 = 1.005. Brightness 1.5 and contrast 20
  // give 0.6 + 0.75 = 1.35.
  const float scale = (contrast + 100.0f) * 0.005f + brightness * 0.5f;
  // The first 255 undoes the division under the power and the second stretches the result towards
  // 16 bits. Entry 255 is thus 65025 times the scale, whatever the gamma.
  const double value = std::pow(i / 255.0, 1.0 / gamma) * 255.0 * scale * 255.0;
  // The limit is applied before the conversion, because converting a double that does not fit into
  // a WORD is undefined.
  return static_cast<WORD>(std::min(value, 65535.0));
}

// Returns the ramp of the latest SetGammaRamp call. Without such a call, or with data of another
// size, the result is all zeros, so the checks on its upper entries fail instead of comparing
// stray bytes.
D3DGAMMARAMP lastRamp(const cD3DCallLog& log) {
  D3DGAMMARAMP ramp{};
  const auto set = log.find("SetGammaRamp");
  if (!set.empty() && set.back()->data.size() == sizeof ramp)
    std::memcpy(&ramp, set.back()->data.data(), sizeof ramp);
  return ramp;
}

TEST_F(GraphicsHardware, TheGammaRampFollowsBrightnessContrastAndGammaOnEveryChannel) {
  d3d9TestControl().editCaps = [](D3DCAPS9& caps) { caps.Caps2 = D3DCAPS2_FULLSCREENGAMMA; };
  // Has to be chosen before init, which then sets the first ramp itself with brightness 1,
  // contrast 1 and gamma 1.2. Without the calibrator bit in Caps2 that call must carry the
  // no-calibration flag.
  kGraphicsHardware.setFullScreen(true);
  ASSERT_TRUE(kGraphicsHardware.init());
  ASSERT_EQ(calls().count("SetGammaRamp", {0, D3DSGR_NO_CALIBRATION}), 1u);
  D3DGAMMARAMP ramp = lastRamp(calls());
  // 65025 * 1.005 = 65350.125, cut to 65350. This is just below the 16-bit limit, so the default
  // settings do not saturate.
  EXPECT_EQ(ramp.red[255], 65350);
  EXPECT_EQ(ramp.red[0], 0);
  // One step of tolerance, since the middle entries pass through a power with a fractional
  // exponent and may round differently on the two sides.
  EXPECT_NEAR(ramp.red[128], rampValue(128, 1.0f, 1.0f, 1.2f), 1);
  EXPECT_EQ(std::memcmp(ramp.red, ramp.green, sizeof ramp.red), 0);
  EXPECT_EQ(std::memcmp(ramp.red, ramp.blue, sizeof ramp.red), 0);

  // Bright settings saturate rather than wrap round.
  kGraphicsHardware.setGamma(1.5f, 20.0f, 1.0f);
  ramp = lastRamp(calls());
  // Unlimited, this entry would be 65025 * 1.35 = 87783.
  EXPECT_EQ(ramp.red[255], 65535);
  EXPECT_EQ(ramp.red[100], rampValue(100, 1.5f, 20.0f, 1.0f));
  // With these settings an entry is i * 344.25, so entry 190 is 65407 and 191 would be 65751. A
  // wrap would drop that one to 215, which this comparison catches.
  for (int i = 1; i < 256; ++i) EXPECT_GE(ramp.red[i], ramp.red[i - 1]) << i;
}

TEST_F(GraphicsHardware, GammaIsLeftAloneWithoutFullScreenGammaOrWhileLost) {
  d3d9TestControl().editCaps = [](D3DCAPS9& caps) { caps.Caps2 = 0; };
  ASSERT_TRUE(kGraphicsHardware.init());
  kGraphicsHardware.setGamma(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(calls().count("SetGammaRamp"), 0u);
  // The flags are set by hand so that the lost mark is the only thing left to hold the call back.
  // Once it is cleared, the same call goes through, with the calibration flag because the
  // calibrator is marked as present.
  kGraphicsHardware.mFullScreenGamma = 1;
  kGraphicsHardware.mCanCalibrateGamma = 1;
  kGraphicsHardware.mDeviceLost = 1;
  kGraphicsHardware.setGamma(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(calls().count("SetGammaRamp"), 0u);
  kGraphicsHardware.mDeviceLost = 0;
  kGraphicsHardware.setGamma(1.0f, 1.0f, 1.0f);
  EXPECT_EQ(calls().count("SetGammaRamp", {0, D3DSGR_CALIBRATE}), 1u);
}

TEST_F(GraphicsHardware, ReleaseTellsTheListenersLastAndSwallowsWhatTheyThrow) {
  startDevice();
  int lostCalls = 0;
  // Throws an int, which a handler for std::exception does not catch. It is connected first, so
  // the second listener is reached only if release catches everything for each slot.
  boost::signals2::scoped_connection first = kGraphicsHardware.connectDeviceLost([] { throw 7; });
  boost::signals2::scoped_connection second = kGraphicsHardware.connectDeviceLost([&] { ++lostCalls; });
  kGraphicsHardware.release();
  // The listener was told once, and everything checked below is already null when release returns,
  // including the device held by the render state cache.
  EXPECT_EQ(lostCalls, 1);
  EXPECT_EQ(kGraphicsHardware.mDevice, nullptr);
  EXPECT_EQ(kGraphicsHardware.mDirect3D, nullptr);
  EXPECT_EQ(kGraphicsHardware.mGlowSceneTarget, nullptr);
  EXPECT_EQ(kRenderStateCache.mDevice, nullptr);
  kGraphicsHardware.prepare();  // nothing left to call
  kGraphicsHardware.release();
  // A second release sends the lost signal again although there is no device any more. The
  // listeners stay connected through release and must cope with having nothing to give up.
  EXPECT_EQ(lostCalls, 2);
}

}  // namespace
