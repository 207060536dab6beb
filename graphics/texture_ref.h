// Counted handles to the texture entries of the texture manager. A handle holds one reference to an entry;
// copies share it, and the last reference deletes the entry with its device copy.
//
// This is the part of the texture interface that the render-state cache and the materials use. The texture
// manager completes the entry (file data, data-ready event, entry lock, pack range, names) and defines
// cTextureRef::request, createFromFile and createFromTexture.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/d3d9/d3d9.h"

// Modes of cTextureRef::request.
inline constexpr int kTextureLoadNow = -1;  // read and create the texture at once, on the calling thread
inline constexpr int kTextureQueue = 0;     // any other mode: queue it for the loader thread
// Keep-alive values of cTextureRef::request, besides a time in milliseconds.
inline constexpr int kKeepAliveForever = -1;
inline constexpr int kKeepAliveUnchanged = -2;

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

  int mSourceKind = kSourceNone;
  IDirect3DTexture9* mTexture = nullptr;
  std::atomic<int> mRefCount{0};
  std::wstring mRequestedName;
  uint8_t mVariant = 0;
  D3DFORMAT mFormat = D3DFMT_UNKNOWN;
  uint32_t mLastUse = 0;
  uint8_t mResident = 0;
  int mKeepAlive = 8000;
};

class cTextureRef {
 public:
  cTextureRef() = default;
  // Takes a reference to the entry (null gives a null handle).
  explicit cTextureRef(cTextureEntry* entry) : mEntry(entry) {
    if (mEntry) mEntry->mRefCount.fetch_add(1);
  }
  cTextureRef(const cTextureRef& other) : cTextureRef(other.mEntry) {}
  cTextureRef& operator=(const cTextureRef& other) {
    if (other.mEntry != mEntry) {
      cTextureRef copy(other);
      release();
      mEntry = copy.mEntry;
      copy.mEntry = nullptr;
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

  // Without an entry returns 0. An entry that is not resident is loaded at once (kTextureLoadNow) or queued
  // for the loader (any other mode). Then the keep-alive is stored unless it is kKeepAliveUnchanged, the last
  // use is stamped with the clock's time, and that time is returned.
  uint32_t request(int mode, int keepAlive) const;

  cTextureEntry* entry() const { return mEntry; }
  explicit operator bool() const { return mEntry != nullptr; }

 private:
  cTextureEntry* mEntry = nullptr;
};
