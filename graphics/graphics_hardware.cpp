/*
 * Creates the Direct3D 9 device, refuses cards below the needed limits and then drives it frame by
 * frame. init() comes first; after it a frame runs from prepare(), which presents the previous
 * picture and begins a scene, to endScene(). mDeviceLost switches between drawing and recovery:
 * prepare() sets it when presenting reports a loss, later prepare() calls try reset(), and a
 * successful reset() clears it. Two signals surround a reset so that listeners, the glow targets
 * among them, release and re-create their resources.
 */
#include "graphics/graphics_hardware.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>

#include "core/client_state.h"
#include "core/file.h"
#include "core/platform.h"
#include "core/program_hooks.h"
#include "core/text.h"
#include "graphics/render_resources.h"
#include "graphics/render_state_cache.h"
#include "platform/d3d9/layer_log.h"
#include "platform/d3dx/d3dx9.h"
#include "platform/files/client_path.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"

namespace {

// The adapter of NVIDIA's performance analyser is driven through the reference device.
const char kPerfHudAdapter[] = "NVIDIA NVPerfHUD";
constexpr DWORD kBehaviourFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
// Waited after each recovery attempt in prepare(), so a lost device does not keep the loop
// spinning.
constexpr uint32_t kLostDeviceWaitMs = 400;
constexpr UINT kGlowTargetSize = 128;
// Black until mBackgroundColour is pointed elsewhere; prepare() reads three bytes through that
// pointer, so it must never be null.
constexpr uint8_t kNoBackground[3] = {0, 0, 0};

const char* presence(bool present) { return present ? "var" : "yok"; }

UINT screenWidth() { return static_cast<UINT>(gamePrefs().mScreenWidth); }
UINT screenHeight() { return static_cast<UINT>(gamePrefs().mScreenHeight); }

// Every listener runs, whatever another one does: an exception escaping a slot would stop the signal and
// leave some resources released (or re-created) and others not.
cGraphicsHardware::Slot guarded(cGraphicsHardware::Slot slot, const char* signal) {
  // The signal name is kept as a bare pointer and has to outlive the connection; the callers here
  // pass string literals.
  return [slot = std::move(slot), signal] {
    try {
      slot();
    } catch (const std::exception& error) {
      cThisPlatform::log(kLogError, "%s listener failed: %s", signal, error.what());
    } catch (...) {
      cThisPlatform::log(kLogError, "%s listener failed", signal);
    }
  };
}

// Drops every reference, not just one, because Direct3D refuses a reset while a default-pool
// texture is alive. Any copy of the pointer held elsewhere is dead afterwards.
void releaseFully(IDirect3DTexture9*& texture) {
  if (!texture) return;
  while (texture->Release() > 0) {
  }
  texture = nullptr;
}

// A screenshot name is a bare file name of letters, digits, '_', '-' and '.', so it lands in the working
// folder whatever the date and time texts hold.
bool isBareFileName(const char* name) {
  // An empty name and the two folder names would pass the character test below, so they are
  // refused first.
  if (!*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* c = name; *c; ++c) {
    const bool allowed = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
                         *c == '_' || *c == '-' || *c == '.';
    if (!allowed) return false;
  }
  return true;
}

// The assembled code of a shader file under the data folder, or null after the loader's log line. kind is
// "Vertex" or "Pixel".
ID3DXBuffer* assembleShader(const wchar_t* name, const char* kind) {
  const std::string narrowName = toNarrow(name);
  cFile file;
  if (!file.exists(name)) {
    cThisPlatform::log(kLogError, "Can't load %s Shader: %s", kind, narrowName.c_str());
    return nullptr;
  }
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  const std::wstring path = kClientState.mBasePath + name;
  const HRESULT assembled = D3DXAssembleShaderFromFile(path.c_str(), nullptr, nullptr, 0, &code, &errors);
  if (FAILED(assembled) || !code) {
    cThisPlatform::log(kLogError, "Can't assemble %s Shader: %s", kind, narrowName.c_str());
    // The compiler's own words, for whoever writes the shader.
    if (errors && errors->GetBufferSize() > 0) {
      const char* text = static_cast<const char*>(errors->GetBufferPointer());
      // The size bounds the text in case it has no closing zero, and the message is logged through
      // %s because it may hold percent signs.
      const std::string message(text, strnlen(text, errors->GetBufferSize()));
      cThisPlatform::log(kLogWarning, "%s", message.c_str());
    }
    if (code) code->Release();
    code = nullptr;
  }
  if (errors) errors->Release();
  // The caller owns the returned buffer and has to release it.
  return code;
}

}  // namespace

cGraphicsHardware::cGraphicsHardware()
    : mBackgroundColour(kNoBackground),
      mSleep([](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {}

// An empty slot would throw at each emission, so it is refused here with a log line and a
// connection that is tied to nothing.
boost::signals2::connection cGraphicsHardware::connectDeviceLost(Slot slot) {
  if (!slot) {
    cThisPlatform::log(kLogError, "cGraphicsHardware::connectDeviceLost(): empty slot");
    return {};
  }
  return mDeviceLostSignal.connect(guarded(std::move(slot), "Device lost"));
}

// The first call goes through the guarded wrapper too, so a slot that throws is logged and still
// connected for later resets. It happens even without a device, which createGlowTargets() meets by
// returning early.
boost::signals2::connection cGraphicsHardware::connectDeviceReset(Slot slot) {
  if (!slot) {
    cThisPlatform::log(kLogError, "cGraphicsHardware::connectDeviceReset(): empty slot");
    return {};
  }
  Slot listener = guarded(std::move(slot), "Device reset");
  listener();
  return mDeviceResetSignal.connect(std::move(listener));
}

// Opens a Direct3D object just for this query and releases it before judging the result, so both
// outcomes free it. On failure width and height keep the caller's values.
bool cGraphicsHardware::readLargestBackBuffer(uint32_t& width, uint32_t& height) {
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!direct3d) return false;
  D3DCAPS9 caps{};
  const bool read = SUCCEEDED(direct3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps));
  direct3d->Release();
  if (!read) return false;
  width = caps.MaxTextureWidth;
  height = caps.MaxTextureHeight;
  return true;
}

// Shared by init() and reset(), so both ask for the same kind of buffers. Without mDirect3D, or
// when the display mode cannot be read, the format falls back to X8R8G8B8.
D3DPRESENT_PARAMETERS cGraphicsHardware::fillPresentParameters(HWND window, UINT width, UINT height,
                                                               bool fullScreen, bool stencil) {
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = width;
  parameters.BackBufferHeight = height;
  D3DDISPLAYMODE mode{};
  parameters.BackBufferFormat =
      mDirect3D && SUCCEEDED(mDirect3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)) ? mode.Format
                                                                                          : D3DFMT_X8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
  parameters.MultiSampleQuality = 0;
  // Discard leaves the back buffer undefined after a present, so each frame has to start with a
  // full clear.
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = window;
  parameters.Windowed = fullScreen ? FALSE : TRUE;
  // The device makes this depth buffer itself and rebuilds it on a reset, so no listener has to
  // handle it.
  parameters.EnableAutoDepthStencil = TRUE;
  parameters.AutoDepthStencilFormat = stencil ? D3DFMT_D24S8 : D3DFMT_D24X8;
  parameters.Flags = 0;
  parameters.FullScreen_RefreshRateInHz = 0;
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  return parameters;
}

// Runs before checkCapabilities(), so the log holds the card's limits even when the start is then
// refused. mCaps and the two gamma flags must be filled in by now.
void cGraphicsHardware::logCapabilities() {
  const D3DCAPS9& caps = mCaps;
  cThisPlatform::log(kLogInfo, "bilgi: donanımsal rtpatch desteği %s",
                     presence(caps.DevCaps & D3DDEVCAPS_RTPATCHES));
  cThisPlatform::log(kLogInfo, "bilgi: donanımsal npatch desteği %s",
                     presence(caps.DevCaps & D3DDEVCAPS_NPATCHES));
  cThisPlatform::log(kLogInfo, "bilgi: donanımsal quinticrtpatch desteği %s",
                     presence(caps.DevCaps & D3DDEVCAPS_QUINTICRTPATCHES));
  cThisPlatform::log(
      kLogInfo, "bilgi: %s destekleniyor",
      (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) ? "sadece kare şeklinde dokular" : "her orantıda doku");
  cThisPlatform::log(kLogInfo, "bilgi: en geniş doku: %d", static_cast<int>(caps.MaxTextureWidth));
  cThisPlatform::log(kLogInfo, "bilgi: en yüksek doku: %d", static_cast<int>(caps.MaxTextureHeight));
  cThisPlatform::log(kLogInfo, "bilgi: aakernel düzeltmesi için gerekli pixel öteleme miktarı: %d",
                     static_cast<int>(caps.ExtentsAdjust));
  cThisPlatform::log(kLogInfo, "bilgi: çizilebilecek üçgen sınırı: %d",
                     static_cast<int>(caps.MaxPrimitiveCount));
  cThisPlatform::log(kLogInfo, "bilgi: index sınırı: %d", static_cast<int>(caps.MaxVertexIndex));
  cThisPlatform::log(kLogInfo, "bilgi: aynı anda aktif stream sayısı: %d", static_cast<int>(caps.MaxStreams));
  cThisPlatform::log(kLogInfo, "bilgi: en geniş vertex stride: %d", static_cast<int>(caps.MaxStreamStride));
  cThisPlatform::log(kLogInfo, "bilgi: gamma düzeltme desteği %s", presence(mFullScreenGamma));
  cThisPlatform::log(kLogInfo, "bilgi: kalibratör ile gamma düzeltme desteği %s",
                     presence(mCanCalibrateGamma));
}

bool cGraphicsHardware::checkCapabilities() {
  // The high half of the version word only marks the shader type. With it cut off, 0xFFFE0300
  // becomes 0x0300, which is logged as 3.0 and can be compared with 0x0101.
  const uint32_t vertexVersion = mCaps.VertexShaderVersion & 0xFFFF;
  if (vertexVersion < 0x0101) {
    cThisPlatform::log(kLogError, "Hata: ekran kartınız vertex shader 1.1 ya da üzerini desteklemiyor");
    return false;
  }
  mVertexShaderVersion = vertexVersion;
  cThisPlatform::log(kLogInfo, "vertex shader sürümü: %d.%d", static_cast<int>(vertexVersion >> 8),
                     static_cast<int>(vertexVersion & 0xFF));

  const uint32_t pixelVersion = mCaps.PixelShaderVersion & 0xFFFF;
  if (pixelVersion < 0x0101) {
    cThisPlatform::log(kLogError, "Hata: ekran kartınız pixel shader 1.1 ya da üzerini desteklemiyor");
    return false;
  }
  mPixelShaderVersion = pixelVersion;
  cThisPlatform::log(kLogInfo, "pixel shader sürümü: %d.%d", static_cast<int>(pixelVersion >> 8),
                     static_cast<int>(pixelVersion & 0xFF));

  const int textures = static_cast<int>(mCaps.MaxSimultaneousTextures);
  if (textures < 2) {
    cThisPlatform::log(kLogError, "Hata: aynı anda erişilebilir doku adedi çok düşük (%d)", textures);
    cThisPlatform::log(kLogError,
                       "(grafik modülü doğru çalışmak için en az iki (2) doku kaplama ünitesi gerektiriyor)");
    return false;
  }
  cThisPlatform::log(kLogInfo, "aynı anda erişilebilir doku adedi: %d", textures);

  // A missing colour cursor is no reason to refuse the card: mHardwareCursor keeps its value and
  // the start goes on.
  if (mCaps.CursorCaps & D3DCURSORCAPS_COLOR) {
    mHardwareCursor = 1;
    cThisPlatform::log(kLogInfo, "donanım destekli fare imleci kullanılıyor");
  } else {
    cThisPlatform::log(kLogInfo, "donanım destekli fare imleci bulunamadı, alternatif metod kullanılıyor");
  }
  return true;
}

// The order matters: the present parameters ask the Direct3D object for the display mode, the
// checks read the device's capabilities, and the glow listeners need the device. A refusal by
// checkCapabilities() leaves both objects held, so release() is still needed to free them.
bool cGraphicsHardware::init() {
  // What the Direct3D layer has to say about itself (GL failures, shader errors) goes to the client's log.
  setD3D9LogHandler([](const char* line) { cThisPlatform::log(kLogNote, "%s", line); });
  mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!mDirect3D) return false;

  HWND window = kThisPlatform.mMainWindow;
  D3DPRESENT_PARAMETERS parameters =
      fillPresentParameters(window, screenWidth(), screenHeight(), mFullScreen != 0, false);

  cThisPlatform::log(kLogInfo, "Sistemdeki erişilebilir grafik birimlerinin listesi:");
  UINT adapter = D3DADAPTER_DEFAULT;
  D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
  const UINT adapterCount = mDirect3D->GetAdapterCount();
  for (UINT i = 0; i < adapterCount; ++i) {
    D3DADAPTER_IDENTIFIER9 identifier{};
    if (FAILED(mDirect3D->GetAdapterIdentifier(i, 0, &identifier))) continue;
    identifier.Description[sizeof identifier.Description - 1] = 0;
    if (std::strcmp(identifier.Description, kPerfHudAdapter) == 0) {
      // Finding the analyser ends the search; otherwise the loop only lists the adapters, and the
      // default one stays chosen with the hardware device.
      adapter = i;
      deviceType = D3DDEVTYPE_REF;
      break;
    }
    cThisPlatform::log(kLogInfo, "Grafik birimi %d: %s", static_cast<int>(i), identifier.Description);
  }

  const HRESULT created =
      mDirect3D->CreateDevice(adapter, deviceType, window, kBehaviourFlags, &parameters, &mDevice);
  if (FAILED(created)) {
    mDevice = nullptr;
    cThisPlatform::log(kLogError, "Hata: Bir DirectX sorunu yazılımın başlamasını engelledi (%.8X)",
                       static_cast<uint32_t>(created));
    return false;
  }

  mDevice->GetDeviceCaps(&mCaps);
  mFullScreenGamma = (mCaps.Caps2 & D3DCAPS2_FULLSCREENGAMMA) ? 1 : 0;
  mCanCalibrateGamma = (mCaps.Caps2 & D3DCAPS2_CANCALIBRATEGAMMA) ? 1 : 0;
  logCapabilities();
  mMaxAnisotropy = mCaps.MaxAnisotropy;
  if (!checkCapabilities()) return false;

  // Connecting runs createGlowTargets() at once, so the targets are attempted before the first
  // frame. The connections are members because a scoped connection disconnects when it is
  // destroyed.
  mGlowResetConnection = connectDeviceReset([this] { createGlowTargets(); });
  mGlowLostConnection = connectDeviceLost([this] { releaseGlowTargets(); });

  kRenderStateCache.setDefaults(mDevice);

  // No stale picture shows in any back buffer.
  for (UINT i = 0; i < 2 * parameters.BackBufferCount; ++i) {
    // One back buffer gives two passes, 2 * 1, enough for the back buffer and the picture on
    // screen.
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kRenderResources.mClearColour, 1.0f, 0);
    mDevice->Present(nullptr, nullptr, nullptr, nullptr);
  }

  D3DXMATRIX projection;
  // One unit is one pixel, with the origin in the middle of the screen: at 1024 by 768, x runs
  // from -512 to 512 and y from -384 to 384.
  D3DXMatrixOrthoRH(&projection, static_cast<float>(screenWidth()), static_cast<float>(screenHeight()),
                    -1000000.0f, 1000000.0f);
  D3DXMATRIX view;
  D3DXMatrixIdentity(&view);
  mDevice->SetTransform(D3DTS_PROJECTION, &projection);
  mDevice->SetTransform(D3DTS_VIEW, &view);

  // setGamma() does not store its arguments, so these fields are filled separately and have to
  // match the call below.
  mBrightness = 1.0f;
  mContrast = 1.0f;
  mGamma = 1.2f;
  setGamma(1.0f, 1.0f, 1.2f);

  mFramesThisSecond = 0;
  mFrameCount = 0;
  return true;
}

// Runs from init() and again after each successful device reset. A target that already exists is
// kept, so a second call creates only what is missing. Each failure clears mGlowAvailable and is
// logged with a number: 1 to 3 for the texture that failed, 4 for a format that cannot be rendered
// to.
void cGraphicsHardware::createGlowTargets() {
  const char* const kWarning =
      "Uyarı: parlama efekti düşük video belleği ya da donanımsal destek sorunu yüzünden "
      "kapalı (%d)";
  if (!mDirect3D || !mDevice) return;
  if (FAILED(mDirect3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                          D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8))) {
    cThisPlatform::log(kLogWarning, kWarning, 4);
    mGlowAvailable = 0;
    return;
  }
  // Moves managed resources out of video memory first, which leaves more room for the default-pool
  // targets; Direct3D loads them again from its system copies when they are used.
  mDevice->EvictManagedResources();
  const struct {
    IDirect3DTexture9*& target;
    UINT width;
    UINT height;
  } targets[] = {{mGlowSceneTarget, screenWidth(), screenHeight()},
                 {mGlowTargetA, kGlowTargetSize, kGlowTargetSize},
                 {mGlowTargetB, kGlowTargetSize, kGlowTargetSize}};
  int number = 1;
  for (const auto& glow : targets) {
    if (!glow.target &&
        FAILED(mDevice->CreateTexture(glow.width, glow.height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                      D3DPOOL_DEFAULT, &glow.target, nullptr))) {
      glow.target = nullptr;
      cThisPlatform::log(kLogWarning, kWarning, number);
      mGlowAvailable = 0;
    }
    ++number;
  }
}

// Targets that are already null are passed over, which matters because the lost signal can come
// several times for one loss.
void cGraphicsHardware::releaseGlowTargets() {
  releaseFully(mGlowSceneTarget);
  releaseFully(mGlowTargetA);
  releaseFully(mGlowTargetB);
}

// With a working device this presents, clears, begins a scene and returns. With a lost one it
// tests, perhaps resets, and waits, without beginning a scene. The call that discovers the loss
// still takes the first path, so recovery starts with the next call.
void cGraphicsHardware::prepare() {
  if (!mDevice) return;
  if (!mDeviceLost) {
    const HRESULT presented = mDevice->Present(nullptr, nullptr, nullptr, nullptr);
    if (presented == D3DERR_DEVICELOST) {
      mDeviceLost = 1;
      cThisPlatform::log(kLogError, " Device is LOST.");
    } else if (presented == D3DERR_DRIVERINTERNALERROR) {
      // A driver error is treated as final: the user is told and the program is asked to quit,
      // with no attempt at a reset.
      cThisPlatform::log(kLogError, "!!! Internal Device Error Occured !!!");
      MessageBoxW(nullptr, L"!!! Internal Device Error Occured !!!", L"ERROR", MB_ICONINFORMATION);
      requestQuit();
    } else if (presented == D3DERR_INVALIDCALL) {
      cThisPlatform::log(kLogError, "cGraphicsHardware::prepare(): device->Present() : D3DERR_INVALIDCALL");
    } else if (FAILED(presented)) {
      cThisPlatform::log(kLogError,
                         "cGraphicsHardware::prepare(): device->Present() : Unknown Fail code: 0x%X",
                         static_cast<uint32_t>(presented));
    }
    // Even a lost frame is cleared and begun; the device ignores both while lost.
    const D3DCOLOR clear = D3DCOLOR_ARGB(0, mBackgroundColour[0], mBackgroundColour[1], mBackgroundColour[2]);
    // The shared copy follows the background colour each frame; the bytes 16, 32, 48 give
    // 0x00102030, with alpha 0.
    kRenderResources.mClearColour = clear;
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
    mDevice->BeginScene();
    return;
  }

  const HRESULT level = mDevice->TestCooperativeLevel();
  // A device that answers OK works again; it takes the reset path too, since a reset that failed earlier may
  // have left the default-pool resources released.
  if (level == D3DERR_DEVICENOTRESET || level == D3D_OK) {
    if (level == D3DERR_DEVICENOTRESET)
      cThisPlatform::log(kLogError, "!!! Direct3D device must be RESET !!!");
    // Default-pool resources have to be gone before reset(), or Direct3D refuses it. After a
    // failed reset the next call emits the signal again, so listeners must bear being called with
    // nothing left to release.
    mDeviceLostSignal();
    cThisPlatform::log(kLogError, " All POOL_DEFAULT resources released.");
    if (reset())
      cThisPlatform::log(kLogInfo, "!!! Direct3D RESET successfuly !!!");
    else
      cThisPlatform::log(kLogError, "!!! Direct3D RESET FAILED !!!");
  } else if (level != D3DERR_DEVICELOST) {
    cThisPlatform::log(kLogError, "!!! UNKNOWN Direct3D Device Lost State !!!");
  }
  mSleep(kLostDeviceWaitMs);
}

// A failure leaves mDeviceLost as it was, so after a loss prepare() tries again. This method does
// not emit the lost signal itself; whoever calls it must have had the default-pool resources
// released, as prepare() does.
bool cGraphicsHardware::reset() {
  // The screen size and mode may have changed.
  D3DPRESENT_PARAMETERS parameters = fillPresentParameters(kThisPlatform.mMainWindow, screenWidth(),
                                                           screenHeight(), mFullScreen != 0, false);
  if (!mDevice) return false;
  if (FAILED(mDevice->Reset(&parameters))) return false;

  // After a loss the flag is cleared only once the listeners have run, so the shader loaders and
  // setGamma() still refuse to work inside a reset listener. The states are reapplied because a
  // reset returns them to their defaults.
  mDeviceResetSignal();
  mDeviceLost = 0;
  kRenderStateCache.reapply();

  SetCursor(nullptr);
  ShowCursor(TRUE);
  mDevice->ShowCursor(TRUE);
  mDevice->SetCursorPosition(static_cast<int>(screenWidth() / 2), static_cast<int>(screenHeight() / 2),
                             D3DCURSOR_IMMEDIATE_UPDATE);
  restoreCursor();
  return true;
}

void cGraphicsHardware::endScene() {
  if (!mDeviceLost && mDevice) mDevice->EndScene();
  mFramesThisSecond += 1;
  mFrameCount += 1;
}

// Listeners run first, while the device still exists. The pointers end up null, so a second call
// finds nothing more to free here.
void cGraphicsHardware::release() {
  mDeviceLostSignal();
  // Nothing may reach the released device through the cache.
  if (mDevice && kRenderStateCache.mDevice == mDevice) kRenderStateCache.mDevice = nullptr;
  // The device holds its own reference to the Direct3D object, so releasing that object first is
  // allowed.
  if (mDirect3D) mDirect3D->Release();
  if (mDevice) mDevice->Release();
  mDirect3D = nullptr;
  mDevice = nullptr;
}

// Builds one curve for all three channels. The start values 1, 1 and 1.2 give a scale of 101 *
// 0.005 + 0.5 = 1.005, so the top entry is 255 * 255 * 1.005, about 65350, just inside 16 bits. A
// brightness of 2 gives 1.505 and about 97863, which is cut to 65535. gamma is a divisor and must
// not be zero.
void cGraphicsHardware::setGamma(float brightness, float contrast, float gamma) {
  if (mDeviceLost || !mFullScreenGamma || !mDevice) return;
  const float scale = (contrast + 100.0f) * 0.005f + brightness * 0.5f;
  const float exponent = 1.0f / gamma;
  D3DGAMMARAMP ramp{};
  for (int i = 0; i < 256; ++i) {
    // The lower test that follows is negated so that a not-a-number value also becomes 0 instead
    // of reaching the conversion to WORD.
    float value = std::pow(static_cast<float>(i) / 255.0f, exponent) * 255.0f * scale * 255.0f;
    // Bright settings would run past the 16-bit range; they saturate instead of wrapping round.
    if (!(value > 0.0f)) value = 0.0f;
    if (value > 65535.0f) value = 65535.0f;
    const WORD level = static_cast<WORD>(value);
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = level;
  }
  mDevice->SetGammaRamp(0, mCanCalibrateGamma ? D3DSGR_CALIBRATE : D3DSGR_NO_CALIBRATION, &ramp);
}

// A lost or missing device and a null name are refused without a log line; file and assembly
// failures are logged by assembleShader(). The code buffer is no longer needed once the shader is
// built, and the shader belongs to the caller.
IDirect3DVertexShader9* cGraphicsHardware::loadVertexShader(const wchar_t* name) {
  if (mDeviceLost || !mDevice || !name) return nullptr;
  ID3DXBuffer* code = assembleShader(name, "Vertex");
  if (!code) return nullptr;
  IDirect3DVertexShader9* shader = nullptr;
  if (FAILED(mDevice->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader)))
    shader = nullptr;
  code->Release();
  return shader;
}

IDirect3DPixelShader9* cGraphicsHardware::loadPixelShader(const wchar_t* name) {
  if (mDeviceLost || !mDevice || !name) return nullptr;
  ID3DXBuffer* code = assembleShader(name, "Pixel");
  if (!code) return nullptr;
  IDirect3DPixelShader9* shader = nullptr;
  if (FAILED(mDevice->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader)))
    shader = nullptr;
  code->Release();
  return shader;
}

void cGraphicsHardware::saveScreenshot(bool shift, bool control) {
  if (mDeviceLost || !mDevice) return;
  char date[9];
  char time[9];
  cThisPlatform::getDateTime(date, time);

  const char* format = shift ? "EKRAN_%s_%s.BMP" : control ? "EKRAN_%s_%s.TGA" : "EKRAN_%s_%s.JPG";
  const D3DXIMAGE_FILEFORMAT fileFormat = shift ? D3DXIFF_BMP : control ? D3DXIFF_TGA : D3DXIFF_JPG;
  char name[256];
  std::snprintf(name, sizeof name, format, date, time);
  // Separators in the two texts would split the name into folders or fail the check below; a time
  // of 10:20:30 becomes 10.20.30.
  for (char* c = name; *c; ++c) {
    if (*c == '/' || *c == '\\') *c = '-';
    if (*c == ':') *c = '.';
  }
  if (!isBareFileName(name)) return;
  // A link where the file would be written (by the name as the file layer maps it) could point anywhere.
  const std::wstring file = toWide(name);
  std::error_code ignored;
  // A query error, such as a file that does not exist yet, counts as no link, so the save goes on.
  if (std::filesystem::is_symlink(resolvePath(file), ignored)) return;

  IDirect3DSurface9* backBuffer = nullptr;
  // The call adds a reference to the surface, which is given back after the save.
  if (FAILED(mDevice->GetRenderTarget(0, &backBuffer)) || !backBuffer) return;
  D3DXSaveSurfaceToFile(file.c_str(), fileFormat, backBuffer, nullptr, nullptr);
  backBuffer->Release();
}
