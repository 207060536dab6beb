// The DirectInput 8 subset the client reads the keyboard and the mouse with: the DirectInput object, the
// system keyboard (256 key bytes, bit 7 down, by DirectInput key code) and the system mouse (buffered
// records of relative axis moves, wheel steps of 120 and buttons), with DirectInput's names, values and
// rules:
// - a foreground device is acquired only while its window is the active one, and is lost when the window
//   loses it: the next read answers DIERR_INPUTLOST, later ones DIERR_NOTACQUIRED until Acquire succeeds;
// - the mouse buffers records only while acquired, as many as DIPROP_BUFFERSIZE says; when the buffer is
//   full the newer records are dropped and the next read answers DI_BUFFEROVERFLOW with the older ones.
// SDL2 stands behind it (platform/dinput/sdl_input.cpp), or the scripted backend of test_control.h.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

inline constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

inline constexpr GUID IID_IDirectInput8W = {
    0xBF798031, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
inline constexpr GUID GUID_SysMouse = {
    0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr GUID GUID_SysKeyboard = {
    0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// DirectInput names its properties by small numbers in place of a GUID.
inline constexpr GUID DIPROP_BUFFERSIZE = {1, 0, 0, {}};

// Results.
inline constexpr HRESULT DI_OK = S_OK;
inline constexpr HRESULT DI_NOEFFECT = S_FALSE;
inline constexpr HRESULT DI_BUFFEROVERFLOW = S_FALSE;
inline constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005);
inline constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000C);
inline constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015);
inline constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001E);
inline constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
inline constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AA);
inline constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047E);
inline constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = static_cast<HRESULT>(0x80070481);
inline constexpr HRESULT DIERR_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT DIERR_NOTBUFFERED = static_cast<HRESULT>(0x80040207);

// Cooperative levels.
inline constexpr DWORD DISCL_EXCLUSIVE = 0x01;
inline constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
inline constexpr DWORD DISCL_FOREGROUND = 0x04;
inline constexpr DWORD DISCL_BACKGROUND = 0x08;

// GetDeviceData flags: look at the records without taking them.
inline constexpr DWORD DIGDD_PEEK = 0x01;

// Offsets of the mouse's objects, as its records name them.
inline constexpr DWORD DIMOFS_X = 0;
inline constexpr DWORD DIMOFS_Y = 4;
inline constexpr DWORD DIMOFS_Z = 8;
inline constexpr DWORD DIMOFS_BUTTON0 = 12;
inline constexpr DWORD DIMOFS_BUTTON1 = 13;
inline constexpr DWORD DIMOFS_BUTTON2 = 14;
inline constexpr DWORD DIMOFS_BUTTON3 = 15;

struct DIOBJECTDATAFORMAT;
struct DIDATAFORMAT {
  DWORD dwSize;
  DWORD dwObjSize;
  DWORD dwFlags;
  DWORD dwDataSize;
  DWORD dwNumObjs;
  const DIOBJECTDATAFORMAT* rgodf;
};
// The standard formats: the keyboard's 256 key bytes and the mouse's state of three axes and four buttons.
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;

struct DIPROPHEADER {
  DWORD dwSize;
  DWORD dwHeaderSize;
  DWORD dwObj;
  DWORD dwHow;
};
inline constexpr DWORD DIPH_DEVICE = 0;
struct DIPROPDWORD {
  DIPROPHEADER diph;
  DWORD dwData;
};

// One buffered record: the object's offset and its value (a signed axis delta, or 0x80 for a pressed button).
struct DIDEVICEOBJECTDATA {
  DWORD dwOfs;
  DWORD dwData;
  DWORD dwTimeStamp;
  DWORD dwSequence;
  uintptr_t uAppData;
};

struct IDirectInputDevice8W : IUnknown {
  virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) = 0;
  virtual HRESULT Acquire() = 0;
  virtual HRESULT Unacquire() = 0;
  virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
  // Takes up to *inOut records, oldest first; *inOut becomes the number taken.
  virtual HRESULT GetDeviceData(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* inOut, DWORD flags) = 0;

 protected:
  ~IDirectInputDevice8W() = default;
};

struct IDirectInput8W : IUnknown {
  virtual HRESULT CreateDevice(REFGUID device, IDirectInputDevice8W** out, IUnknown* outer) = 0;

 protected:
  ~IDirectInput8W() = default;
};

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, void** out,
                           IUnknown* outer);

// DirectInput key codes (PC scan codes of set 1; the extended keys have bit 7 set).
inline constexpr int DIK_ESCAPE = 0x01;
inline constexpr int DIK_1 = 0x02;
inline constexpr int DIK_0 = 0x0B;
inline constexpr int DIK_BACK = 0x0E;
inline constexpr int DIK_TAB = 0x0F;
inline constexpr int DIK_Q = 0x10;
inline constexpr int DIK_W = 0x11;
inline constexpr int DIK_E = 0x12;
inline constexpr int DIK_R = 0x13;
inline constexpr int DIK_T = 0x14;
inline constexpr int DIK_Y = 0x15;
inline constexpr int DIK_U = 0x16;
inline constexpr int DIK_I = 0x17;
inline constexpr int DIK_O = 0x18;
inline constexpr int DIK_P = 0x19;
inline constexpr int DIK_RETURN = 0x1C;
inline constexpr int DIK_LCONTROL = 0x1D;
inline constexpr int DIK_A = 0x1E;
inline constexpr int DIK_S = 0x1F;
inline constexpr int DIK_D = 0x20;
inline constexpr int DIK_F = 0x21;
inline constexpr int DIK_G = 0x22;
inline constexpr int DIK_H = 0x23;
inline constexpr int DIK_J = 0x24;
inline constexpr int DIK_K = 0x25;
inline constexpr int DIK_L = 0x26;
inline constexpr int DIK_GRAVE = 0x29;
inline constexpr int DIK_LSHIFT = 0x2A;
inline constexpr int DIK_Z = 0x2C;
inline constexpr int DIK_X = 0x2D;
inline constexpr int DIK_C = 0x2E;
inline constexpr int DIK_V = 0x2F;
inline constexpr int DIK_B = 0x30;
inline constexpr int DIK_N = 0x31;
inline constexpr int DIK_M = 0x32;
inline constexpr int DIK_RSHIFT = 0x36;
inline constexpr int DIK_LMENU = 0x38;
inline constexpr int DIK_SPACE = 0x39;
inline constexpr int DIK_F1 = 0x3B;
inline constexpr int DIK_F2 = 0x3C;
inline constexpr int DIK_F3 = 0x3D;
inline constexpr int DIK_F4 = 0x3E;
inline constexpr int DIK_F5 = 0x3F;
inline constexpr int DIK_F6 = 0x40;
inline constexpr int DIK_F7 = 0x41;
inline constexpr int DIK_F8 = 0x42;
inline constexpr int DIK_F9 = 0x43;
inline constexpr int DIK_F10 = 0x44;
inline constexpr int DIK_NUMLOCK = 0x45;
inline constexpr int DIK_SUBTRACT = 0x4A;
inline constexpr int DIK_ADD = 0x4E;
inline constexpr int DIK_F11 = 0x57;
inline constexpr int DIK_F12 = 0x58;
inline constexpr int DIK_NUMPADENTER = 0x9C;
inline constexpr int DIK_RCONTROL = 0x9D;
inline constexpr int DIK_SYSRQ = 0xB7;
inline constexpr int DIK_RMENU = 0xB8;
inline constexpr int DIK_PAUSE = 0xC5;
inline constexpr int DIK_HOME = 0xC7;
inline constexpr int DIK_UP = 0xC8;
inline constexpr int DIK_LEFT = 0xCB;
inline constexpr int DIK_RIGHT = 0xCD;
inline constexpr int DIK_END = 0xCF;
inline constexpr int DIK_DOWN = 0xD0;
inline constexpr int DIK_DELETE = 0xD3;
