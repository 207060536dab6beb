// The texture manager: one entry per (name, variant, format), resolved to a loose file under "base\" or to a
// range of the texture and light-map packs; a loader thread reads the files, the main thread creates at most
// one Direct3D texture per frame, and textures not requested for longer than their keep-alive time lose
// their device copy.
//
// Threads: the main thread adds requests, uploads and evicts; the loader reads the data of requested entries.
// The manager's lock guards the request list and is always taken before an entry's lock. File reads use
// positioned reads, so the loader reads without the manager's lock and never stalls a frame that queues
// requests.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/pack_archive.h"
#include "core/threads.h"
#include "graphics/texture_ref.h"

struct cTextureRecord {
  uint8_t mVariant = 0;
  D3DFORMAT mFormat = D3DFMT_UNKNOWN;
  // Null when the name resolved to nothing.
  cTextureRef mEntry;
};

class cTextureManager {
 public:
  // The request list holds fewer entries than this; more are dropped until the next frame.
  static constexpr size_t kMaxRequests = 50;
  // Records the eviction sweep looks at per frame.
  static constexpr uint32_t kSweepRecords = 100;
  // How long the loader sleeps between passes, and how long stop waits for it.
  static constexpr int32_t kLoaderWakeMs = 8;
  static constexpr int32_t kStopWaitMs = 1000;

  cTextureManager();
  ~cTextureManager();
  cTextureManager(const cTextureManager&) = delete;
  cTextureManager& operator=(const cTextureManager&) = delete;

  // Opens the packs and starts the loader thread (engine start).
  void start();
  // Opens the texture and light-map packs of the detail preferences. A missing pack is logged; its textures
  // then resolve to loose files or to nothing. A record whose range runs past the end of its pack is
  // skipped, with one warning for the pack.
  void openPacks();
  // Per frame-ready pass while the device is not lost: at most one upload, the request list emptied, and an
  // eviction sweep. Nothing while the frame rate is 5 or less.
  void update();
  // Stops the loader, closes the packs and drops every device copy (engine shutdown, before the device goes).
  void stop();

  // Finds or creates the entry of (name, variant, format); does not load it. An empty name gives a null
  // handle; a name that resolves to nothing gives a null handle and adds a record each time.
  cTextureRef getTexture(const wchar_t* name, uint8_t variant, D3DFORMAT format);
  // Adds the entry to the loader's request list (with a reference), unless it has no name or the list is
  // full.
  void queueRequest(cTextureEntry* entry);
  // Releases the device copy of the handle's entry when it has a source and is resident; the entry stays.
  void unloadTexture(const cTextureRef& texture);
  // Drops every record, request and held reference; entries go with their last handle. For tests, which
  // share the one manager.
  void forgetTextures();

  // The statistics overlay's figures: records, records whose entry is shared, records whose entry holds a
  // Direct3D texture.
  uint32_t getTextureCount() const { return static_cast<uint32_t>(mRecords.size()); }
  uint32_t getSharedTextureCount() const;
  uint32_t getResidentTextureCount() const;
  size_t getRequestCount();

  // The pack range of a lower-case key ("base\textures\wall.dds"), or null.
  const cArchiveEntry* findPacked(const std::wstring& key) const { return mPacks.find(key); }
  // Changes whenever the packs are closed, so an entry can tell that its pack handle is stale.
  uint32_t packGeneration() const { return mPackGeneration.load(); }
  bool isLoaderRunning() const { return !mLoader.hasEnded(); }

 private:
  void loaderThread();
  // One walk of the request list: reads entries until one is ready for its upload.
  void loaderPass();
  // Ends the loader thread: asked to stop, woken, joined with the time-out; logged when it does not end.
  void stopLoader();
  void releaseLoaderReferences();
  void sweep();

  std::vector<cTextureRef> mRequests;
  cCriticalSection mLock;
  std::vector<cTextureRecord> mRecords;
  uint32_t mSweepCursor = 0;
  // Open packs (file name to handle) and the shared index of their members.
  cPackArchive mPacks;
  std::atomic<uint32_t> mPackGeneration{1};
  cThread mLoader;
  cEvent mQuit{false, false};
  cEvent mWake{false, false};
  // References the loader would have dropped last; the main thread drops them, so an entry (and its
  // Direct3D texture) is never deleted on the loader thread.
  std::vector<cTextureRef> mLoaderReleases;
};

extern cTextureManager kTextureManager;
