/*
 * Loads sound files into DirectSound buffers made by the sound manager's device, without which
 * each load fails. The plain sample takes the whole file as raw PCM in one fixed format, while the
 * WAV sample first walks the file's chunks to find its format and data. Both then take the same
 * path: open the file, create a buffer of the exact size, and lock it and read the bytes straight
 * in. The sample owns its buffer; duplicates belong to whoever asks for them.
 */
#include "audio/audio_sample.h"

#include <cctype>
#include <cstring>

#include "audio/sound_manager.h"
#include "core/file.h"
#include "core/little_endian.h"
#include "core/platform.h"
#include "core/text.h"

namespace {

// One channel of 16 bits at 44100 samples a second: 2 bytes a frame, hence 88200 bytes a second.
constexpr WAVEFORMATEX kRawFormat{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};

// Only the file's byte is put in upper case, so name must be given in capitals; "data" in the file
// then matches "DATA".
bool sameId(const uint8_t* id, const char* name) {
  for (int i = 0; i < 4; ++i)
    if (std::toupper(id[i]) != name[i]) return false;
  return true;
}

}  // namespace

cAudioSample::~cAudioSample() {
  if (mBuffer != nullptr) {
    mBuffer->Stop();
    mBuffer->Release();
  }
}

bool cAudioSample::openSampleFile(cFile& file, const wchar_t* name) {
  if (file.openForRead((std::wstring(L"audio\\") + name).c_str())) return true;
  cThisPlatform::log(kLogWarning, "ses örneği dosyası bulunamadı: '%s'", toNarrow(name).c_str());
  return false;
}

bool cAudioSample::createBuffer(const WAVEFORMATEX& format, uint32_t bytes, DWORD flags) {
  IDirectSound8* device = kSoundManager.mDevice;
  if (device == nullptr) return false;
  WAVEFORMATEX copy = format;
  copy.cbSize = 0;
  DSBUFFERDESC description{sizeof(DSBUFFERDESC), flags, bytes, 0, &copy, GUID_NULL};
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(device->CreateSoundBuffer(&description, &buffer, nullptr))) return false;
  // The query adds a reference to the same buffer under its newer interface, so the first one is
  // released whether or not it succeeds.
  const HRESULT hr = buffer->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&mBuffer));
  buffer->Release();
  if (FAILED(hr)) mBuffer = nullptr;
  return mBuffer != nullptr;
}

bool cAudioSample::readIntoBuffer(cFile& file, uint32_t bytes) {
  void* audio = nullptr;
  DWORD locked = 0;
  if (FAILED(mBuffer->Lock(0, bytes, &audio, &locked, nullptr, nullptr, 0))) return false;
  const uint32_t read = file.read(audio, locked);
  // Unlocked before the byte count is judged, so a short read does not leave the buffer locked.
  mBuffer->Unlock(audio, locked, nullptr, 0);
  return read == bytes;
}

bool cAudioSample::load(const wchar_t* name, bool is3D) {
  if (kSoundManager.mDevice == nullptr) return false;
  cFile file;
  // A missing file gives a buffer of no bytes, which cannot be made.
  const uint32_t size = openSampleFile(file, name) ? file.getSize() : 0;
  if (!createBuffer(kRawFormat, size, is3D ? kSampleFlags3D : kSampleFlags2D)) return false;
  return readIntoBuffer(file, size);
}

// The copy shares the sound data but plays on its own, so one sample can sound several times at
// once. The caller must release it.
IDirectSoundBuffer8* cAudioSample::duplicateBuffer() {
  IDirectSound8* device = kSoundManager.mDevice;
  if (mBuffer == nullptr || device == nullptr) return nullptr;
  IDirectSoundBuffer* duplicate = nullptr;
  if (FAILED(device->DuplicateSoundBuffer(mBuffer, &duplicate))) return nullptr;
  IDirectSoundBuffer8* result = nullptr;
  if (FAILED(duplicate->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&result))))
    result = nullptr;
  duplicate->Release();
  return result;
}

// Succeeds only when a format chunk comes before the data chunk, and stops at the first data
// chunk.
bool readWaveLayout(cFile& file, cWaveLayout& layout) {
  layout = cWaveLayout{};
  const uint64_t fileSize = file.getSize();
  uint8_t header[12];
  if (file.read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0)
    return false;
  // Kept in 64 bits, so adding a chunk size near 4 GB cannot wrap round and pass the end-of-file
  // test.
  uint64_t position = 12;
  while (position + 8 <= fileSize) {
    uint8_t chunk[8];
    if (file.read(chunk, 8) != 8) return false;
    const uint32_t size = readU32(chunk + 4);
    position += 8;
    if (sameId(chunk, "DATA")) {
      // A size beyond the end of the file is cut to the bytes there.
      layout.dataOffset = static_cast<uint32_t>(position);
      // With data starting at byte 44 of a 1044-byte file, a stated size of 5000 becomes 1000.
      layout.dataSize = static_cast<uint32_t>(std::min<uint64_t>(size, fileSize - position));
      return layout.hasFormat;
    }
    if (sameId(chunk, "FMT ")) {
      uint8_t format[16];
      // Longer format chunks are accepted: the first 16 bytes are read, and the seek below skips
      // the rest, as position still counts from the chunk's start.
      if (size < 16 || file.read(format, 16) != 16) return false;
      layout.format = {readU16(format),
                       readU16(format + 2),
                       readU32(format + 4),
                       readU32(format + 8),
                       readU16(format + 12),
                       readU16(format + 14),
                       0};
      layout.hasFormat = true;
    }
    // Every chunk is skipped by its size, without the pad byte after odd sizes.
    position += size;
    if (position > fileSize) return false;
    file.seekTo(static_cast<uint32_t>(position));
  }
  return false;
}

bool cAudioSampleWAV::load(const wchar_t* name, bool is3D) {
  if (kSoundManager.mDevice == nullptr) return false;
  cFile file;
  cWaveLayout layout;
  if (!openSampleFile(file, name) || !readWaveLayout(file, layout)) return false;
  const uint32_t frame = layout.format.nBlockAlign;
  // Cut to whole frames: 1003 bytes at 4 a frame leave 1000. A frame size of 0 gives no bytes
  // instead of a division by zero.
  const uint32_t bytes = frame > 0 ? layout.dataSize - layout.dataSize % frame : 0;
  if (!createBuffer(layout.format, bytes, is3D ? kSampleFlags3D : kSampleFlags2D)) return false;
  file.seekTo(layout.dataOffset);
  return readIntoBuffer(file, bytes);
}
