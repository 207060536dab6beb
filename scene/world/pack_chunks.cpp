// The chunk readers of the game pack loader. Every record is read field by field from the entry's unpacked
// bytes and never past them; lengths in pack units become scene units (x 0.1), and weights change axes.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "core/crc.h"
#include "core/pack_file.h"
#include "core/platform.h"
#include "core/sort.h"
#include "core/text.h"
#include "graphics/index_buffer.h"
#include "graphics/mesh_records.h"
#include "graphics/texture_manager.h"
#include "graphics/vertex_buffer.h"
#include "scene/actors/animation_controller.h"
#include "scene/game_view.h"
#include "scene/graph/bone.h"
#include "scene/graph/model.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"
#include "scene/world/game_pack_loader.h"

namespace {

using meshrecord::f32;
using meshrecord::u16;
using meshrecord::u32;

// Same bits read as signed, so the bytes FF FF FF FF give -1.
int32_t i32(const uint8_t* p) { return static_cast<int32_t>(u32(p)); }

// A NUL-terminated name in a field of at most `size` bytes.
std::string textField(const uint8_t* p, size_t size) {
  // memchr stops at size, so a 64-byte field with no NUL gives all 64 characters, and a size of 0
  // gives an empty name.
  const auto* end = static_cast<const uint8_t*>(std::memchr(p, 0, size));
  return std::string(reinterpret_cast<const char*>(p), end ? static_cast<size_t>(end - p) : size);
}

bool startsWith(std::string_view text, std::string_view prefix) {
  // substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
  // of being read past its end. Case matters here.
  return text.substr(0, prefix.size()) == prefix;
}

bool startsWithAnyCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // tolower is undefined for negative values, so each char goes through unsigned char first; bytes
  // above 127 would be negative where char is signed.
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// Fixed-size records: whole records only; a chunk shorter than its fixed size is logged.
bool wholeRecord(const cPackEntry& entry, uint32_t size, const char* kind) {
  // A longer chunk passes too; its callers then read only the first size bytes.
  if (entry.blockSize >= size) return true;
  cThisPlatform::log(kLogWarning, "Uyarı: %u baytlık '%s' kaydı %u bayttan kısa; atlandı", entry.blockSize,
                     kind, size);
  return false;
}

// ---- depth

// A pack builds trees of at most this many levels. Every walk over a tree goes down it on the stack, so a
// node that would hang deeper is left out together with everything named to hang under it.
constexpr uint32_t kMaxTreeLevels = 256;

// Left out by this load: its id stays in the load's models without a node, so what names it is left out too.
bool isCut(int id) {
  // A null entry and a missing one mean different things: null marks a node that was left out,
  // while an id never seen is not cut. Code that looks into kPackModels must therefore not insert
  // a null by accident, as operator[] does.
  const auto found = kPackModels.find(id);
  return found != kPackModels.end() && !found->second;
}

bool tooDeepUnder(const cModel* parent) {
  // The count starts at 1 for the node about to be added, and each ancestor adds one. With 255
  // ancestors it reaches 256 and the node is kept; with 256 it reaches 257 and the node is
  // refused. A null parent is never too deep.
  uint32_t levels = 1;
  for (const cModel* node = parent; node; node = node->mParent)
    if (++levels > kMaxTreeLevels) return true;
  return false;
}

void cut(int id, const std::string& name, bool log) {
  // The null entry is what isCut looks for, so the cut passes on to whatever names this id later.
  // Bones under an already cut node pass log as false, which leaves one warning for the node where
  // the limit was met.
  kPackModels[id] = nullptr;
  if (log)
    cThisPlatform::log(kLogWarning,
                       "Uyarı: '%s' nesnesi %u seviyeden derinde; altındakilerle birlikte atlandı",
                       name.c_str(), kMaxTreeLevels);
}

void keepNode(cModel* node, int id, bool cacheLoad, bool topLevel) {
  // Registered for every node, top level or not, so that later chunks can name it by id. A second
  // node with the same id takes over the entry.
  kPackModels[id] = node;
  // Children are reached through their parents; as roots or loose models they would be drawn and deleted
  // twice.
  if (!topLevel) return;
  // Outside a cache load the node waits in the deferred list; in a cache load it joins the scene's
  // loose models at once, and the search keeps it from being listed twice.
  if (!cacheLoad) {
    kPackDeferredModels.push_back(node);
  } else if (std::find(kSceneManager.mLooseModels.begin(), kSceneManager.mLooseModels.end(), node) ==
             kSceneManager.mLooseModels.end()) {
    kSceneManager.mLooseModels.push_back(node);
  }
}

// ---- 'item'

constexpr uint32_t kItemSize = 256;

// The fields of one 'item' record. The last name ends at 192 + 64 = 256, so the caller must have
// checked for kItemSize bytes first. The extents lie in the record in the order X, Z, Y.
struct cItemRecord {
  int32_t id, parent, kind, hasMaster;
  float size;
  float extentX, extentZ, extentY;
  std::string masterName, objectName;

  explicit cItemRecord(const uint8_t* p)
      : id(i32(p + 8)),
        parent(i32(p + 16)),
        kind(i32(p + 20)),
        hasMaster(i32(p + 28)),
        size(f32(p + 48)),
        extentX(f32(p + 108)),
        extentZ(f32(p + 112)),
        extentY(f32(p + 116)),
        masterName(textField(p + 128, 64)),
        objectName(textField(p + 192, 64)) {}
};

// The factor 0.05 is the unit scale 0.1 times one half, since the record holds full sizes: an
// extent of 40 becomes 4 scene units, a half extent of 2. The radius is half of size in the same
// way.
void setBounds(cModel* model, const cItemRecord& item) {
  model->mBoundingRadius = item.size * 0.05f;
  model->mBoxHalfExtents = {item.extentX * 0.05f, item.extentY * 0.05f, item.extentZ * 0.05f};
}

// The item's parent is not used. If the system or its node can't be made, the id stays
// unregistered, which isCut does not count as cut.
void readParticleItem(const cItemRecord& item, bool cacheLoad) {
  cParticleSystem* system = kParticleSystemLibrary.createSystem(item.masterName);
  if (!system) return;
  cSG_ParticleSystem* node = cSG_ParticleSystem::create(system, startsWith(item.masterName, "golge"));
  if (!node) return;
  node->mEnvironmentParticle = 1;
  if (startsWithAnyCase(item.objectName, "particle_far_")) node->mFarDistanceFactor = 3.05f;
  node->setName(item.objectName);
  node->mNodeId = item.id;
  // Registered here rather than through keepNode because the lists differ: a cache load puts
  // particles in kPackDeferredLinks, not among the loose models.
  kPackModels[item.id] = node;
  (cacheLoad ? kPackDeferredLinks : kPackDeferredModels).push_back(node);
}

// Named after the master, not the object, with "c_" in front. It is always kept as top level,
// whatever parent the record names.
void readPlaceholderItem(const cItemRecord& item, bool cacheLoad) {
  auto* placeholder = new cPlaceholder;
  placeholder->setName("c_" + item.masterName);
  placeholder->mNodeId = item.id;
  setBounds(placeholder, item);
  keepNode(placeholder, item.id, cacheLoad, true);
}

// The class follows from the start of the name, matched with case. The skinned flag reaches only
// the plain cModel.
cModel* newModelFor(const std::string& name, bool skinned) {
  if (startsWith(name, "sky")) return new cSkyBox;
  if (startsWith(name, "ocean") || startsWith(name, "isik_huzme")) return new cOcean;
  if (startsWith(name, "occ_")) return new cOccluderModel;
  return new cModel(skinned);
}

void readModelItem(const cItemRecord& item, bool cacheLoad) {
  // A model named as its own parent has none.
  const bool namesParent = item.parent != 0 && item.parent != item.id;
  // A parent id that is neither found nor cut leaves parent null, and the model is then kept as a
  // top-level one.
  cModel* parent = namesParent ? cGamePackLoader::findModel(item.parent) : nullptr;
  if ((namesParent && isCut(item.parent)) || tooDeepUnder(parent)) {
    // Its vertex and triangle chunks have no model to fill either.
    gPackCurrentModel = nullptr;
    // The id must still be recorded, or children and bones naming it would be taken for nodes with
    // an unknown parent and hung elsewhere.
    cut(item.id, item.objectName, parent != nullptr);
    return;
  }
  cModel* model = newModelFor(item.objectName, item.kind == 4);
  // From here the vertex and triangle chunks fill this model until the next model item, so their
  // order after the item chunk matters.
  gPackCurrentModel = model;
  if (item.hasMaster) {
    // Masters are found by the CRC-32 of their name, taken as a signed id, and not by an id in the
    // record.
    const auto masterId = static_cast<int>(crc32Update(0, item.masterName.data(), item.masterName.size()));
    // If the lookup gives back the model being built, the load's own table is asked instead. The
    // count test there matters: reading a missing id with operator[] would insert a null, and
    // isCut would then report that id as cut.
    cModel* master = cGamePackLoader::findModel(masterId);
    // The current model is this one, and it cannot be its own master.
    if (master == model) master = kPackModels.count(masterId) ? kPackModels[masterId] : nullptr;
    if (master)
      model->setMeshSource(master);
    else
      cThisPlatform::log(kLogWarning, "ABOUT TO CRASH: can not find master object for '%s'",
                         item.objectName.c_str());
  }
  setBounds(model, item);
  model->setName(item.objectName);
  model->mNodeId = item.id;
  // Kind 4 is also what made newModelFor ask for a skinned model.
  if (item.kind == 4) {
    model->mDynamic = 1;
    model->mVertexBuffer->setFlag(1);
  }
  if (parent) parent->addChild(model);
  // Only a model without a parent goes on the drawing lists; a child is just registered by id.
  keepNode(model, item.id, cacheLoad, parent == nullptr);
}

// ---- 'tris' and 'ptri'

// Larger material ids first, compared unsigned.
template <uint32_t kMaterialOffset>
int byMaterialDescending(const void* a, const void* b) {
  // Compared rather than subtracted, because a difference of unsigned ids can wrap. For 5 against
  // 3 the result is -1, so 5 comes first.
  const uint32_t x = u32(static_cast<const uint8_t*>(a) + kMaterialOffset);
  const uint32_t y = u32(static_cast<const uint8_t*>(b) + kMaterialOffset);
  return x < y ? 1 : (x > y ? -1 : 0);
}

using cTriangleFill = void (*)(cIndexBuffer&, cVertexBuffer*, const uint8_t*, uint32_t);

// What sets the two triangle formats apart, so that readTriangles and addBatches serve both.
struct cTriangleKind {
  uint32_t size;
  uint32_t materialOffset;
  SortCompare compare;
  cTriangleFill fill;
};

// The material offset stands here twice, as a field and as the comparator's template argument.
// Both must agree: the sort uses one and addBatches the other, and a mismatch would break one
// material into many runs.
constexpr cTriangleKind kTrisKind{meshrecord::kTrisSize, 156, byMaterialDescending<156>,
                                  [](cIndexBuffer& list, cVertexBuffer* vertices, const uint8_t* records,
                                     uint32_t count) { list.fillFromTris(vertices, records, count); }};
constexpr cTriangleKind kPtriKind{meshrecord::kPtriSize, 112, byMaterialDescending<112>,
                                  [](cIndexBuffer& list, cVertexBuffer* vertices, const uint8_t* records,
                                     uint32_t count) { list.fillFromPtri(vertices, records, count); }};

// 'tris' corners are 32-bit words at 0, 4 and 8; 'ptri' corners are 16-bit at 0, 2 and 4.
uint32_t cornerIndex(const uint8_t* record, const cTriangleKind& kind, int corner) {
  return kind.size == meshrecord::kTrisSize ? u32(record + 4 * corner) : u16(record + 2 * corner);
}

// One batch per run of equal material id; the vertex range from the run's corners that name a vertex.
void addBatches(cModel* model, const std::vector<uint8_t>& records, uint32_t count,
                const cTriangleKind& kind) {
  cVertexBuffer& vertices = *model->mVertexBuffer;
  // The highest corner that counts is one below the smallest of these, and never above 65535, the
  // largest 16-bit index. The vertex chunk has to come first, since the count is taken as it
  // stands now.
  const uint32_t limit = std::min<uint32_t>({vertices.getCount(), vertices.mCapacity, 65536});
  model->mBatches.mBatches.clear();
  uint32_t first = 0;
  // Needs records sorted by material. Ids 7 7 7 3 3 give the batches (first 0, count 3) and (first
  // 3, count 2). The inner loop takes at least one record, so the outer one always moves on.
  while (first < count) {
    const uint32_t material = u32(&records[size_t{first} * kind.size + kind.materialOffset]);
    uint32_t end = first, lowest = UINT32_MAX, highest = 0;
    for (; end < count && u32(&records[size_t{end} * kind.size + kind.materialOffset]) == material; ++end) {
      const uint8_t* record = &records[size_t{end} * kind.size];
      const uint32_t corners[3] = {cornerIndex(record, kind, 0), cornerIndex(record, kind, 1),
                                   cornerIndex(record, kind, 2)};
      // A skipped triangle only stays out of the vertex range; it still counts in end - first,
      // which keeps the later batches' starts in step with the records.
      if (corners[0] >= limit || corners[1] >= limit || corners[2] >= limit) continue;
      lowest = std::min({lowest, corners[0], corners[1], corners[2]});
      highest = std::max({highest, corners[0], corners[1], corners[2]});
    }
    // No usable corner in the run leaves lowest at UINT32_MAX, and the range becomes vertex 0
    // alone. Otherwise corners from 4 to 9 give a start of 4 and 9 - 4 + 1 = 6 vertices.
    if (lowest > highest) lowest = highest = 0;
    model->mBatches.addBatch(first, end - first, lowest, highest - lowest + 1,
                             cGamePackLoader::findMaterial(static_cast<int>(material)));
    first = end;
  }
}

void readTriangles(const cPackEntry& entry, const cTriangleKind& kind) {
  cModel* model = gPackCurrentModel;
  // The division drops a partial record at the end.
  const uint32_t count = entry.blockSize / kind.size;
  if (!model || count == 0) return;
  // A copy, because the sort works in place and the entry's bytes are const.
  std::vector<uint8_t> records(entry.data, entry.data + size_t{count} * kind.size);
  // The sort must come before both the fill and the batches: each batch names a range of triangles
  // by position, so both have to see the same order.
  sortArray(records.data(), count, kind.size, kind.compare);
  kind.fill(*model->mIndexBuffer, model->mVertexBuffer, records.data(), count);
  // The batches describe the triangles just read; a second chunk replaces the first one's triangles.
  addBatches(model, records, count, kind);
  // One blended or alpha-tested batch makes the whole model transparent. Models named "sky" are
  // left out of this.
  if (!startsWith(model->getName(), "sky")) {
    for (const cMeshBatch& batch : model->mBatches.mBatches)
      if (batch.mMaterial.mAlphaBlend || batch.mMaterial.mAlphaTest) model->mTransparent = 1;
  }
  // Both model vertex layouts are 64 bytes, so every model gets its tangents.
  if (model->mVertexBuffer->getStride() == cVertexBuffer::kModelStride)
    model->mIndexBuffer->computeTangents(*model->mVertexBuffer);
  // A later triangle or vertex chunk of the same model changes the counts: its device buffers are made again
  // at the new sizes rather than filled past their ends.
  model->regenerateHardwareBuffers(false);
  // Comes last, once indices, batches and tangents are in place.
  model->uploadBuffers(0);
}

// ---- 'mate'

constexpr uint32_t kMateSize = 468;

// Ties a flag bit to the 64-byte name field it announces and to the material member that receives
// the texture.
struct cMaterialSlot {
  uint32_t bit;
  uint32_t nameOffset;
  cTextureRef cMaterial::*slot;
};

// The table is not contiguous: bit 1 and the bytes from 148 to 211 have no slot and are not read.
constexpr cMaterialSlot kMaterialSlots[] = {
    {1u << 0, 20, &cMaterial::mDiffuseMap}, {1u << 4, 84, &cMaterial::mStage3Map},
    {1u << 2, 212, &cMaterial::mNormalMap}, {1u << 3, 276, &cMaterial::mEnvironmentMap},
    {1u << 5, 340, &cMaterial::mFadeMap},
};

cTextureRef textureFor(const std::wstring& path) {
  return kTextureManager.getTexture(path.c_str(), 1, static_cast<D3DFORMAT>(0));
}

void readMaterial(const uint8_t* record) {
  const int32_t id = i32(record);
  const uint32_t flags = u32(record + 4);
  cMaterial material;
  material.mTwoSided = u32(record + 8) != 0 ? 1 : 0;
  // A NaN compares false here and leaves blending off.
  material.mAlphaBlend = f32(record + 12) > 0.0f ? 1 : 0;
  for (const cMaterialSlot& slot : kMaterialSlots)
    if (flags & slot.bit)
      material.*slot.slot = textureFor(L"textures\\" + toWide(textField(record + slot.nameOffset, 64)));
  // Bit 0 is also the diffuse map's bit, so alpha testing needs both a diffuse map and blending.
  if (flags & 1u) {
    material.mAlphaTest = material.mAlphaBlend;
    if (material.mAlphaTest) material.mAlphaRef = 79;
  }
  // Called after the maps and alpha flags are set, so the choice can take them into account.
  material.chooseShaders();
  // Unlike an assignment through operator[], emplace does not overwrite a material already stored
  // under this id.
  kPackMaterials.emplace(id, material);
}

// ---- 'lmpd'

std::wstring lightMapPath(const std::string& name) {
  // A current zone of -1 has no group folder, so the file is taken from lightmaps itself.
  if (game_view::currentZone() == -1) return L"lightmaps\\" + toWide(name);
  return L"lightmaps\\" + game_view::zoneGroupName() + L"\\" + toWide(name);
}

// ---- 'bone' and 'wmap'

constexpr uint32_t kBoneSize = 256;
constexpr uint32_t kWeightSize = 32;

}  // namespace

// Kind 11 is a particle system or a placeholder, told apart by the object name; kinds 1 and 4 are
// models. Other kinds are ignored without a log.
void cGamePackLoader::readItemChunk(const cPackEntry& entry, bool cacheLoad) {
  if (!wholeRecord(entry, kItemSize, "item")) return;
  const cItemRecord item(entry.data);
  if (item.kind == 11) {
    if (startsWithAnyCase(item.objectName, "particle_"))
      readParticleItem(item, cacheLoad);
    else
      readPlaceholderItem(item, cacheLoad);
  } else if (item.kind == 1 || item.kind == 4) {
    readModelItem(item, cacheLoad);
  }
}

void cGamePackLoader::readVertChunk(const cPackEntry& entry, bool) {
  // Whole records only. Without a current model, as after a cut item, the chunk is dropped; the
  // two readers below follow the same rule.
  const uint32_t count = entry.blockSize / meshrecord::kVertSize;
  if (gPackCurrentModel && count > 0) gPackCurrentModel->mVertexBuffer->readVertChunk(entry.data, count);
}

void cGamePackLoader::readPackChunk(const cPackEntry& entry, bool) {
  const uint32_t count = entry.blockSize / meshrecord::kPackSize;
  if (gPackCurrentModel && count > 0) gPackCurrentModel->mVertexBuffer->readPackChunk(entry.data, count);
}

void cGamePackLoader::readMverChunk(const cPackEntry& entry, bool) {
  const uint32_t count = entry.blockSize / meshrecord::kMverSize;
  if (gPackCurrentModel && count > 0) gPackCurrentModel->mVertexBuffer->readMverChunk(entry.data, count);
}

void cGamePackLoader::readTrisChunk(const cPackEntry& entry, bool) { readTriangles(entry, kTrisKind); }

void cGamePackLoader::readPtriChunk(const cPackEntry& entry, bool) { readTriangles(entry, kPtriKind); }

void cGamePackLoader::readMateChunk(const cPackEntry& entry, bool) {
  // The test is on the record's end, so a short tail is left unread: 1000 bytes give records at 0
  // and 468, and 936 + 468 is too far.
  for (uint32_t at = 0; at + kMateSize <= entry.blockSize; at += kMateSize) readMaterial(entry.data + at);
}

// The first four bytes are the node's id and the rest is the file name. The node is looked up by
// that id, so the current model plays no part.
void cGamePackLoader::readLmpdChunk(const cPackEntry& entry, bool) {
  if (entry.blockSize < 4) return;
  cModel* node = findModel(i32(entry.data));
  std::string name = textField(entry.data + 4, entry.blockSize - 4);
  if (!node || name.empty()) return;
  cTextureRef lightMap = textureFor(lightMapPath(name));
  // When the named file gives no source, the last three characters become "jpg", as in "a.tga" to
  // "a.jpg". More than four characters are needed so that something precedes the dot and
  // extension. The second result is set whether or not it has a source.
  if (!lightMap.hasSource() && name.size() > 4) {
    name.replace(name.size() - 3, 3, "jpg");
    lightMap = textureFor(lightMapPath(name));
  }
  node->setLightMap(lightMap);
}

void cGamePackLoader::readAmbdChunk(const cPackEntry& entry, bool) {
  if (entry.blockSize < 4) return;
  cModel* node = findModel(i32(entry.data));
  if (!node) return;
  const uint32_t count = (entry.blockSize - 4) / 4;
  cRenderVertexArray& colours = node->mColourStream;
  // The old stream goes first, even when the chunk holds no colours; the node is then left without
  // a new one.
  colours.release();
  colours.resize(count, 4);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t colour = u32(entry.data + 4 + size_t{i} * 4);
    std::memcpy(colours.mData.data() + size_t{i} * 4, &colour, 4);
  }
  // Filled only if the buffer could be created.
  if (count > 0 && colours.createBuffer(node->getName().c_str())) colours.fill(node->getName().c_str());
}

// The keys belong to the node in the entry's objectId. They are appended to its track, which holds
// pointers to keys taken from the pool.
void cGamePackLoader::readQkeyChunk(const cPackEntry& entry, bool) {
  constexpr uint32_t kKeySize = 64;
  cModel* node = findModel(static_cast<int32_t>(entry.objectId));
  const uint32_t count = entry.blockSize / kKeySize;
  if (!node || count == 0) return;
  cAnimationTrack& track = *node->mTrack;
  track.reserve(track.size() + count);
  float latest = 0.0f;
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* record = entry.data + size_t{k} * kKeySize;
    cKeyFrame* key = kKeyFramePool.take();
    key->mTime = f32(record + 48);
    key->mPosition = {f32(record) * 0.1f, f32(record + 4) * 0.1f, f32(record + 8) * 0.1f};
    key->mRotation = {f32(record + 32), f32(record + 36), f32(record + 40), f32(record + 44)};
    // The start is the first record's time, while the end is the largest, so records out of order
    // still end correctly: 0, 2.5, 1 give an end of 2.5. The end never falls below 0, where latest
    // begins.
    if (k == 0) track.mStartTime = track.mLoopStartTime = key->mTime;
    latest = std::max(latest, key->mTime);
    track.push_back(key);
  }
  track.mEndTime = track.mLoopEndTime = latest;
}

void cGamePackLoader::readBoneChunk(const cPackEntry& entry, bool cacheLoad) {
  if (!wholeRecord(entry, kBoneSize, "bone")) return;
  const uint8_t* p = entry.data;
  const int32_t id = i32(p + 8), ownerId = i32(p + 12), parentId = i32(p + 16);
  const std::string name = textField(p + 192, 64);
  cModel* owner = findModel(ownerId);
  cModel* parent = parentId != 0 ? findModel(parentId) : nullptr;
  // A found parent decides alone; the owner's cut counts only when the bone would hang on it. No
  // log, since the cut higher up was the cause.
  if ((parentId != 0 && isCut(parentId)) || (!parent && isCut(ownerId))) return cut(id, name, false);
  // Measured under the node the bone will really hang on: its parent, or else its owner.
  if (tooDeepUnder(parent ? parent : owner)) return cut(id, name, true);
  if (!parent && !owner) {
    // A root bone hangs on its owner; without one it would be its own mesh source and its own child.
    cThisPlatform::log(kLogWarning, "Uyarı: '%s' kemiğinin sahibi olan model bulunamadı; atlandı",
                       name.c_str());
    return;
  }
  // A pool bone deleted with its owner's children goes back to the pool.
  cBone* bone = kBonePool.allocate();
  // The owner can be null here if the parent was found, which is why readWmapChunk checks
  // meshVertices before using it.
  bone->setMeshSource(owner);
  bone->mNodeId = id;
  bone->setName(name);
  if (parent) {
    bone->mFirstBone = 0;
    parent->addChild(bone);
  } else {
    // Also reached when a parent id is given but unknown: the bone then becomes a root under its
    // owner.
    bone->mFirstBone = 1;
    owner->addChild(bone);
  }
  // Registered by id so that child bones and weight chunks can find it, but never put on the
  // top-level lists.
  keepNode(bone, id, cacheLoad, false);
}

void cGamePackLoader::readWmapChunk(const cPackEntry& entry, bool) {
  if (entry.blockSize < kWeightSize || isCut(static_cast<int32_t>(entry.objectId))) return;
  // dynamic_cast gives null both for a missing node and for one that is not a bone, so one test
  // covers the two.
  auto* bone = dynamic_cast<cBone*>(findModel(static_cast<int32_t>(entry.objectId)));
  if (!bone) {
    cThisPlatform::log(kLogWarning, "UYARI: %s nesnesinde bağlı olmayan bir kemik bulundu!",
                       gPackCurrentModel ? gPackCurrentModel->getName().c_str() : "n/a");
    return;
  }
  const cVertexBuffer* owner = bone->meshVertices();
  // Weights index the owner's vertices, so those must be loaded before this chunk. Without a mesh
  // the count is 0 and every weight is skipped.
  const uint32_t vertexCount = owner ? owner->mCount : 0;
  const uint32_t count = entry.blockSize / kWeightSize;
  std::vector<cBoneWeight> weights;
  weights.reserve(count);
  for (uint32_t w = 0; w < count; ++w) {
    const uint8_t* p = entry.data + size_t{w} * kWeightSize;
    cBoneWeight weight;
    weight.mVertex = u32(p);
    if (weight.mVertex >= vertexCount) continue;
    weight.mWeight = f32(p + 4);
    const float x = f32(p + 8), y = f32(p + 12), z = f32(p + 16);
    // Pack (x, y, z) becomes scene (-x, z, y) at a tenth: (10, 20, 30) gives (-1, 3, 2). Swapping
    // two axes and negating one keeps the handedness. The normal below turns the same way but is
    // not scaled, being a direction.
    weight.mPosition[0] = -x * 0.1f;
    weight.mPosition[1] = z * 0.1f;
    weight.mPosition[2] = y * 0.1f;
    const float nx = f32(p + 20), ny = f32(p + 24), nz = f32(p + 28);
    weight.mNormal[0] = -nx;
    weight.mNormal[1] = nz;
    weight.mNormal[2] = ny;
    weights.push_back(weight);
  }
  if (weights.size() < count)
    cThisPlatform::log(kLogWarning, "Uyarı: '%s' kemiğinin %u ağırlığı modelin %u köşesi dışında; atlandı",
                       bone->getName().c_str(), static_cast<unsigned>(count - weights.size()), vertexCount);
  // Replaces the weights of an earlier chunk. The count must be read from the bone's vector, since
  // the local one has been moved from.
  bone->mWeights = std::move(weights);
  bone->mWeightCount = static_cast<uint32_t>(bone->mWeights.size());
}
