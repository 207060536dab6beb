/*
 * Finds textures by name, as loose files or pack entries, and brings them to the device in two
 * stages. A request for a texture that is not resident queues its entry; the loader thread reads
 * the bytes and sets mDataReady, and update() later uploads one ready entry and clears the queue.
 * The upload frees the bytes, and sweep() releases textures unused for longer than their
 * keep-alive, so the next request starts the cycle again. The manager's lock guards the queue,
 * each entry's lock its bytes and texture.
 */
#include "graphics/texture_manager.h"

#include <new>

#include "core/client_state.h"
#include "core/file.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/timer.h"
#include "graphics/graphics_hardware.h"
#include "platform/d3dx/d3dx9tex.h"
#include "platform/files/client_path.h"
#include "platform/files/file_io.h"

namespace {

// getName returns a reference, so a handle without an entry needs a string that outlives the call.
const std::wstring kEmptyName;

// "base\" + the name lower-cased as narrow text under the "C" locale (ASCII letters only), widened again:
// the key the pack index holds.
std::wstring packKeyOf(const wchar_t* name) {
  std::string narrow = "base\\" + toNarrow(name);
  for (char& c : narrow)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return toWide(narrow);
}

const wchar_t* const kTexturePacks[] = {L"base\\textures_4.dat", L"base\\textures_2.dat",
                                        L"base\\textures_1.dat"};
const wchar_t* const kLightmapPacks[] = {L"base\\lightmaps_4.dat", L"base\\lightmaps_2.dat",
                                         L"base\\lightmaps_1.dat"};

// Detail 0 picks the "_4" pack and 1 the "_2" pack; every other value, negative ones included,
// gets "_1".
const wchar_t* packOfDetail(const wchar_t* const (&packs)[3], int32_t detail) {
  return detail == 0 ? packs[0] : detail == 1 ? packs[1] : packs[2];
}

}  // namespace

// ---- entries

bool cTextureEntry::readData() {
  // The lock is held for the whole read, so the loader and an immediate load cannot both fill
  // mData.
  cScopedLock lock(mLock);
  if (mResident) return true;
  if (mSourceKind == kSourceNone) return false;
  // Returning false rather than true lets loaderPass move on to the next request.
  if (mDataReady.isSet()) return false;  // the data waits for its upload
  try {
    return readSource();
  } catch (const std::bad_alloc&) {
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<uint8_t>().swap(mData);
    // Logged once per entry: the bindings ask again every frame.
    if (!mMemoryFailureLogged)
      cThisPlatform::log(kLogWarning, "TEXTURE.CACHE(): No memory to read '%s'", toNarrow(mFullPath).c_str());
    mMemoryFailureLogged = 1;
    return false;
  }
}

bool cTextureEntry::readSource() {
  std::vector<uint8_t>().swap(mData);
  bool read = false;
  if (mSourceKind == kSourceFile) {
    // The same mapping as the loose file's test (cFile::exists) in getTexture.
    const std::optional<std::string> path = resolvePathInside(kClientState.mBasePath, mRequestedName);
    read = path && readWholeFile(*path, mData);
  } else if (mSourceKind == kSourcePack && mPackGeneration == kTextureManager.packGeneration()) {
    // The pack index holds only ranges inside their pack, so the size is bounded by the pack's bytes.
    mData.resize(mDataSize);
    // The generation test above keeps entries made before the last stop() from reading through the
    // handle of a closed pack. A short read counts as a failure.
    read = readFileAt(mPackHandle, mPackOffset, mData.data(), mDataSize) == mDataSize;
  }
  if (!read) return false;

  D3DXIMAGE_INFO info{};
  // Bytes that are not a known image never set mDataReady, so update() passes the entry by.
  if (FAILED(D3DXGetImageInfoFromFileInMemory(mData.data(), static_cast<UINT>(mData.size()), &info)))
    return false;
  mImageWidth = info.Width;
  mImageHeight = info.Height;
  // Set last, because update() tests it without the entry's lock; by then the bytes and the size
  // are in place.
  mDataReady.set();
  return true;
}

bool cTextureEntry::uploadToGpu() {
  if (mResident) return true;
  if (mSourceKind == kSourceNone) return false;

  cScopedLock lock(mLock);
  // Starts as a failure, so an entry without bytes takes the failure path below and is logged with
  // -1.
  HRESULT result = -1;
  IDirect3DTexture9* texture = nullptr;
  if (!mData.empty()) {
    try {
      // Direct3D restores managed textures itself after a device reset, so they need no reload.
      // The mip levels are those the file holds.
      result = D3DXCreateTextureFromFileInMemoryEx(
          kGraphicsHardware.mDevice, mData.data(), static_cast<UINT>(mData.size()), D3DX_DEFAULT,
          D3DX_DEFAULT, D3DX_FROM_FILE, 0, mFormat, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0,
          nullptr, nullptr, &texture);
    } catch (const std::bad_alloc&) {
      result = E_OUTOFMEMORY;
    }
    std::vector<uint8_t>().swap(mData);
  }
  // Reset in either case: after a failure the loader reads the file again when the entry is next queued,
  // instead of the upload being tried forever without data.
  mDataReady.reset();
  if (SUCCEEDED(result) && texture) {
    // Takes over the reference the creation returned; releaseDeviceCopy gives it back.
    mTexture = texture;
    mResident = 1;
    mUploadFailureLogged = 0;
    return true;
  }
  if (!mUploadFailureLogged) {
    cThisPlatform::log(kLogWarning, "TEXTURE.CACHE(): Cannot load '%s' to GPU %ld",
                       toNarrow(mFullPath).c_str(), static_cast<long>(result));
    mUploadFailureLogged = 1;
  }
  return false;
}

// The entry keeps its name and source, so a later request can load the texture again.
void cTextureEntry::releaseDeviceCopy() {
  cScopedLock lock(mLock);
  if (mTexture) mTexture->Release();
  mTexture = nullptr;
  mResident = 0;
}

// ---- handles

const std::wstring& cTextureRef::getName() const { return mEntry ? mEntry->mRequestedName : kEmptyName; }

uint32_t cTextureRef::request(int mode, int keepAlive) const {
  if (!mEntry) return 0;
  if (!mEntry->mResident) {
    if (mode == kTextureLoadNow) {
      // The result is ignored on purpose: false may mean that the loader has already read the
      // bytes, and the upload then uses those.
      mEntry->readData();
      mEntry->uploadToGpu();
    } else {
      kTextureManager.queueRequest(mEntry);
    }
  }
  if (keepAlive != kKeepAliveUnchanged) mEntry->mKeepAlive = keepAlive;
  // Stamped even while the texture is still loading, so sweep() does not release it right after
  // its upload.
  mEntry->mLastUse = kTimer.mNow;
  return mEntry->mLastUse;
}

void cTextureRef::attach(cTextureEntry* entry) {
  release();
  mEntry = entry;
  if (mEntry) mEntry->mRefCount.fetch_add(1);
}

void cTextureRef::createFromFile(const wchar_t* name, uint8_t variant, D3DFORMAT format) {
  if (!name) name = L"";
  const std::wstring key = packKeyOf(name);
  const cArchiveEntry* packed = kTextureManager.findPacked(key);
  cFile file;
  // An empty name would otherwise test the folder itself.
  const bool loose = *name != 0 && file.exists(name);

  if (!packed && !loose) {
    if (mEntry) {
      // The loader may be reading this entry, so its source is withdrawn under its lock.
      cScopedLock lock(mEntry->mLock);
      mEntry->mSourceKind = cTextureEntry::kSourceNone;
    }
    return;
  }
  auto* entry = new cTextureEntry;
  entry->mFullPath = L"base\\" + std::wstring(name);
  entry->mLowerFullPath = key;
  entry->mRequestedName = name;
  entry->mVariant = variant;
  entry->mFormat = format;
  entry->mKeepAlive = kKeepAliveDefault;
  entry->mLastUse = kTimer.mNow;
  // A loose file wins over a packed one of the same name. Nothing is read here; the first request
  // does that.
  entry->mSourceKind = loose ? cTextureEntry::kSourceFile : cTextureEntry::kSourcePack;
  if (packed) {
    entry->mPackHandle = packed->mHandle;
    entry->mPackGeneration = kTextureManager.packGeneration();
    entry->mPackOffset = packed->mOffset;
    entry->mDataSize = packed->mSize;
  }
  attach(entry);
}

void cTextureRef::createFromTexture(IDirect3DTexture9* texture, uint32_t width, uint32_t height,
                                    D3DFORMAT format) {
  auto* entry = new cTextureEntry;
  // Adopted without AddRef, so the caller's reference now belongs to the entry.
  entry->mTexture = texture;
  entry->mResident = texture ? 1 : 0;
  entry->mImageWidth = width;
  entry->mImageHeight = height;
  entry->mFormat = format;
  entry->mVariant = 1;
  // The entry has no name, so queueRequest ignores it and nothing could bring the texture back
  // after a sweep.
  entry->mKeepAlive = kKeepAliveForever;
  entry->mLastUse = kTimer.mNow;
  attach(entry);
}

// ---- manager

cTextureManager::cTextureManager() { mRequests.reserve(kMaxRequests); }

// The thread's body works on this object's members, so it has to end before they go.
cTextureManager::~cTextureManager() { stopLoader(); }

void cTextureManager::start() {
  // Opened before the loader starts, since the loader reads through the pack handles.
  openPacks();
  stopLoader();
  // stopLoader may have left this set, and the new thread would then end at its first test.
  mQuit.reset();
  mWake.reset();
  mLoader.setBody([this] { loaderThread(); });
  if (mLoader.start()) mLoader.mState = cThread::kRunning;
  mSweepCursor = 0;
}

void cTextureManager::openPacks() {
  mPacks.open(packOfDetail(kTexturePacks, gamePrefs().mTextureDetail), cPackArchive::eRanges::kSkipped);
  mPacks.open(packOfDetail(kLightmapPacks, gamePrefs().mLightmapDetail), cPackArchive::eRanges::kSkipped);
}

void cTextureManager::stopLoader() {
  if (mLoader.hasEnded()) {
    mLoader.terminate();
    return;
  }
  // Set before the wake, so the roused thread finds it at its next test. A read under way is
  // finished first.
  mQuit.set();
  mWake.set();
  if (!mLoader.join(kStopWaitMs))
    cThisPlatform::log(kLogError, "TEXTURE.CACHE(): loader thread did not end within %d ms", kStopWaitMs);
  mLoader.terminate();
}

void cTextureManager::stop() {
  // The order matters: the loader may be reading from a pack until it has ended, so the packs
  // close only afterwards.
  stopLoader();
  releaseLoaderReferences();
  mPacks.clear();
  mPackGeneration += 1;
  for (const cTextureRecord& record : mRecords) {
    if (record.mEntry.hasSource() && record.mEntry.entry()->mResident)
      record.mEntry.entry()->releaseDeviceCopy();
  }
}

void cTextureManager::forgetTextures() {
  cScopedLock lock(mLock);
  mRequests.clear();
  mLoaderReleases.clear();
  mRecords.clear();
  mSweepCursor = 0;
}

void cTextureManager::loaderThread() {
  while (!mQuit.wait(0)) {
    // queueRequest does not signal mWake, so a queued texture waits for this timeout to run out.
    mWake.wait(kLoaderWakeMs);
    // The reads catch their own allocation failures; this keeps the thread alive through any other.
    try {
      loaderPass();
    } catch (const std::bad_alloc&) {
      cThisPlatform::log(kLogWarning, "TEXTURE.CACHE(): loader out of memory");
    }
  }
}

void cTextureManager::loaderPass() {
  for (size_t next = 0;;) {
    cTextureEntry* entry;
    {
      cScopedLock lock(mLock);
      if (next >= mRequests.size() || mQuit.isSet()) return;
      entry = mRequests[next++].entry();
      // Taken under the lock, because update() may clear the queue during the read and drop the
      // entry's other references.
      entry->mRefCount.fetch_add(1);
    }
    const bool read = entry->readData();
    // Drop the reference unless it is the last one, which the main thread drops.
    int count = entry->mRefCount.load();
    // On a lost race count is reloaded and tested again, so the loader can lower 3 to 2 or 2 to 1
    // but never 1 to 0.
    while (count > 1 && !entry->mRefCount.compare_exchange_weak(count, count - 1)) {
    }
    if (count <= 1) {
      cScopedLock lock(mLock);
      mLoaderReleases.push_back(cTextureRef(entry, cTextureRef::cAdopt{}));
    }
    // One successful read ends the pass; entries that fail or need no read are skipped.
    if (read) return;
  }
}

void cTextureManager::releaseLoaderReferences() {
  std::vector<cTextureRef> held;
  {
    cScopedLock lock(mLock);
    // Swapped out under the lock, so the handles are released after it is free again.
    held.swap(mLoaderReleases);
  }
}

void cTextureManager::queueRequest(cTextureEntry* entry) {
  if (!entry || entry->mRequestedName.empty()) return;
  cScopedLock lock(mLock);
  // Duplicates are harmless, since readData turns them away. A request that finds the queue full
  // is dropped and has to be made again.
  if (mRequests.size() < kMaxRequests) mRequests.emplace_back(entry);
}

size_t cTextureManager::getRequestCount() {
  cScopedLock lock(mLock);
  return mRequests.size();
}

void cTextureManager::update() {
  // The queue is kept, not cleared, while the device is lost or the frame rate is 5 or less.
  if (kGraphicsHardware.mDeviceLost || kTimer.mFps <= 5) return;
  {
    cScopedLock lock(mLock);
    for (const cTextureRef& request : mRequests) {
      cTextureEntry* entry = request.entry();
      // The upload takes the entry's lock inside the manager's, so code holding an entry's lock
      // must not take mLock, or two threads could wait for each other. A failed upload goes on to
      // the next ready entry.
      if (entry->mSourceKind != cTextureEntry::kSourceNone && entry->mDataReady.isSet() &&
          entry->uploadToGpu())
        break;
    }
    // The bindings queue again every frame what they still need.
    mRequests.clear();
  }
  releaseLoaderReferences();
  sweep();
}

void cTextureManager::sweep() {
  if (mSweepCursor >= mRecords.size()) mSweepCursor = 0;
  const uint32_t now = kTimer.mNow;
  // Visits at most kSweepRecords per call and resumes at the cursor next time, so a long list
  // takes several calls.
  for (uint32_t visited = 0; visited < kSweepRecords && mSweepCursor < mRecords.size();
       ++visited, ++mSweepCursor) {
    cTextureEntry* entry = mRecords[mSweepCursor].mEntry.entry();
    if (!entry || !entry->mTexture || entry->mKeepAlive == kKeepAliveForever) continue;
    // The unsigned difference survives a wrap of the clock: now 5 and last use 0xFFFFFFFB give 10.
    // An age equal to the keep-alive is still kept.
    if (static_cast<int64_t>(now - entry->mLastUse) > entry->mKeepAlive) entry->releaseDeviceCopy();
  }
}

cTextureRef cTextureManager::getTexture(const wchar_t* name, uint8_t variant, D3DFORMAT format) {
  if (!name || *name == 0) return {};
  for (const cTextureRecord& record : mRecords) {
    const cTextureEntry* entry = record.mEntry.entry();
    if (!record.mEntry.hasSource()) continue;
    // Names compare exactly as given, so another spelling in upper or lower case gets its own
    // entry.
    if (record.mVariant == variant && record.mFormat == format && entry->mRequestedName == name)
      return record.mEntry;
  }
  cTextureRecord record{variant, format, {}};
  record.mEntry.createFromFile(name, variant, format);
  mRecords.push_back(record);
  return record.mEntry;
}

void cTextureManager::unloadTexture(const cTextureRef& texture) {
  if (texture.hasSource() && texture.entry()->mResident) texture.entry()->releaseDeviceCopy();
}

// Each record holds one reference itself, so a count above 1 means another holder, be it a handle,
// a queued request or the loader.
uint32_t cTextureManager::getSharedTextureCount() const {
  uint32_t count = 0;
  for (const cTextureRecord& record : mRecords)
    if (record.mEntry && record.mEntry.entry()->mRefCount.load() > 1) ++count;
  return count;
}

uint32_t cTextureManager::getResidentTextureCount() const {
  uint32_t count = 0;
  for (const cTextureRecord& record : mRecords)
    if (record.mEntry.entry() && record.mEntry.entry()->mTexture) ++count;
  return count;
}
