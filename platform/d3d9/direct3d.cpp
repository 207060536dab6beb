// The Direct3D object: adapters, display mode, format checks and device creation, and the test controls
// that shape what it reports and makes.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/com_reference.h"
#include "platform/d3d9/backend.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/formats.h"
#include "platform/d3d9/probe.h"
#include "platform/d3d9/recording_device.h"
#include "platform/d3d9/test_control.h"
#include "platform/window/sdl_bridge.h"

namespace d3d9_layer {

namespace {

constexpr DWORD kUsageDepthStencil = 0x00000002;

// Answers the adapter, format and caps queries and makes devices over whichever backend it was
// constructed with. Its methods read d3d9TestControl() at the time of the call, so changing the
// controls affects an object that already exists, except for mBackend, which is fixed at
// construction. The destructor is private because the object lives on the heap and goes away
// through Release.
class cDirect3D9 final : public IDirect3D9 {
 public:
  explicit cDirect3D9(eD3D9Backend backend) : mBackend(backend) {}

  ULONG AddRef() override { return ++mCount; }
  ULONG Release() override {
    return releaseReference(mCount, [this] { delete this; });
  }

  UINT GetAdapterCount() override {
    const auto& adapters = d3d9TestControl().adapters;
    // An empty adapter list in the test controls stands for one adapter, so index 0 is accepted by
    // default and index 1 is refused.
    return adapters.empty() ? 1 : static_cast<UINT>(adapters.size());
  }

  HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override {
    if (!identifier || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    *identifier = {};
    const auto& adapters = d3d9TestControl().adapters;
    std::string description;
    if (!adapters.empty()) {
      // The check at the top compared adapter with GetAdapterCount(), which is this list's size
      // when it is not empty, so the index is in range.
      description = adapters[adapter];
    } else if (mBackend == eD3D9Backend::kRecording) {
      description = "Recording device";
    } else {
      description = d3d9RendererName();
      if (description.empty()) description = "OpenGL 4.5";
    }
    std::snprintf(identifier->Driver, sizeof identifier->Driver, "%s", "OpenGL 4.5 core");
    std::snprintf(identifier->Description, sizeof identifier->Description, "%s", description.c_str());
    // Display names count from 1: adapter 0 is reported as DISPLAY1.
    std::snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "\\\\.\\DISPLAY%u", adapter + 1);
    return D3D_OK;
  }

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    if (!mode || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    // A forced failure returns before the caller's mode is written.
    if (FAILED(d3d9TestControl().displayModeResult)) return d3d9TestControl().displayModeResult;
    *mode = {1024, 768, 60, D3DFMT_X8R8G8B8};
    SDL_DisplayMode desktop;
    // The fixed 1024 x 768 mode stays unless the GL backend is in use, SDL's video is already
    // running and the query succeeds. SDL is asked about display 0 whatever the adapter index is.
    if (mBackend == eD3D9Backend::kGl && SDL_WasInit(SDL_INIT_VIDEO) &&
        SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      mode->Width = static_cast<UINT>(desktop.w);
      mode->Height = static_cast<UINT>(desktop.h);
      mode->RefreshRate = static_cast<UINT>(desktop.refresh_rate);
    }
    return D3D_OK;
  }

  // What a device made now would report (the test controls' edits included), without making one.
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) override {
    if (!caps || adapter >= GetAdapterCount() ||
        (deviceType != D3DDEVTYPE_HAL && deviceType != D3DDEVTYPE_REF))
      return D3DERR_INVALIDCALL;
    if (mBackend == eD3D9Backend::kRecording)
      createMemoryBackend()->fillCaps(*caps);
    else if (!d3d9ProbeCaps(*caps))
      return D3DERR_NOTAVAILABLE;
    caps->DeviceType = deviceType;
    caps->AdapterOrdinal = adapter;
    // The edit hook runs last, so it can override the device type and ordinal set just above as
    // well as the backend's values.
    if (d3d9TestControl().editCaps) d3d9TestControl().editCaps(*caps);
    return D3D_OK;
  }

  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE resourceType,
                            D3DFORMAT checkFormat) override {
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    // When this hook is set it decides alone: the format table and the resource type check below
    // are not consulted.
    if (const auto& override = d3d9TestControl().formatSupported) {
      return override(usage, resourceType, checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    const cFormatInfo* info = findFormat(checkFormat);
    bool supported = info != nullptr;
    if (supported && (usage & D3DUSAGE_RENDERTARGET)) supported = info->renderTarget;
    if (supported && (usage & kUsageDepthStencil)) supported = info->depth;
    // Depth formats and the depth usage bit must go together. D24X8 passes with the bit and is
    // refused without it, while A8R8G8B8 is refused with it.
    if (supported && !(usage & kUsageDepthStencil)) supported = !info->depth;
    if (resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_SURFACE) supported = false;
    return supported ? D3D_OK : D3DERR_NOTAVAILABLE;
  }

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override {
    if (!device || !parameters || adapter >= GetAdapterCount() ||
        (deviceType != D3DDEVTYPE_HAL && deviceType != D3DDEVTYPE_REF)) {
      return D3DERR_INVALIDCALL;
    }
    *device = nullptr;
    const cD3D9TestControl& control = d3d9TestControl();
    // The output pointer is already null here, so a caller that ignores a forced failure does not
    // keep an old device.
    if (FAILED(control.createDeviceResult)) return control.createDeviceResult;
    const bool recording = mBackend == eD3D9Backend::kRecording;
    HWND window = parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
    // The recording backend needs no window, so none is looked up for it. Otherwise the device
    // window wins over the focus window.
    SDL_Window* sdlWindow = window && !recording ? getSdlWindow(window) : nullptr;
    if (sdlWindow) {
      // Windowed devices without a size take the window's client size, as Direct3D does.
      const char* driver = SDL_GetCurrentVideoDriver();
      if (parameters->BackBufferWidth == 0 || parameters->BackBufferHeight == 0) {
        int width = 0, height = 0;
        SDL_GetWindowSize(sdlWindow, &width, &height);
        parameters->BackBufferWidth = static_cast<UINT>(width);
        parameters->BackBufferHeight = static_cast<UINT>(height);
      }
      // The offscreen and dummy drivers show nothing: the device keeps its picture for read-back.
      if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        // A null window makes cGlBackend::start create a headless context.
        sdlWindow = nullptr;
      }
    }
    if (parameters->BackBufferFormat == D3DFMT_UNKNOWN) parameters->BackBufferFormat = D3DFMT_X8R8G8B8;
    auto* made = new cDevice(this, recording ? createMemoryBackend() : createGlBackend(), recording,
                             control.deviceFaults);
    // The size and format defaults must be filled in before this call, because the backend sizes
    // its depth buffer from these parameters.
    const HRESULT hr = made->start(adapter, deviceType, *parameters, sdlWindow, control.editCaps);
    if (FAILED(hr)) {
      // The device is reference counted, so a failed one is given up through Release. The caller's
      // pointer stays null.
      made->Release();
      return hr;
    }
    // The recording device's log opens with its own creation.
    made->record("IDirect3D9::CreateDevice",
                 {adapter, deviceType, d3dArg(focusWindow), behaviorFlags, parameters->BackBufferWidth,
                  parameters->BackBufferHeight, static_cast<uint64_t>(parameters->Windowed)});
    *device = made;
    return D3D_OK;
  }

 private:
  ~cDirect3D9() = default;
  // The creator owns the first reference, so Direct3DCreate9 and createRecordingDevice do not call
  // AddRef.
  ULONG mCount = 1;
  eD3D9Backend mBackend;
};

}  // namespace

}  // namespace d3d9_layer

using namespace d3d9_layer;

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  // The top bit is masked off, so D3D_SDK_VERSION is accepted with or without it. Another version
  // gives null.
  if ((sdkVersion & 0x7FFFFFFFu) != D3D_SDK_VERSION) return nullptr;
  return new cDirect3D9(d3d9TestControl().backend);
}

D3DPRESENT_PARAMETERS d3d9TestPresentParameters(UINT width, UINT height, bool windowed) {
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = width;
  parameters.BackBufferHeight = height;
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.Windowed = windowed ? TRUE : FALSE;
  parameters.EnableAutoDepthStencil = TRUE;
  parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  return parameters;
}

cD3D9TestControl& d3d9TestControl() {
  // Made on first use and shared by the whole process, so a test's settings stay in force until
  // they are changed or reset.
  static cD3D9TestControl control;
  return control;
}

// Assigns into the same object, so references obtained earlier from d3d9TestControl() stay valid
// and see the defaults.
void resetD3D9TestControl() { d3d9TestControl() = cD3D9TestControl{}; }

cDeviceFaults* d3d9DeviceFaults(IDirect3DDevice9* device) {
  // The cast gives null for a null pointer and for a device of another class. The helpers below
  // use the same test and answer with null, 0 or false.
  auto* ours = dynamic_cast<cDevice*>(device);
  return ours ? &ours->faults() : nullptr;
}

uint64_t d3d9DrawCalls(IDirect3DDevice9* device) {
  auto* ours = dynamic_cast<cDevice*>(device);
  return ours ? ours->drawCalls() : 0;
}

bool d3d9ShownPicture(IDirect3DDevice9* device, std::vector<uint32_t>& pixels) {
  auto* ours = dynamic_cast<cDevice*>(device);
  // On false the caller's pixels are left as they were.
  if (!ours) return false;
  ours->backend().shownPicture(pixels);
  return true;
}

bool d3d9CursorState(IDirect3DDevice9* device, cD3D9CursorState& state) {
  auto* ours = dynamic_cast<cDevice*>(device);
  if (!ours) return false;
  const cCursorImage& image = ours->cursor();
  state.width = image.width;
  state.height = image.height;
  state.hotSpotX = image.hotSpotX;
  state.hotSpotY = image.hotSpotY;
  state.pixels = image.pixels;
  state.shown = ours->cursorShown();
  state.position = ours->cursorPosition();
  return true;
}

cD3DCallLog* d3d9CallLog(IDirect3DDevice9* device) {
  auto* ours = dynamic_cast<cDevice*>(device);
  return ours ? ours->log() : nullptr;
}

IDirect3DDevice9* createRecordingDevice(UINT width, UINT height) {
  IDirect3D9* direct3d = new cDirect3D9(eD3D9Backend::kRecording);
  D3DPRESENT_PARAMETERS parameters = d3d9TestPresentParameters(width, height);
  IDirect3DDevice9* device = nullptr;
  // The result is not needed: CreateDevice nulls the output before it can fail on a forced result,
  // so a failure shows up as a null return.
  direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                         &device);
  direct3d->Release();  // the device holds it
  return device;
}

// The call log.

std::vector<const cD3DCall*> cD3DCallLog::find(std::string_view name,
                                               std::initializer_list<uint64_t> args) const {
  std::vector<const cD3DCall*> found;
  for (const cD3DCall& call : mCalls) {
    // The arguments match as a prefix: searching for (0, 3) finds a call logged with (0, 3, 7),
    // and an empty list finds every call of that name. The returned pointers refer to the log's
    // own entries, not to copies.
    if (call.name != name || call.args.size() < args.size()) continue;
    if (std::equal(args.begin(), args.end(), call.args.begin())) found.push_back(&call);
  }
  return found;
}

std::string cD3DCallLog::dump() const {
  std::string text;
  for (const cD3DCall& call : mCalls) text += call.describe() + "\n";
  return text;
}

HRESULT cD3DCallLog::add(cD3DCall call) {
  // The hook sees the call before it is stored, and what it returns is both logged and handed back
  // to the caller.
  call.result = resultHook ? resultHook(call) : D3D_OK;
  mCalls.push_back(std::move(call));
  return mCalls.back().result;
}

void cD3DCallLog::setLastResult(HRESULT result) {
  if (!mCalls.empty()) mCalls.back().result = result;
}

std::string cD3DCall::describe() const {
  std::ostringstream out;
  out << name << '(';
  for (size_t i = 0; i < args.size(); ++i) out << (i ? ", " : "") << args[i];
  out << ')';
  // Arguments print in decimal and a result other than D3D_OK in hexadecimal, as in SetTexture(0,
  // 5) -> 0x8876086c.
  if (result != D3D_OK) out << " -> 0x" << std::hex << static_cast<uint32_t>(result);
  return out.str();
}
