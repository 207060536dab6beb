// Texture entries and the counted handles that share them. An entry is one texture of the texture manager
// (one per name, variant and format): where its file lies, the file data the loader thread read, and the
// Direct3D texture once it has been uploaded. A handle holds one reference to an entry; copies share it, and
// the last reference deletes the entry with its device copy.
//
// Threads: the loader reads an entry's data under the entry's lock while holding a reference; everything
// else about an entry (names, keep-alive, last use, the texture) belongs to the main thread. Fields the
// loader looks at (source kind, resident flag, data, sizes) change only under the entry's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/threads.h"
#include "platform/d3d9/d3d9.h"

class cTextureManager;

// Modes of cTextureRef::request.
inline constexpr int kTextureLoadNow = -1;  // read and create the texture at once, on the calling thread
inline constexpr int kTextureQueue = 0;     // any other mode: queue it for the loader thread
// Keep-alive values of cTextureRef::request, besides a time in milliseconds.
inline constexpr int kKeepAliveForever = -1;
inline constexpr int kKeepAliveUnchanged = -2;
// Keep-alive of a new entry.
inline constexpr int kKeepAliveDefault = 8000;

class cTextureEntry {
 public:
  // Source kinds.
  enum : int { kSourceNone = 0, kSourceFile = 1, kSourcePack = 2 };

  cTextureEntry() = default;
  ~cTextureEntry() {
    if (mTexture) mTexture->Release();
  }
  cTextureEntry(const cTextureEntry&) = delete;
  cTextureEntry& operator=(const cTextureEntry&) = delete;

  // Reads the file data and its image size (loader thread, or the calling thread for kTextureLoadNow). True
  // when the texture is resident or the data is now ready for its upload; false when there is no source,
  // the data already waits for its upload, or the file cannot be read, is no image or finds no memory.
  bool readData();
  // Creates the Direct3D texture from the data (main thread). A failure is logged once per entry until an
  // upload succeeds; the data is dropped either way, so the next queueing reads the file again.
  bool uploadToGpu();
  // Releases the Direct3D texture; the entry and its source stay, so the next binding loads it again.
  void releaseDeviceCopy();

  // The file image read by the loader; freed after the upload.
  std::vector<uint8_t> mData;
  // Manual reset: set by the loader when data and image size are read, reset by the upload.
  cEvent mDataReady{true, false};
  cCriticalSection mLock;
  int mSourceKind = kSourceNone;
  // Pack range (also stored for a loose file that has a pack copy). The handle is valid only while the
  // manager's packs of generation mPackGeneration are open.
  int mPackHandle = -1;
  uint32_t mPackGeneration = 0;
  uint32_t mPackOffset = 0;
  uint32_t mDataSize = 0;
  IDirect3DTexture9* mTexture = nullptr;
  std::atomic<int> mRefCount{0};
  uint32_t mImageWidth = 0;
  uint32_t mImageHeight = 0;
  // "base\" + the requested name, and its lower-case form.
  std::wstring mFullPath;
  std::wstring mLowerFullPath;
  std::wstring mRequestedName;
  // Part of the lookup key only.
  uint8_t mVariant = 0;
  // Creation format; D3DFMT_UNKNOWN takes the file's format.
  D3DFORMAT mFormat = D3DFMT_UNKNOWN;
  // Clock milliseconds of the last request.
  uint32_t mLastUse = 0;
  uint8_t mResident = 0;
  // Milliseconds without a request before the device copy is dropped; kKeepAliveForever never drops it.
  int mKeepAlive = kKeepAliveDefault;
  // The upload failure of this entry has been logged (cleared by a successful upload).
  uint8_t mUploadFailureLogged = 0;
  // A read of this entry found no memory for its data, and that has been logged.
  uint8_t mMemoryFailureLogged = 0;

 private:
  // readData's read and image check, under the entry's lock.
  bool readSource();
};

class cTextureRef {
 public:
  cTextureRef() = default;
  // Takes a reference to the entry (null gives a null handle).
  explicit cTextureRef(cTextureEntry* entry) : mEntry(entry) {
    if (mEntry) mEntry->mRefCount.fetch_add(1);
  }
  cTextureRef(const cTextureRef& other) : cTextureRef(other.mEntry) {}
  cTextureRef(cTextureRef&& other) noexcept : mEntry(other.mEntry) { other.mEntry = nullptr; }
  cTextureRef& operator=(const cTextureRef& other) {
    if (other.mEntry != mEntry) {
      cTextureRef copy(other);
      release();
      mEntry = copy.mEntry;
      copy.mEntry = nullptr;
    }
    return *this;
  }
  cTextureRef& operator=(cTextureRef&& other) noexcept {
    if (&other != this) {
      release();
      mEntry = other.mEntry;
      other.mEntry = nullptr;
    }
    return *this;
  }
  ~cTextureRef() { release(); }

  // Drops the reference; the handle is null afterwards.
  void release() {
    cTextureEntry* entry = mEntry;
    mEntry = nullptr;
    if (entry && entry->mRefCount.fetch_sub(1) == 1) delete entry;
  }

  // The entry has a file or pack source.
  bool hasSource() const { return mEntry && mEntry->mSourceKind != cTextureEntry::kSourceNone; }
  // The entry holds a Direct3D texture.
  bool isResident() const { return mEntry && mEntry->mResident && mEntry->mTexture; }
  // The Direct3D texture, or null when the entry has none (or there is no entry).
  IDirect3DTexture9* getTexture() const { return isResident() ? mEntry->mTexture : nullptr; }
  // The requested name; empty for a null handle or a wrapped texture.
  const std::wstring& getName() const;

  // Without an entry returns 0. An entry that is not resident is loaded at once (kTextureLoadNow) or queued
  // for the loader (any other mode). Then the keep-alive is stored unless it is kKeepAliveUnchanged, the last
  // use is stamped with the clock's time, and that time is returned.
  uint32_t request(int mode, int keepAlive) const;

  // Resolves the name to a loose file under "base\" or to a pack range and attaches a new entry for it. When
  // neither exists the handle keeps its old entry, which then has no source.
  void createFromFile(const wchar_t* name, uint8_t variant, D3DFORMAT format);
  // Attaches a new entry around a texture the caller made (its reference passes to the entry): no source,
  // resident, never evicted, variant 1, no names. Such entries are not in the manager's records.
  void createFromTexture(IDirect3DTexture9* texture, uint32_t width, uint32_t height, D3DFORMAT format);

  cTextureEntry* entry() const { return mEntry; }
  explicit operator bool() const { return mEntry != nullptr; }
  bool operator==(const cTextureRef& other) const { return mEntry == other.mEntry; }

 private:
  friend class cTextureManager;
  struct cAdopt {};
  // Takes over a reference the caller already holds.
  cTextureRef(cTextureEntry* entry, cAdopt) : mEntry(entry) {}
  void attach(cTextureEntry* entry);

  cTextureEntry* mEntry = nullptr;
};
