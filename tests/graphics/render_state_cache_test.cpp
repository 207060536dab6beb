// The render-state cache on the recording device: only changes reach the device, forced entries are written
// whatever their value, the defaults, the re-apply after a reset with its anisotropy steps, and texture
// binding through handles.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/client_state.h"
#include "core/timer.h"
#include "graphics/render_resources.h"
#include "graphics/render_state_cache.h"
#include "graphics_fixture.h"

namespace {

// Direct3D 9 takes float render states as the DWORD with the same bits, not as a converted number:
// 240.0f is passed as 0x43700000, not as 240.
DWORD bits(float value) {
  DWORD out;
  std::memcpy(&out, &value, sizeof out);
  return out;
}

// A cache of its own with the device's defaults written, and the calls that followed.
class RenderStateCache : public cGraphicsTest {
 protected:
  // The order matters: the device must exist before the defaults can be written to it, and the
  // record is cleared last so that a test counts its own calls alone.
  void SetUp() override {
    cGraphicsTest::SetUp();
    startDevice();
    mCache.setDefaults(device());
    calls().clear();
  }
  // Matches on the state and ignores the value, so it counts the writes of a state whatever was
  // written.
  size_t renderStates(D3DRENDERSTATETYPE state) const { return calls().count("SetRenderState", {state}); }

  cRenderStateCache mCache;
};

TEST_F(RenderStateCache, TheSameValueTwiceIsWrittenOnceAndAForcedEntryIsWrittenEvenWhenEqual) {
  mCache.setZWriteEnable(1);
  mCache.setZWriteEnable(1);
  EXPECT_EQ(renderStates(D3DRS_ZWRITEENABLE), 1u);
  mCache.setZWriteEnable(0);
  EXPECT_EQ(renderStates(D3DRS_ZWRITEENABLE), 2u);

  mCache.setZWriteEnable(1);
  // The cache already holds 1, so the single write counted below can come only from the force
  // flag. The second set of 1 adds nothing, because the first write used the flag up.
  mCache.reapply();
  calls().clear();
  mCache.setZWriteEnable(1);
  mCache.setZWriteEnable(1);
  EXPECT_EQ(renderStates(D3DRS_ZWRITEENABLE), 1u) << "forced by the re-apply";

  // The states the defaults record stay unforced: their default value is not written again.
  mCache.setZFunc(D3DCMP_LESS);
  mCache.setCullMode(false, false);
  EXPECT_EQ(renderStates(D3DRS_ZFUNC), 0u);
  EXPECT_EQ(renderStates(D3DRS_CULLMODE), 0u);
  // A value other than the default does get through, which shows that the zero counts above come
  // from equal values and not from a setter that never writes.
  mCache.setZFunc(D3DCMP_ALWAYS);
  EXPECT_EQ(calls().count("SetRenderState", {D3DRS_ZFUNC, D3DCMP_ALWAYS}), 1u);
}

TEST_F(RenderStateCache, ASetterWritesOnlyTheStatesThatChanged) {
  mCache.setBlend(1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
  // The first setBlend only brings all four blend states to known values; its writes must not be
  // counted with those of the next call.
  calls().clear();
  // Just the source blend differs, so one call is expected in total and not a rewrite of the
  // group.
  mCache.setBlend(1, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD);
  ASSERT_EQ(calls().calls().size(), 1u) << calls().dump();
  EXPECT_EQ(calls().count("SetRenderState", {D3DRS_SRCBLEND, D3DBLEND_ONE}), 1u);
  mCache.setAlphaTest(1, 79);
  // The enable flag is equal the second time and is skipped, while the reference goes from 79 to
  // 80 and is written again: one write against two.
  mCache.setAlphaTest(1, 80);
  EXPECT_EQ(renderStates(D3DRS_ALPHATESTENABLE), 1u);
  EXPECT_EQ(renderStates(D3DRS_ALPHAREF), 2u);
}

TEST_F(RenderStateCache, CullModeFromTheTwoFlags) {
  // The two-sided flag wins: with it set, the clockwise flag makes no difference.
  const struct {
    bool twoSided, clockwise;
    DWORD mode;
  } cases[] = {{true, false, D3DCULL_NONE},
               {true, true, D3DCULL_NONE},
               {false, true, D3DCULL_CW},
               {false, false, D3DCULL_CCW}};
  for (const auto& c : cases) {
    mCache.setCullMode(c.twoSided, c.clockwise);
    EXPECT_EQ(mCache.mCullMode.mValue, c.mode);
    // Reads the mode back instead of counting writes, because the second row repeats D3DCULL_NONE
    // and need not cause one.
    DWORD onDevice = 0;
    device()->GetRenderState(D3DRS_CULLMODE, &onDevice);
    EXPECT_EQ(onDevice, c.mode);
  }
}

TEST_F(RenderStateCache, AForcedFogRecordIsWrittenInFullEvenWhenUnchanged) {
  // Seven counts that belong to one fog record: six render states and the shader constant at
  // register 20. Comparing them as a list shows at once whether a part was left out or written
  // twice.
  const auto fogWrites = [&] {
    return std::vector<size_t>{renderStates(D3DRS_FOGCOLOR),
                               renderStates(D3DRS_FOGVERTEXMODE),
                               renderStates(D3DRS_FOGTABLEMODE),
                               renderStates(D3DRS_FOGSTART),
                               renderStates(D3DRS_FOGEND),
                               renderStates(D3DRS_FOGDENSITY),
                               calls().count("SetVertexShaderConstantF", {20, 1})};
  };
  const std::vector<size_t> once(7, 1);
  // The defaults forced the record; fog off at construction holds these same six values.
  mCache.mFog = {D3DFOG_LINEAR, 0x00404040, 240.0f, 480.0f, 0.1f, 0};
  // The arguments equal the record assigned just above, so nothing but the force flag can cause
  // these writes.
  mCache.setFog(D3DFOG_LINEAR, 0x00404040, 240.0f, 480.0f, 0.1f, 0);
  EXPECT_EQ(fogWrites(), once);
  // The last argument picks where fog is computed. With 0 the mode goes to the vertex state and
  // the table state is switched off; with 1, further down, it is the other way round.
  EXPECT_EQ(calls().count("SetRenderState", {D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR}), 1u);
  EXPECT_EQ(calls().count("SetRenderState", {D3DRS_FOGTABLEMODE, D3DFOG_NONE}), 1u);
  EXPECT_EQ(calls().count("SetRenderState", {D3DRS_FOGSTART, bits(240.0f)}), 1u);
  // The shaders get the same record in one register: density, start and end come first, in that
  // order.
  EXPECT_EQ(calls().find("SetVertexShaderConstantF", {20, 1})[0]->floats,
            std::vector<float>({0.1f, 240.0f, 480.0f, 1.0f}));

  // The calls were not cleared in between, so counts still at one mean that this unchanged record
  // wrote nothing once the force was spent.
  mCache.setFog(D3DFOG_LINEAR, 0x00404040, 240.0f, 480.0f, 0.1f, 0);
  EXPECT_EQ(fogWrites(), once);

  // Table fog: one value changed, the whole record again, with the modes swapped.
  calls().clear();
  mCache.setFog(D3DFOG_LINEAR, 0x00404040, 240.0f, 480.0f, 0.1f, 1);
  EXPECT_EQ(fogWrites(), once);
  EXPECT_EQ(calls().count("SetRenderState", {D3DRS_FOGVERTEXMODE, D3DFOG_NONE}), 1u);
  EXPECT_EQ(calls().count("SetRenderState", {D3DRS_FOGTABLEMODE, D3DFOG_LINEAR}), 1u);

  calls().clear();
  mCache.reapply();
  calls().clear();
  // Same values as before the re-apply, yet the full record is expected again, because the
  // re-apply forced it.
  mCache.setFog(D3DFOG_LINEAR, 0x00404040, 240.0f, 480.0f, 0.1f, 1);
  EXPECT_EQ(fogWrites(), once);
}

TEST_F(RenderStateCache, ANullBufferOnStreamZeroIsIgnoredButOnOtherStreamsItUnbinds) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device()->CreateVertexBuffer(256, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
  // The arguments are buffer, stride, stream and offset, whereas the device call takes stream,
  // buffer, offset and stride.
  mCache.setStreamSource(nullptr, 28, 0, 0);
  EXPECT_EQ(calls().count("SetStreamSource"), 0u);
  // The ignored call must leave no trace: had it stored the stride or cleared the force flag, the
  // next real binding could be taken for unchanged and skipped.
  EXPECT_EQ(mCache.mStreams[0].mStride, 0u);
  EXPECT_EQ(mCache.mStreams[0].mForce, 1);

  mCache.setStreamSource(buffer, 28, 0, 0);
  mCache.setStreamSource(buffer, 28, 0, 0);
  EXPECT_EQ(calls().count("SetStreamSource", {0, d3dArg(buffer), 0, 28}), 1u);
  // The buffer is the same, but the stride is part of the comparison, so going from 28 to 64 has
  // to reach the device.
  mCache.setStreamSource(buffer, 64, 0, 0);
  EXPECT_EQ(calls().count("SetStreamSource", {0, d3dArg(buffer), 0, 64}), 1u);

  mCache.setStreamSource(nullptr, 4, 3, 0);
  EXPECT_EQ(calls().count("SetStreamSource", {3, 0, 0, 4}), 1u);
  mCache.setStreamSource(nullptr, 4, 16, 0);  // no such stream
  // Three calls in total: strides 28 and 64 on stream 0 and the unbinding on stream 3. Stream 16
  // lies past the last one, 15, and adds none.
  EXPECT_EQ(calls().count("SetStreamSource"), 3u);
  buffer->Release();
}

TEST_F(RenderStateCache, TheDefaultsSetUpEveryStageAndTheFixedStates) {
  // Reads the device itself, so the check does not depend on what the cache recorded.
  const auto stage = [&](DWORD s, D3DTEXTURESTAGESTATETYPE type) {
    DWORD value = 0;
    device()->GetTextureStageState(s, type, &value);
    return value;
  };
  const auto sampler = [&](DWORD s, D3DSAMPLERSTATETYPE type) {
    DWORD value = 0;
    device()->GetSamplerState(s, type, &value);
    return value;
  };
  EXPECT_EQ(stage(0, D3DTSS_COLORARG1), D3DTA_TEXTURE);
  EXPECT_EQ(stage(0, D3DTSS_ALPHAARG2), D3DTA_DIFFUSE);
  // Stages 1 to 3 differ from stage 0: they combine the result of the stage before with their own
  // texture, while stage 0 combines its texture with the diffuse colour. Each stage also reads the
  // coordinate set of its own number.
  for (DWORD s = 1; s < 4; ++s) {
    EXPECT_EQ(stage(s, D3DTSS_COLOROP), D3DTOP_MODULATE);
    EXPECT_EQ(stage(s, D3DTSS_COLORARG1), D3DTA_CURRENT);
    EXPECT_EQ(stage(s, D3DTSS_ALPHAARG2), D3DTA_TEXTURE);
    EXPECT_EQ(stage(s, D3DTSS_TEXCOORDINDEX), s);
    EXPECT_EQ(sampler(s, D3DSAMP_ADDRESSW), D3DTADDRESS_WRAP);
    EXPECT_EQ(sampler(s, D3DSAMP_MIPFILTER), D3DTEXF_POINT);
  }
  DWORD ambient = 0;
  device()->GetRenderState(D3DRS_AMBIENT, &ambient);
  EXPECT_EQ(ambient, 0xFF0F0F0Fu);
  EXPECT_EQ(mCache.mAlphaFunc.mValue, D3DCMP_GREATER);
  // The defaults leave two kinds of entry. This one is recorded and unforced, so setting the same
  // value again is skipped; the alpha reference and the fog below stay forced, so their first set
  // is written whatever its value.
  EXPECT_EQ(mCache.mAlphaFunc.mForce, 0);
  EXPECT_EQ(mCache.mAlphaRef.mForce, 1);
  EXPECT_EQ(mCache.mFogForce, 1);
  // Written to the device only: the cache still forces its entry.
  EXPECT_EQ(mCache.mBlendOp.mForce, 1);
}

TEST_F(RenderStateCache, ReapplyForcesBindingsAndLeavesTheDefaultFilters) {
  IDirect3DTexture9* texture = makeTexture();
  mCache.setTexture(2, texture);
  // Filters unlike the defaults on one stage, so the loop below can show that the re-apply put
  // them back.
  mCache.setFilters(2, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE);
  // A filter that differs from the final D3DTEXF_LINEAR, which lets the scene's own write be told
  // apart from the defaults that follow it.
  kRenderResources.mMagFilter = D3DTEXF_ANISOTROPIC;
  mCache.reapply();
  // The setting is global and is put back at once, so that later tests do not inherit it.
  kRenderResources.mMagFilter = D3DTEXF_NONE;
  for (int s = 0; s < cRenderStateCache::kStageCount; ++s) {
    EXPECT_EQ(mCache.mStages[s].mTexture.mForce, 1);
    EXPECT_EQ(mCache.mStages[s].mMagFilter.mValue, D3DTEXF_LINEAR);
    EXPECT_EQ(mCache.mStages[s].mMinFilter.mValue, D3DTEXF_LINEAR);
    EXPECT_EQ(mCache.mStages[s].mMipFilter.mValue, D3DTEXF_POINT);
    // The filters end up recorded and unforced, in contrast to the texture binding of the same
    // stage, which is forced.
    EXPECT_EQ(mCache.mStages[s].mMipFilter.mForce, 0);
    DWORD onDevice = 0;
    device()->GetSamplerState(static_cast<DWORD>(s), D3DSAMP_MAGFILTER, &onDevice);
    EXPECT_EQ(onDevice, D3DTEXF_LINEAR);
  }
  EXPECT_EQ(mCache.mVertexShader.mForce, 1);
  EXPECT_EQ(mCache.mIndices.mForce, 1);
  EXPECT_EQ(mCache.mStreams[15].mForce, 1);
  EXPECT_EQ(mCache.mSrcBlend.mForce, 1);
  EXPECT_EQ(mCache.mZWriteEnable.mForce, 1);
  // The scene's filters went to each sampler in turn, before the defaults were written again.
  for (DWORD s = 0; s < cRenderStateCache::kStageCount; ++s)
    EXPECT_EQ(calls().count("SetSamplerState", {s, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC}), 1u) << s;
  // The same texture is bound again by the next set.
  calls().clear();
  mCache.setTexture(2, texture);
  EXPECT_EQ(calls().count("SetTexture", {2, d3dArg(texture)}), 1u);
  texture->Release();
}

TEST_F(RenderStateCache, AnisotropyAboveTheDeviceMaximumIsClampedWithTwoLines) {
  gamePrefs().mTextureAnisotropy = 16;
  kGraphicsHardware.mMaxAnisotropy = 8;
  mCache.reapply();
  // 16 is asked for and the device allows 8, so samplers 0 and 3 are both given 8.
  EXPECT_EQ(calls().count("SetSamplerState", {0, D3DSAMP_MAXANISOTROPY, 8}), 1u);
  EXPECT_EQ(calls().count("SetSamplerState", {3, D3DSAMP_MAXANISOTROPY, 8}), 1u);
  EXPECT_TRUE(logged(
      "Graphics hardware doesn't support 16 level of anisotropic texture filtering on 0th texture sampler.",
      kLogWarning))
      << dumpLog();
  EXPECT_TRUE(logged("Trying to set 8 level of texture anisotropy instead.", kLogWarning));
  // The index -1 means that no such line was logged: the clamped value was accepted at the first
  // try and the step-down never started.
  EXPECT_EQ(lineIndex("can't set 7 anisotropy on 0th sampler."), -1);
}

TEST_F(RenderStateCache, AnisotropyThatKeepsFailingStepsDownToZeroWithOneWarningEach) {
  gamePrefs().mTextureAnisotropy = 16;
  kGraphicsHardware.mMaxAnisotropy = 8;
  // Fails the anisotropy state alone and lets every other call succeed, so the warnings counted
  // below can have no other cause.
  calls().resultHook = [](const cD3DCall& call) {
    const bool anisotropy =
        call.name == "SetSamplerState" && call.args.size() > 1 && call.args[1] == D3DSAMP_MAXANISOTROPY;
    return anisotropy ? D3DERR_INVALIDCALL : D3D_OK;
  };
  mCache.reapply();
  // The hook is removed before the checks, so that calls made while the test is torn down succeed
  // again.
  calls().resultHook = nullptr;
  std::vector<uint64_t> tried;
  for (const cD3DCall* call : calls().find("SetSamplerState", {1, D3DSAMP_MAXANISOTROPY}))
    tried.push_back(call->args[2]);
  // Nine attempts, from the clamped 8 down to 0. The search ends at 0 even though that call fails
  // too, so a device that refuses every level cannot hold it in a loop.
  EXPECT_EQ(tried, std::vector<uint64_t>({8, 7, 6, 5, 4, 3, 2, 1, 0}));
  // The lines are narrowed to sampler 1, since the other samplers step down in the same re-apply
  // and log lines of their own.
  std::vector<std::string> steps;
  for (const cLoggedLine& line : mLog.lines())
    if (line.text.rfind("can't set", 0) == 0 && line.text.find("on 1th") != std::string::npos)
      steps.push_back(line.text);
  // Eight warnings for nine attempts: a line names the level tried next, so the failure of 8
  // reports 7 and the failure of 0 has nothing left to report.
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps.front(), "can't set 7 anisotropy on 1th sampler.");
  EXPECT_EQ(steps.back(), "can't set 0 anisotropy on 1th sampler.");
}

TEST_F(RenderStateCache, BindingAHandleTouchesItAndBindsWhatIsOnTheDevice) {
  mCache.mPlaceholderTexture = entry(eEntry::kResident, L"fx\\error.dds");
  IDirect3DTexture9* placeholder = mCache.mPlaceholderTexture.getTexture();
  // The four states of a handle: a texture on the device is bound itself, with or without a
  // source; a loading one is replaced by the placeholder; one without a source binds null.
  const struct {
    const char* name;
    eEntry state;
    bool expectOwn;
    bool expectPlaceholder;
  } cases[] = {{"resident", eEntry::kResident, true, false},
               {"loading", eEntry::kLoading, false, true},
               {"wrapped", eEntry::kWrapped, true, false},
               {"no source", eEntry::kNoSource, false, false}};
  // Sets the clock to a known time, so that the last use stored by the binding can be compared
  // exactly.
  kTimer.mNow = 5000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cTextureRef handle = entry(c.state, L"textures\\bound.dds");
    // A marker value: binding must renew the time of last use but leave the keep-alive to its
    // owner.
    handle.entry()->mKeepAlive = 1234;
    // Requests add up over the rows, so each row is judged by the difference and not by the total.
    const size_t before = kTextureManager.getRequestCount();
    mCache.bindTexture(1, handle);
    const size_t queued = kTextureManager.getRequestCount() - before;
    IDirect3DBaseTexture9* expected = c.expectOwn           ? handle.getTexture()
                                      : c.expectPlaceholder ? placeholder
                                                            : nullptr;
    EXPECT_EQ(mCache.mStages[1].mTexture.mValue, expected);
    EXPECT_EQ(handle.entry()->mLastUse, 5000u);
    EXPECT_EQ(handle.entry()->mKeepAlive, 1234);
    // The two states without a texture on the device are queued, including the one with no source,
    // while resident and wrapped textures cause no request.
    const bool queuesIt = c.state == eEntry::kLoading || c.state == eEntry::kNoSource;
    EXPECT_EQ(queued, queuesIt ? 1u : 0u);
  }
  // Without a resident placeholder a loading texture binds nothing; a null handle binds nothing either.
  mCache.mPlaceholderTexture = entry(eEntry::kLoading, L"fx\\error.dds");
  mCache.bindTexture(0, entry(eEntry::kLoading));
  EXPECT_EQ(mCache.mStages[0].mTexture.mValue, nullptr);
  mCache.bindTexture(2, cTextureRef());
  EXPECT_EQ(mCache.mStages[2].mTexture.mValue, nullptr);
  mCache.setTexture(7, nullptr);  // no such stage: ignored
}

}  // namespace
