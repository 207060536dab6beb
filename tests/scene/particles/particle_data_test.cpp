// The sample data set's particle templates and effect definitions, as the game start loads them: every name
// the client and the skill table ask for is there, every kind is used, every picture exists, and what must
// end by itself does.
#include <gtest/gtest.h>

#include <set>

#include "core/text.h"
#include "graphics/texture_manager.h"
#include "particle_fixture.h"
#include "tests/support/sample_data.h"

namespace {

// The effects the skill-effect and attribute handlers launch by name.
constexpr const char* kLaunchedEffects[] = {"depar",
                                            "ofansif_dovus",
                                            "sert_vurus",
                                            "defansif_dovus",
                                            "dikkat_dagitma",
                                            "durdurma",
                                            "sakinma",
                                            "kanatma",
                                            "savasnarasi",
                                            "zihin_toplama",
                                            "sarsilmaz",
                                            "supurme",
                                            "hedef_saptirma",
                                            "kivilcim",
                                            "elbombasi",
                                            "infazci_usta",
                                            "gbz_missile",
                                            "molotof",
                                            "meteorit",
                                            "konsantrasyon",
                                            "fundi_meteorit",
                                            "buz_oku",
                                            "direncini_kirma",
                                            "buz_bilgisi",
                                            "ates_cemberi",
                                            "ates_bilgisi",
                                            "tesla_kule",
                                            "ground_electric_small",
                                            "yildirim",
                                            "buyu_bozma",
                                            "kutup_ruzgari",
                                            "zihin_lanet",
                                            "ruh_kapani",
                                            "zihinsaldirisi",
                                            "heal",
                                            "zehirleme",
                                            "geri_dondurme",
                                            "ruh_kalkani",
                                            "asit_buyuk_buyucu",
                                            "asit",
                                            "panzehir",
                                            "fiziksel_direnc",
                                            "element_direnci",
                                            "gazap",
                                            "daze",
                                            "kan",
                                            "asitjazz",
                                            "stuartcalma",
                                            "stun",
                                            "curse_body",
                                            "korteks_bozucu",
                                            "semiha_seduce",
                                            "evocati_zirhi",
                                            "vertex_red_buff",
                                            "hizli_dovus",
                                            "bg_direnc",
                                            "bg_hasar",
                                            "bg_kritik",
                                            "zeplin_bomba",
                                            "armageddon",
                                            "gbm_stun",
                                            "gaffar_teleport",
                                            "shockwave",
                                            "ground_electric",
                                            "tangris_ates_eff",
                                            "gbz_kick",
                                            "gaffar_wail",
                                            "death_wail",
                                            "meteor_yagmur",
                                            "hakir_mortar_patlama",
                                            "earth_quake",
                                            "gbmx_alev",
                                            "fire_breath",
                                            "yolsavascisi_hedef",
                                            "gbmx_tarama",
                                            "gbmx_asit",
                                            "infazci_kudurma",
                                            "level_up"};

// Templates the client's code and the sample zone's particle pack ask for by name.
constexpr const char* kNamedTemplates[] = {
    "Heal",  "aura",  "level_up", "kan",   "psystem_attached_tex", "GroundHilite", "Click",
    "golge", "duman", "fiskiye",  "marti", "golge_bulut",          "ates",         "atesbocegi"};

// Loads the sample templates and then the effect definitions before each test, so the bodies only
// look up what the library and the manager hold. The tests walk those two maps, which makes new
// data entries covered without a change here, while the name lists above are kept by hand. A
// failed ASSERT in the set-up makes gtest skip the body.
class ParticleData : public cParticleTest {
 protected:
  void SetUp() override {
    cParticleTest::SetUp();
    // Both loads read paths below particle_effects, so the data has to be linked into the working
    // folder before them.
    ASSERT_TRUE(linkSampleData(mDir.path(), "particle_effects"));
    // Drops what the set-up has logged so far, so that the count below speaks for the two loads
    // alone.
    mLog.clear();
    ASSERT_TRUE(kParticleSystemLibrary.load("base\\particle_effects\\systems\\particle_systems.xml"));
    ASSERT_TRUE(kEffectManager.load("base\\particle_effects\\effects\\effects.xml"));
    // A load can return true and still log something, and that fails the test too. As an EXPECT it
    // lets the body run on.
    EXPECT_EQ(mLog.size(), 0u) << dumpLog();
  }
  // The lookup is by exact name: "Heal" in the template list and "heal" in the effect list are
  // different names.
  static bool known(const std::string& name) { return kParticleSystemLibrary.find(name) != nullptr; }
};

TEST_F(ParticleData, EveryNameTheClientAsksForIsDefined) {
  // EXPECT rather than ASSERT, so one run reports every missing name instead of stopping at the
  // first.
  for (const char* name : kNamedTemplates) EXPECT_TRUE(known(name)) << name;
  for (const char* name : kLaunchedEffects) EXPECT_NE(kEffectManager.findDefinition(name), nullptr) << name;
}

TEST_F(ParticleData, EveryKindIsUsedAndEveryTemplateADefinitionNamesExists) {
  // Gathers each definition's group name, for the comparison after the loop.
  std::set<std::string> kinds;
  for (const auto& [name, d] : kEffectManager.mDefinitions) {
    SCOPED_TRACE(name);
    kinds.insert(d.mGroupName);
    const bool thrown = d.mGroupName == "thrown_psystem";
    // An empty name means the definition leaves that slot out. The skip for thrown effects
    // compares addresses, not text, so it exempts the one field and still checks the same name
    // when it stands in another slot.
    for (const std::string* templateName :
         {&d.mPsystemName, &d.mPsystem2Name, &d.mPsystemNameTrails, &d.mPsystemNameHit, &d.mPsystemNameHead,
          &d.mPsystemNameHit2, &d.mPsystemNameHit3})
      // A thrown effect's psystem_name only chooses its flight.
      if (!templateName->empty() && !(thrown && templateName == &d.mPsystemName)) {
        EXPECT_TRUE(known(*templateName)) << *templateName;
      }
    // For these two kinds the definition's own name must be a template as well, beside whatever
    // its psystem fields name.
    if (d.mGroupName == "generator_gfx_psystem" || d.mGroupName == "weapon_gfx_psystem") {
      EXPECT_TRUE(known(name));
    }
    // The texture is optional. The check asks the returned texture for its source, because getting
    // an object back does not by itself show that the picture exists.
    if (!d.mTextureName.empty()) {
      EXPECT_TRUE(kTextureManager.getTexture(toWide(d.mTextureName).c_str(), 1, D3DFMT_UNKNOWN).hasSource());
    }
  }
  // Set equality works both ways: a kind listed here that no definition uses fails, and so does a
  // kind in the data that is not listed. A new kind in the data must therefore be added to this
  // list.
  EXPECT_EQ(kinds, (std::set<std::string>{"attached_psystem", "area_skill_1", "attached_psystem_tex",
                                          "thrown_psystem", "heal", "aura", "level_up", "zehirleme", "kan",
                                          "generator_gfx_psystem", "weapon_gfx_psystem", "delayed_effect"}));
}

TEST_F(ParticleData, EveryTemplatesPictureExistsAndItsGeneratorsAreKnown) {
  for (const auto& [name, t] : kParticleSystemLibrary.mTemplates) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(kTextureManager.getTexture(toWide(t.mParticleTexture).c_str(), 1, D3DFMT_UNKNOWN).hasSource())
        << t.mParticleTexture;
    // The system comes back as a raw pointer that the caller owns, so the unique_ptr deletes it at
    // the end of each round.
    std::unique_ptr<cParticleSystem> system(kParticleSystemLibrary.createSystem(name));
    // A position generator that was really made shows that the type named in the template is a
    // known one.
    EXPECT_NE(system->mEmitter.mPositionGenerator, nullptr);
    // This and the next two checks catch templates that could never show anything: no room for
    // particles, no size, or nothing in the colour's fourth number.
    EXPECT_GT(t.mMaxParticles, 0);
    EXPECT_GT(t.mStartSizeRange.mMax, 0.0f);
    // The larger end counts, since a range may be written in either order: 0 to 1 and 1 to 0 both
    // pass, 0 to 0 fails.
    EXPECT_GT(std::max(t.mStartColorRange.mMin.d, t.mStartColorRange.mMax.d), 0.0f);
  }
  // The log has not been cleared since the loads, so this covers them, the texture lookups and the
  // systems made above.
  EXPECT_TRUE(mLog.lines().empty()) << dumpLog();
}

TEST_F(ParticleData, EffectsThatEndByThemselvesUseSystemsThatEnd) {
  // A negative particle count means births without end, so -1 fails while 0 or 16 passes. A name
  // with no template passes too, which lets empty slots through; whether the names exist is the
  // concern of the tests above.
  const auto finite = [](const std::string& name) {
    const cParticleSystemTemplate* t = kParticleSystemLibrary.find(name);
    return !t || t->mParticleCount >= 0;
  };
  for (const auto& [name, d] : kEffectManager.mDefinitions) {
    SCOPED_TRACE(name);
    const std::string& kind = d.mGroupName;
    // The hit systems are held to this whatever the kind of the effect.
    for (const std::string* hit : {&d.mPsystemNameHit, &d.mPsystemNameHit2, &d.mPsystemNameHit3})
      EXPECT_TRUE(finite(*hit)) << *hit;
    // For these kinds the main systems must run out as well, or the effect would have no end of
    // its own.
    if (kind == "attached_psystem" || kind == "area_skill_1" || kind == "delayed_effect") {
      EXPECT_TRUE(finite(d.mPsystemName));
      EXPECT_TRUE(finite(d.mPsystem2Name));
    }
    // Only the head is checked here. The trail's template may be endless, and psystem_name is left
    // out because it only chooses the flight.
    if (kind == "thrown_psystem") {
      EXPECT_TRUE(finite(d.mPsystemNameHead)) << d.mPsystemNameHead;
    }
  }
  // These are template names, not definitions, so the loop above does not reach them by name. All
  // four are also in kNamedTemplates, so a missing one, which would pass here, fails in the first
  // test.
  for (const char* name : {"level_up", "kan", "psystem_attached_tex", "Click"})
    EXPECT_TRUE(finite(name)) << name;
}

}  // namespace
