// The item record's own rules: its model cache, the clan-money and trade rules over its flags and
// prefixes, and the clone an instance owns.
#include "gamewindows/items/item.h"

#include <algorithm>
#include <string>

#include "core/platform.h"
#include "core/text.h"
#include "gamewindows/items/item_database.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "scene/world/game_pack_loader.h"

cItem::cItem() = default;
cItem::~cItem() = default;
cItem::cItem(cItem&&) noexcept = default;
cItem& cItem::operator=(cItem&&) noexcept = default;

void cItem::ownModel(cModel* model) {
  if (mOwnModel.get() == model) return;
  mOwnModel.reset(model);
}

bool cItem::cacheModel() {
  if (mModel || mPath.empty()) return true;
  cGamePackLoadJob* job = cGamePackLoader::startLoad(L"objects\\" + toWide(mPath), true, false, false);
  job->mEvent.wait();
  if (cModel* loaded = gPackCurrentModel; loaded && static_cast<uint32_t>(loaded->mNodeId) == mModelId) {
    loaded->setName("i_" + loaded->getName());
    mModel = loaded;
  } else {
    cThisPlatform::log(kLogWarning, "WARNING! item cache failed internally for: '%s':%d", mName.c_str(),
                       mUid);
    // Each retry loads the pack again: a model that is not the record's is not kept.
    if (loaded) {
      std::erase(kSceneManager.mLooseModels, loaded);
      delete loaded;
      gPackCurrentModel = nullptr;
    }
  }
  mModelCached = true;
  cGamePackLoadJob::destroy(job);
  return true;
}

namespace {

// The prefixes of the item that the database knows.
template <typename Visit>
void forKnownPrefixes(const cItem& item, Visit visit) {
  for (int32_t id : {item.mPrefix1, item.mPrefix2})
    if (const cItemPrefix* prefix = kItemDatabase.knownPrefix(id)) visit(*prefix);
}

}  // namespace

bool cItem::canSellForClanMoney() const {
  if (mItemFlag & (ITEMFLAG_NO_CLAN_SALE | ITEMFLAG_UNSELLABLE) || !(mItemFlag & ITEMFLAG_BOUND))
    return false;
  if (mPrefix1 == 0 && mPrefix2 == 0) return true;
  bool allowed = true;
  forKnownPrefixes(*this, [&](const cItemPrefix& prefix) {
    const int32_t both = ITEMFLAG_BOUND | ITEMFLAG_PREFIX_BINDS;
    if ((prefix.mItemFlag & both) != both) allowed = false;
  });
  return allowed;
}

bool cItem::isTradeable() const {
  if (mUid == kRecipeTemplateUid) return true;
  if (mItemFlag & (ITEMFLAG_UNSELLABLE | ITEMFLAG_BOUND)) return false;
  if (mPrefix1 == 0 && mPrefix2 == 0) return true;
  bool tradeable = true;
  forKnownPrefixes(*this, [&](const cItemPrefix& prefix) {
    if (prefix.mItemFlag & ITEMFLAG_PREFIX_BINDS) tradeable = false;
  });
  return tradeable;
}
