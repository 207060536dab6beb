// The DirectInput layer on its scripted backend: creation rules, foreground acquisition and its loss, the
// keyboard state, the mouse's record buffer with its overflow, and the SDL scan-code table.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/dinput/backend.h"
#include "platform/dinput/dinput.h"
#include "platform/dinput/test_control.h"

namespace {

// Drives the DirectInput layer through its public interfaces while a scripted backend supplies
// focus, keys and mouse records. The fixture selects that backend, creates both devices and sets
// format, cooperative level and buffer size, which has to happen before Acquire. A test then
// scripts input, acquires a device and reads its state or records. The test control is shared
// state, so the tests that use it reset it before and after. The window handle is the address of a
// static byte: non-null and stable, but no real window.
HWND testWindow() {
  static char window;
  return reinterpret_cast<HWND>(&window);
}

// Leaves both devices configured but not acquired, so each test decides when acquisition happens
// and what the focus is at that moment.
class DInput : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDInputTestControl();
    dinputTestControl().backend = eDInputBackend::kScripted;
    void* out = nullptr;
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &out, nullptr), DI_OK);
    mInput = static_cast<IDirectInput8W*>(out);
    ASSERT_EQ(mInput->CreateDevice(GUID_SysKeyboard, &mKeyboard, nullptr), DI_OK);
    ASSERT_EQ(mInput->CreateDevice(GUID_SysMouse, &mMouse, nullptr), DI_OK);
    ASSERT_EQ(mKeyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    ASSERT_EQ(mMouse->SetDataFormat(&c_dfDIMouse), DI_OK);
    for (IDirectInputDevice8W* device : {mKeyboard, mMouse}) {
      ASSERT_EQ(device->SetCooperativeLevel(testWindow(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    }
    // The overflow test counts on this 8. With a size of 0, reads would fail with
    // DIERR_NOTBUFFERED.
    setBufferSize(8);
  }
  void TearDown() override {
    // A callback may hold references to locals of a test body that has already ended, so it goes
    // before the releases below can call it.
    dinputTestControl().onCall = nullptr;
    for (IUnknown* object : {static_cast<IUnknown*>(mKeyboard), static_cast<IUnknown*>(mMouse),
                             static_cast<IUnknown*>(mInput)}) {
      // A failed ASSERT in SetUp leaves the later pointers null, and TearDown still runs.
      if (object) {
        EXPECT_EQ(object->Release(), 0u);
      }
    }
    resetDInputTestControl();
  }

  // Returns the result instead of checking it, because one test expects a refusal. DIPH_DEVICE
  // with object 0 addresses the whole device.
  HRESULT setBufferSize(DWORD size) {
    DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, size};
    return mMouse->SetProperty(DIPROP_BUFFERSIZE, &property.diph);
  }

  // Reads up to `room` records; the result and the records read.
  HRESULT read(std::vector<DIDEVICEOBJECTDATA>& records, DWORD room = 8, DWORD flags = 0) {
    records.assign(room, {});
    // Goes in as the room available and comes back as the number of records, to which the vector
    // is then cut.
    DWORD count = room;
    const HRESULT hr = mMouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records.data(), &count, flags);
    records.resize(count);
    return hr;
  }

  IDirectInput8W* mInput = nullptr;
  IDirectInputDevice8W* mKeyboard = nullptr;
  IDirectInputDevice8W* mMouse = nullptr;
};

TEST(DInputCreate, RefusesOtherVersionsInterfacesAndDevices) {
  resetDInputTestControl();
  dinputTestControl().backend = eDInputBackend::kScripted;
  void* out = nullptr;
  // 0x0700 is older than DirectInput 8 and 0x0900 newer, and each has its own error.
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8W, &out, nullptr),
            DIERR_OLDDIRECTINPUTVERSION);
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0900, IID_IDirectInput8W, &out, nullptr),
            DIERR_BETADIRECTINPUTVERSION);
  EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, GUID_SysMouse, &out, nullptr),
            DIERR_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // An injected result wins over arguments that are otherwise valid, and stays until it is set
  // back to DI_OK below.
  dinputTestControl().createResult = DIERR_NOTINITIALIZED;
  EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &out, nullptr),
            DIERR_NOTINITIALIZED);
  dinputTestControl().createResult = DI_OK;
  ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &out, nullptr), DI_OK);
  auto* input = static_cast<IDirectInput8W*>(out);
  IDirectInputDevice8W* device = nullptr;
  // An interface id is a well-formed GUID that names no device.
  EXPECT_EQ(input->CreateDevice(IID_IDirectInput8W, &device, nullptr), DIERR_DEVICENOTREG);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(input->Release(), 0u);
  resetDInputTestControl();
}

TEST_F(DInput, AForegroundDeviceIsAcquiredOnlyInTheForegroundAndLostWithIt) {
  scriptedInput().setForeground(false);
  EXPECT_EQ(mKeyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
  uint8_t keys[256];
  // The refused Acquire must leave the device unacquired.
  EXPECT_EQ(mKeyboard->GetDeviceState(256, keys), DIERR_NOTACQUIRED);
  scriptedInput().setForeground(true);
  EXPECT_EQ(mKeyboard->Acquire(), DI_OK);
  EXPECT_EQ(mKeyboard->Acquire(), DI_NOEFFECT);
  // The data format can't be changed while the device is acquired, even to the same one.
  EXPECT_EQ(mKeyboard->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
  scriptedInput().setKey(DIK_F10, true);
  ASSERT_EQ(mKeyboard->GetDeviceState(256, keys), DI_OK);
  // A key that is down has the high bit of its byte set.
  EXPECT_EQ(keys[DIK_F10], 0x80);
  EXPECT_EQ(keys[DIK_F11], 0);
  // The window goes to the background: the next read reports the loss once.
  scriptedInput().setForeground(false);
  EXPECT_EQ(mKeyboard->GetDeviceState(256, keys), DIERR_INPUTLOST);
  EXPECT_EQ(mKeyboard->GetDeviceState(256, keys), DIERR_NOTACQUIRED);
  // The loss has already unacquired the device, so there is nothing left to undo.
  EXPECT_EQ(mKeyboard->Unacquire(), DI_NOEFFECT);
}

TEST_F(DInput, TheMouseBuffersRecordsInOrderOnlyWhileAcquired) {
  scriptedInput().pushMouse(DIMOFS_X, 99);  // before the acquisition: never seen
  ASSERT_EQ(mMouse->Acquire(), DI_OK);
  scriptedInput().pushMouse(DIMOFS_X, -3);
  scriptedInput().pushMouse(DIMOFS_Z, -120);
  scriptedInput().pushMouse(DIMOFS_BUTTON1, 1);
  std::vector<DIDEVICEOBJECTDATA> records;
  // Peeking takes two of the three records without removing them, so the next read still finds
  // three.
  ASSERT_EQ(read(records, 2, DIGDD_PEEK), DI_OK);
  ASSERT_EQ(records.size(), 2u);
  ASSERT_EQ(read(records), DI_OK);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].dwOfs, DIMOFS_X);
  // Movement is signed but travels in an unsigned DWORD, hence the cast back.
  EXPECT_EQ(static_cast<int>(records[0].dwData), -3);
  EXPECT_EQ(records[1].dwOfs, DIMOFS_Z);
  EXPECT_EQ(static_cast<int>(records[1].dwData), -120);
  EXPECT_EQ(records[2].dwOfs, DIMOFS_BUTTON1);
  // The button was pushed as 1 and arrives as 0x80, the same high bit as for keys.
  EXPECT_EQ(records[2].dwData, 0x80u);
  EXPECT_LT(records[0].dwSequence, records[1].dwSequence);
  ASSERT_EQ(read(records), DI_OK);
  EXPECT_TRUE(records.empty());

  EXPECT_EQ(mMouse->Unacquire(), DI_OK);
  // Input from this gap is dropped, not held back for the next acquisition.
  scriptedInput().pushMouse(DIMOFS_Y, 7);
  EXPECT_EQ(read(records), DIERR_NOTACQUIRED);
  ASSERT_EQ(mMouse->Acquire(), DI_OK);
  ASSERT_EQ(read(records), DI_OK);
  EXPECT_TRUE(records.empty()) << "a record from while it was not acquired";
}

TEST_F(DInput, AFullBufferKeepsTheOldestRecordsAndReportsTheOverflowOnce) {
  ASSERT_EQ(mMouse->Acquire(), DI_OK);
  // Eleven records meet a buffer of 8: 1 to 8 stay, 9 to 11 are dropped. The read offers room for
  // 16, so the buffer and not the caller sets the limit.
  for (int i = 1; i <= 11; ++i) scriptedInput().pushMouse(DIMOFS_X, i);
  std::vector<DIDEVICEOBJECTDATA> records;
  ASSERT_EQ(read(records, 16), DI_BUFFEROVERFLOW);
  ASSERT_EQ(records.size(), 8u);
  EXPECT_EQ(records.front().dwData, 1u);
  EXPECT_EQ(records.back().dwData, 8u);
  // The first read emptied the buffer and cleared the overflow with it.
  ASSERT_EQ(read(records, 16), DI_OK);
  EXPECT_TRUE(records.empty());
  // Without a buffer there are no records to read, and the size is fixed while acquired.
  EXPECT_EQ(setBufferSize(4), DIERR_ACQUIRED);
  // The size can change only after this; the same call with the device acquired was refused above.
  mMouse->Unacquire();
  ASSERT_EQ(setBufferSize(0), DI_OK);
  mMouse->Acquire();
  EXPECT_EQ(read(records), DIERR_NOTBUFFERED);
}

TEST_F(DInput, InjectedFaultsComeFirstAndALostReadUnacquires) {
  ASSERT_EQ(mMouse->Acquire(), DI_OK);
  // The list is used up one result per read. An injected loss also unacquires the device, as a
  // real one does, so the second read fails without any injection.
  dinputTestControl().mouse.readResults = {DIERR_INPUTLOST};
  std::vector<DIDEVICEOBJECTDATA> records;
  EXPECT_EQ(read(records), DIERR_INPUTLOST);
  EXPECT_EQ(read(records), DIERR_NOTACQUIRED);
  dinputTestControl().mouse.acquireResults = {DIERR_OTHERAPPHASPRIO};
  EXPECT_EQ(mMouse->Acquire(), DIERR_OTHERAPPHASPRIO);
  // DI_OK and not DI_NOEFFECT, because the injected refusal left the device unacquired.
  EXPECT_EQ(mMouse->Acquire(), DI_OK);
  std::vector<std::string> calls;
  dinputTestControl().onCall = [&](const std::string& call) { calls.push_back(call); };
  read(records);
  // Cleared while the captured vector still exists, and so that later calls aren't recorded.
  dinputTestControl().onCall = nullptr;
  EXPECT_EQ(calls, std::vector<std::string>{"Mouse::GetDeviceData"});
}

TEST_F(DInput, ArgumentsAreChecked) {
  EXPECT_EQ(mKeyboard->SetCooperativeLevel(testWindow(), DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE),
            DIERR_INVALIDPARAM);
  EXPECT_EQ(mKeyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
            DIERR_INVALIDPARAM);
  EXPECT_EQ(mMouse->SetDataFormat(&c_dfDIKeyboard), DIERR_INVALIDPARAM);
  // Acquired first, so that the error below can come only from the buffer of 16 bytes where the
  // format needs 256.
  ASSERT_EQ(mKeyboard->Acquire(), DI_OK);
  uint8_t small[16];
  EXPECT_EQ(mKeyboard->GetDeviceState(sizeof small, small), DIERR_INVALIDPARAM);
  DWORD count = 8;
  DIDEVICEOBJECTDATA record{};
  // The mouse isn't acquired here, so the record size has to be checked before the acquisition.
  EXPECT_EQ(mMouse->GetDeviceData(sizeof record - 1, &record, &count, 0), DIERR_INVALIDPARAM);
}

TEST(DInputSdlKeys, ScanCodesBecomeDirectInputKeyCodes) {
  // Includes keys that share a legend but need separate codes, such as left and right control, or
  // the digit 1 and keypad 1.
  const std::pair<SDL_Scancode, int> cases[] = {
      {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
      {SDL_SCANCODE_1, DIK_1},
      {SDL_SCANCODE_A, DIK_A},
      {SDL_SCANCODE_Q, DIK_Q},
      {SDL_SCANCODE_F10, DIK_F10},
      {SDL_SCANCODE_F11, DIK_F11},
      {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
      {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
      {SDL_SCANCODE_RALT, DIK_RMENU},
      {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
      {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
      {SDL_SCANCODE_HOME, DIK_HOME},
      {SDL_SCANCODE_UP, DIK_UP},
      {SDL_SCANCODE_DELETE, DIK_DELETE},
      {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
      {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
      {SDL_SCANCODE_PAUSE, DIK_PAUSE},
      {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK},
      {SDL_SCANCODE_KP_1, 0x4F},
      {SDL_SCANCODE_GRAVE, DIK_GRAVE},
  };
  for (const auto& [scancode, dik] : cases) EXPECT_EQ(dinput_layer::dikOfScancode(scancode), dik) << scancode;
  EXPECT_EQ(dinput_layer::dikOfScancode(SDL_SCANCODE_UNKNOWN), 0);
  // SDL_NUM_SCANCODES is one past the last scan code, so the lookup must check its range and
  // answer 0, as for an unknown key.
  EXPECT_EQ(dinput_layer::dikOfScancode(SDL_NUM_SCANCODES), 0);
}

}  // namespace
