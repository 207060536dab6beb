// "data\skills.dat": the three classes' skills (names, descriptions, icons, sounds), scrambled; and the skill
// sounds, synthesized: each skill's effect with a man's voice ("_e") and a woman's ("_k").
#include "skills.h"

#include <cmath>

#include "audio_synth.h"
#include "data_kinds.h"
#include "data_set.h"

using namespace synth;

namespace {

// The icon cells of the skills: a row of the atlas's lower icon grid for each class.
int iconCell(int classIndex, int skillNumber) {
  // classIndex indexes this array unchecked, so it must be 0, 1 or 2. With the numbers in kRows
  // the warrior takes cells 272 to 287, the mage 294 to 308 and the healer 322 to 336, so no two
  // skills share a cell. Mage skill 3, for example, gets 294 + 3 = 297.
  constexpr int kRowStart[3] = {272, 294, 322};
  return kRowStart[classIndex] + skillNumber;
}

using M = eSkillMotif;
using S = eSkillSound;

// kRows fills this by position, so the order of the fields must match the initializers there.
// Class and number also pick the icon cell and the random seeds, so renumbering a row changes how
// it looks and sounds.
struct cRow {
  int classIndex, skillNumber;
  const char* name;
  const char* detail;
  // 0 or 1 in the table. It does not steer the icon cell, which is worked out for rows with 0 as
  // well.
  int hasIcon;
  // The stem of the row's two sound file names. It must be unique, or two skills would write to
  // the same paths.
  const char* key;
  M motif;
  S sound;
};

// clang-format off
const cRow kRows[] = {
    // The warrior.
    {0, 0, "Depar", "Kısa bir süre çok daha hızlı koşarsın.|Süre: 8 saniye|Bekleme: 30 saniye", 1,
     "savasci_depar", M::kSprint, S::kBuff},
    {0, 1, "Ofansif Dövüş", "Saldırın güçlenir, savunman zayıflar.|Açıkken zırhın en fazla %30 olur.|"
     "Bekleme: 10 saniye", 1, "savasci_ofansif", M::kCrossedSwords, S::kSwing},
    {0, 2, "Sert Vuruş", "Hedefe bütün gücünle tek bir darbe indirirsin.|Silah hasarının iki katı kadar vurur.|"
     "Bekleme: 6 saniye", 0, "savasci_sert_vurus", M::kFistImpact, S::kImpact},
    {0, 3, "Defansif Dövüş", "Kalkanına yaslanıp zırhını güçlendirirsin.|Açıkken zırh sınırın %75'e çıkar.|"
     "Bekleme: 10 saniye", 1, "savasci_defansif", M::kShield, S::kShield},
    {0, 4, "Yıkıcı Darbe", "Zırhı delen ağır bir balta darbesi.|Hedefin zırhının yarısını yok sayar.|"
     "Bekleme: 12 saniye", 0, "savasci_yikici_darbe", M::kAxe, S::kImpact},
    {0, 5, "Dikkat Dağıtma", "Hedefin dikkatini dağıtırsın; isabet oranı düşer.|Süre: 10 saniye|"
     "Bekleme: 20 saniye", 1, "savasci_dikkat", M::kDizzy, S::kShout},
    {0, 6, "Durdurma", "Hedefi kısa bir süre yerine çivilersin.|Süre: 3 saniye|Bekleme: 25 saniye", 1,
     "savasci_durdurma", M::kStopHand, S::kImpact},
    {0, 7, "Sakınma", "Gelen saldırılardan sıyrılma şansın artar.|Süre: 15 saniye|Bekleme: 40 saniye", 1,
     "savasci_sakinma", M::kDodge, S::kSwing},
    {0, 8, "Kanatma", "Hedefte kanayan derin bir yara açarsın.|Hasar 12 saniye boyunca işler.|"
     "Bekleme: 8 saniye", 1, "savasci_kanatma", M::kBloodBlade, S::kSwing},
    {0, 9, "Savaş Narası", "Grubunun yüreğine ateş salan bir nara atarsın.|Grubun saldırısı %10 artar.|"
     "Süre: 60 saniye", 1, "savasci_nara", M::kHorn, S::kShout},
    {0, 10, "Zihin Toplama", "Derin bir nefesle kudretini toparlarsın.|Kudret yenilenmen hızlanır.|"
     "Süre: 20 saniye", 1, "savasci_zihin", M::kThirdEye, S::kMind},
    {0, 11, "Sarsılmaz", "Sersemletme ve durdurmaya karşı dimdik durursun.|Süre: 12 saniye|Bekleme: 60 saniye",
     1, "savasci_sarsilmaz", M::kMountain, S::kShield},
    {0, 12, "Süpürme", "Kılıcını geniş bir yayla savurur, çevrendeki|bütün düşmanlara vurursun.|"
     "Bekleme: 15 saniye", 0, "savasci_supurme", M::kSweep, S::kSwing},
    {0, 13, "Hedef Saptırma", "Düşmanın öfkesini kendi üstüne çekersin.|Grubunu korumanın yolu.|"
     "Bekleme: 10 saniye", 1, "savasci_saptirma", M::kDeflect, S::kShout},
    {0, 14, "Kıvılcım", "Silahından sıçrayan kıvılcımlar ateş hasarı verir.|Bekleme: 5 saniye", 0,
     "savasci_kivilcim", M::kSparkBlade, S::kFire},
    {0, 15, "Acemi Darbesi", "Yeni savaşçıların ilk öğrendiği darbe.|Kanatmanın yerinde, tecrübe kazanana dek.|"
     "Bekleme: 4 saniye", 0, "savasci_acemi", M::kTrainingSword, S::kImpact},
    // The mage.
    {1, 0, "Meteor", "Gökyüzünden hedefin üzerine alevli bir taş indirirsin.|Çevresindekiler de yanar.|"
     "Bekleme: 20 saniye", 0, "buyucu_meteor", M::kMeteor, S::kFire},
    {1, 1, "Konsantrasyon", "Zihnini tek noktada toplarsın:|büyü kritik şansın artar.|Süre: 30 saniye|"
     "Bekleme: 90 saniye", 1, "buyucu_konsantrasyon", M::kFocusEye, S::kMind},
    {1, 2, "Büyü Zırhı", "Seni saran büyülü bir zırh hasarın bir kısmını emer.|Süre: 60 saniye", 1,
     "buyucu_zirh", M::kMagicArmour, S::kShield},
    {1, 3, "Buz Oku", "Hedefe soğuk hasarı veren bir buz oku fırlatırsın.|Hedef bir süre yavaşlar.|"
     "Bekleme: 3 saniye", 1, "buyucu_buz_oku", M::kIceArrow, S::kIce},
    {1, 4, "Direnç Kırma", "Hedefin büyü dirençlerini bir süre kırarsın.|Süre: 15 saniye|Bekleme: 30 saniye", 1,
     "buyucu_direnc_kirma", M::kBrokenShield, S::kMind},
    {1, 5, "Buz Bilgisi", "Buz büyülerin kalıcı olarak daha çok hasar verir.|Her puan %2 artırır.", 0,
     "buyucu_buz_bilgisi", M::kBookSnowflake, S::kIce},
    {1, 6, "Ateş Çemberi", "Çevreni saran alevler yakınındaki düşmanları yakar.|Bekleme: 18 saniye", 0,
     "buyucu_ates_cemberi", M::kFireRing, S::kFire},
    {1, 7, "Kudret Kaynağı", "Kaybettiğin kudretin bir kısmını hemen geri kazanırsın.|Bekleme: 120 saniye", 1,
     "buyucu_kudret", M::kManaDrop, S::kBuff},
    {1, 8, "Ateş Bilgisi", "Ateş büyülerin kalıcı olarak daha çok hasar verir.|Her puan %2 artırır.", 0,
     "buyucu_ates_bilgisi", M::kBookFlame, S::kFire},
    {1, 9, "Yıldırım", "Hedefin üzerine göklerden bir yıldırım indirirsin.|Bekleme: 8 saniye", 0,
     "buyucu_yildirim", M::kLightning, S::kLightning},
    {1, 10, "Büyü Bozma", "Hedefin üzerindeki büyülü etkileri bozarsın.|Bekleme: 15 saniye", 0,
     "buyucu_buyu_bozma", M::kDispel, S::kMind},
    {1, 11, "Elektrik Bilgisi", "Elektrik büyülerin kalıcı olarak daha çok hasar verir.|Her puan %2 artırır.", 0,
     "buyucu_elektrik_bilgisi", M::kBookLightning, S::kLightning},
    {1, 12, "Büyü Ustalığı", "Bütün büyülerinin kudret bedeli azalır.|Her puan %1 azaltır.", 0,
     "buyucu_ustalik", M::kWand, S::kBuff},
    {1, 13, "Kutup Rüzgarı", "Önündeki düşmanları donduran bir rüzgar estirirsin.|Hedefler yavaşlar.|"
     "Bekleme: 25 saniye", 1, "buyucu_kutup_ruzgari", M::kPolarWind, S::kWind},
    {1, 14, "Zihin Saldırısı", "Hedefin zihnine saldırır, aklını karıştırırsın.|"
     "Kendine yaparsan ruh kapanı kurarsın.|Bekleme: 30 saniye", 1, "buyucu_zihin_saldirisi", M::kMindStrike,
     S::kMind},
    // The healer.
    {2, 0, "Şifa", "Hedefin yaralarını sarar, enerjisini yenilersin.|Bekleme: 2 saniye", 0, "sifaci_sifa",
     M::kHealCross, S::kHeal},
    {2, 1, "Zehirleme", "Hedefi zehirlersin; zehir 15 saniye boyunca işler.|Bekleme: 10 saniye", 1,
     "sifaci_zehirleme", M::kPoisonSkull, S::kPoison},
    {2, 2, "Toplu Şifa", "Yakınındaki bütün grup üyelerini iyileştirirsin.|Bekleme: 20 saniye", 0,
     "sifaci_toplu_sifa", M::kGroupHeal, S::kHeal},
    {2, 3, "Geri Döndürme", "Hedefe vurulan hasarın bir kısmı saldırana döner.|Süre: 20 saniye|"
     "Bekleme: 45 saniye", 1, "sifaci_geri_dondurme", M::kReturnArrow, S::kShield},
    {2, 4, "Ruh Kalkanı", "Ruhunu saran bir kalkan seni korur.|Açıkken zırh sınırın %70'e çıkar.|"
     "Süre: 30 saniye", 1, "sifaci_ruh_kalkani", M::kSpiritShield, S::kShield},
    {2, 5, "Yenilenme", "Hedefin enerjisi bir süre kendiliğinden yenilenir.|Süre: 18 saniye|Bekleme: 6 saniye", 1,
     "sifaci_yenilenme", M::kSprout, S::kHeal},
    {2, 6, "Asit", "Hedefe zırhını eriten asit püskürtürsün.|Bekleme: 6 saniye", 1, "sifaci_asit",
     M::kAcidFlask, S::kPoison},
    {2, 7, "Panzehir", "Hedefin kanındaki bütün zehirleri temizlersin.|Bekleme: 8 saniye", 0,
     "sifaci_panzehir", M::kAntidote, S::kHeal},
    {2, 8, "Diriliş", "Ölmüş bir dostunu hayata döndürürsün.|Bekleme: 300 saniye", 0, "sifaci_dirilis",
     M::kAnkh, S::kHeal},
    {2, 9, "Fiziksel Direnç", "Hedefin fiziksel hasara karşı direnci artar.|Süre: 120 saniye", 1,
     "sifaci_fiziksel_direnc", M::kBreastplate, S::kShield},
    {2, 10, "Element Direnci", "Ateşe, buza ve elektriğe karşı direnç verirsin.|Süre: 120 saniye", 1,
     "sifaci_element_direnci", M::kElementShield, S::kShield},
    {2, 11, "Gazap", "Göklerin gazabını hedefin üzerine indirirsin.|Hedef bir süre sersemler.|"
     "Bekleme: 40 saniye", 1, "sifaci_gazap", M::kWrath, S::kLightning},
    {2, 12, "Kutsama", "Grubunu kutsar, saldırılarını güçlendirirsin.|Süre: 60 saniye", 1, "sifaci_kutsama",
     M::kHalo, S::kHeal},
    {2, 13, "Asit Bilgisi", "Asit ve zehir büyülerin daha çok hasar verir.|Her puan %2 artırır.", 0,
     "sifaci_asit_bilgisi", M::kBookDrop, S::kPoison},
    {2, 14, "Şifa Bilgisi", "Şifa büyülerin daha çok iyileştirir.|Her puan %2 artırır.", 0,
     "sifaci_sifa_bilgisi", M::kBookCross, S::kHeal},
};
// clang-format on

// ---- the sounds

// A resonator (the cookbook's band-pass with constant peak gain) over the signal.
Signal resonate(const Signal& in, double centreHz, double q) {
  // w0 is the centre frequency as an angle per sample; alpha sets the width of the band, narrower
  // for a higher q. The centre must lie between zero and half of kRate, and q above zero. At 44100
  // Hz, 730 Hz with q 6 gives a w0 of about 0.104 and an alpha of about 0.0087.
  const double w0 = 2 * M_PI * centreHz / kRate, alpha = std::sin(w0) / (2 * q);
  const double b0 = alpha, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * std::cos(w0), a2 = 1 - alpha;
  Signal out(in.size());
  // The last two inputs and outputs, starting as if silence came before the signal. They stay
  // double because the output feeds back into the filter, and float rounding would feed back with
  // it.
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    const double y = (b0 * in[i] + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1, x1 = in[i], y2 = y1, y1 = y;
    out[i] = static_cast<float>(y);
  }
  return out;
}

struct cVowel {
  // Formant centres in Hz for the male voice. voice() multiplies them by 1.17 for the female one,
  // which takes kVowelA's first formant from 730 to about 854.
  double f1, f2, f3;
};
constexpr cVowel kVowelA{730, 1090, 2440};
constexpr cVowel kVowelE{530, 1840, 2480};
constexpr cVowel kVowelO{570, 840, 2410};

// A voiced cry: a glottal buzz at a falling pitch through the vowel's formants, an "h" of breath in front.
// A woman's voice stands an octave-ish higher with formants a sixth higher.
Signal voice(cRandom& random, bool female, double seconds, cVowel vowel, double pitchFall) {
  const double f0 = female ? 225.0 : 118.0, formants = female ? 1.17 : 1.0;
  const size_t n = static_cast<size_t>(seconds * kRate);
  Signal buzz(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    // u is the share of the cry already past, from 0 to just under 1, so the base of the pow below
    // stays positive.
    const double t = static_cast<double>(i) / kRate, u = t / seconds;
    // The sine lifts the pitch by up to 12 % at u = 1/6 and is spent by u = 1/3, while pitchFall
    // lowers it in a straight line throughout. A man's war cry, with pitchFall 0.25, is at about
    // 127 Hz at u = 1/6 and nears 88.5 Hz at the end.
    const double pitch = f0 * (1.0 + 0.12 * std::sin(M_PI * std::min(u * 3, 1.0)) - pitchFall * u);
    // The phase is summed sample by sample because the pitch keeps changing: the wave then speeds
    // up or slows down without a jump. Dropping the whole part keeps it in the 0 to 1 range that
    // the pulse shape needs.
    phase += pitch / kRate;
    phase -= std::floor(phase);
    // Rising ramp with a sharp closure, slightly jittered.
    const double pulse = phase < 0.7 ? phase / 0.7 : (1.0 - phase) / 0.3;
    // The first 20 ms fade in, so the cry does not open with a click. The second factor is down to
    // about 0.33 at halfway and close to zero at the end.
    const double envelope = std::min(t / 0.02, 1.0) * std::pow(1.0 - u, 1.6);
    buzz[i] = static_cast<float>((pulse - 0.5) * envelope + random.noise() * 0.02 * envelope);
  }
  // The three resonators work side by side on the same buzz and are summed with falling weights.
  // Run one after another, each would cut away the bands the others are there to pass.
  Signal out = resonate(buzz, vowel.f1 * formants, 6.0);
  addInto(out, resonate(buzz, vowel.f2 * formants, 8.0), 0, 0.6f);
  addInto(out, resonate(buzz, vowel.f3 * formants, 10.0), 0, 0.3f);
  addInto(out, noiseBurst(random, 0.05, 60.0, 3500.0), 0, 0.25f);  // the breath before the cry
  return out;
}

// Half a sine: zero at the start, full at 0.25 s, zero again at 0.5 s, where the min holds it
// before the sine can turn negative. The noise of kFire and kWind is longer than that, so it is
// silent for its last 0.1 s and 0.2 s.
float swell(double t) { return static_cast<float>(std::sin(M_PI * std::min(t / 0.5, 1.0))); }
// The same curve over 0.22 s, the length of the kSwing noise. Change the two together, or the
// whoosh is cut short or trails into silence.
float whooshEnvelope(double t) { return static_cast<float>(std::sin(M_PI * std::min(t / 0.22, 1.0))); }

// Levels inside a case matter just relative to each other, since skillSound() scales the result.
// Adding a random draw to a case shifts that case's later draws, but not the voice, which has its
// own generator. A value outside the enum falls through to the empty signal at the end.
Signal effect(cRandom& random, eSkillSound sound) {
  switch (sound) {
    case S::kSwing: {
      Signal out = shapedNoise(random, 0.22, 2600.0, whooshEnvelope);
      addInto(out, bell(1850.0, 0.35), static_cast<size_t>(0.12 * kRate), 0.25f);
      return out;
    }
    case S::kImpact: {
      Signal out = sweep(150.0, 45.0, 0.3, 10.0);
      addInto(out, noiseBurst(random, 0.1, 30.0, 1800.0), 0, 0.8f);
      return out;
    }
    case S::kFire: {
      Signal out = shapedNoise(random, 0.6, 1200.0, swell);
      // The crackles start between 0.02 and 0.55 s and last 15 ms, so the latest ends by 0.565 s,
      // inside the 0.6 s of noise.
      for (int crackle = 0; crackle < 14; ++crackle)
        addInto(out, noiseBurst(random, 0.015, 300.0, 6000.0),
                static_cast<size_t>(random.uniform(0.02f, 0.55f) * kRate), random.uniform(0.3f, 0.8f));
      return out;
    }
    case S::kIce: {
      Signal out = noiseBurst(random, 0.3, 12.0, 9000.0);
      for (int shard = 0; shard < 5; ++shard)
        addInto(out, bell(random.uniform(2600.0f, 5200.0f), 0.4), static_cast<size_t>(shard * 0.05 * kRate),
                0.5f);
      return out;
    }
    case S::kLightning: {
      Signal out = noiseBurst(random, 0.5, 6.0, 8000.0);
      Signal buzz = sweep(900.0, 90.0, 0.4, 4.0);
      // The sign of the sweep is all that survives: its falling pitch stays, its loudness curve is
      // lost.
      for (size_t i = 0; i < buzz.size(); ++i) buzz[i] = buzz[i] > 0 ? 0.8f : -0.8f;  // a harsh square
      addInto(out, buzz, 0, 0.35f);
      return out;
    }
    case S::kHeal: {
      Signal out;
      const int notes[] = {72, 76, 79, 84};
      for (int i = 0; i < 4; ++i)
        addInto(out, bell(noteFrequency(notes[i]), 0.6), static_cast<size_t>(i * 0.07 * kRate), 0.6f);
      addInto(out, pad(noteFrequency(60), 0.6), 0, 0.3f);
      return out;
    }
    case S::kPoison: {
      // Sized up front so the length does not hang on the random draws: a bubble starts by 0.42 s
      // and lasts 0.06 s, so it ends by 0.48 s.
      Signal out(static_cast<size_t>(0.5 * kRate));
      for (int bubble = 0; bubble < 9; ++bubble) {
        const float from = random.uniform(180.0f, 320.0f);
        addInto(out, sweep(from, from * 2.2, 0.06, 30.0),
                static_cast<size_t>(random.uniform(0.0f, 0.42f) * kRate), 0.7f);
      }
      return out;
    }
    case S::kShield: {
      Signal out = pad(noteFrequency(48), 0.6);
      addInto(out, bell(noteFrequency(67), 0.5), 0, 0.5f);
      addInto(out, bell(noteFrequency(74), 0.5), static_cast<size_t>(0.05 * kRate), 0.3f);
      return out;
    }
    case S::kMind: {
      // This length and the 0.6 in the half-sine envelope below belong together: they make the
      // tone both start and end at zero.
      Signal out(static_cast<size_t>(0.6 * kRate));
      for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 520.0 + 90.0 * std::sin(2 * M_PI * 7.0 * t) - 200.0 * t;
        out[i] = static_cast<float>(std::sin(2 * M_PI * hz * t) * std::sin(M_PI * t / 0.6) * 0.7);
      }
      return out;
    }
    case S::kWind: return shapedNoise(random, 0.7, 900.0, swell);
    // A short silence: the war cry itself is the sound, and skillSound() adds it on top.
    case S::kShout: return Signal(static_cast<size_t>(0.05 * kRate));
    case S::kBuff: {
      Signal out = sweep(300.0, 1300.0, 0.35, 5.0);
      for (int sparkle = 0; sparkle < 4; ++sparkle)
        addInto(out, bell(random.uniform(2000.0f, 3500.0f), 0.25),
                static_cast<size_t>(sparkle * 0.06 * kRate), 0.3f);
      return out;
    }
  }
  return {};
}

// Warriors cry out, mages and healers chant; the voice and the effect are brought to one level first.
Signal skillSound(const cRow& row, bool female) {
  // Both sexes use the same seeds, so a skill's two files share one effect. Effect seeds run from
  // 1 to 16, 101 to 115 and 201 to 215, voice seeds from 50 to 65, 150 to 164 and 250 to 264, so
  // none coincide.
  cRandom random(static_cast<uint32_t>(row.classIndex * 100 + row.skillNumber + 1));
  Signal out = effect(random, row.sound);
  // The silent kShout placeholder is left out, as it has no peak to scale from.
  if (row.sound != S::kShout) normalize(out, 0.8f);
  cRandom voiceRandom(static_cast<uint32_t>(row.classIndex * 100 + row.skillNumber + 50));
  Signal cry;
  float gain = 0.8f;
  if (row.classIndex == 0) {
    const bool warCry = row.sound == S::kShout;
    cry = voice(voiceRandom, female, warCry ? 0.6 : 0.22, kVowelA, warCry ? 0.25 : 0.35);
  } else {
    // A pitchFall of 0.05 keeps the chant almost level: a woman's voice drops from 225 to about
    // 214 Hz.
    cry = voice(voiceRandom, female, 0.32, row.classIndex == 1 ? kVowelO : kVowelE, 0.05);
    gain = 0.5f;
  }
  normalize(cry, 0.8f);
  addInto(out, cry, 0, gain);
  // The sum needs levelling again: where both peaks meet, a warrior's mix can reach 0.8 + 0.8 *
  // 0.8 = 1.44, beyond full scale.
  normalize(out, 0.8f);
  return out;
}

// The XML attributes and the written files both take their names from here, which keeps them in
// step. The "audio\" folder is added just for the file, so the XML holds paths relative to it.
std::string soundName(const cRow& row, bool female) {
  return std::string("skills\\") + row.key + (female ? "_k.raw" : "_e.raw");
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the reference stays valid. The
// order is that of kRows, and addSkillData() relies on it to pair the two by index.
const std::vector<cSampleSkill>& sampleSkills() {
  static const std::vector<cSampleSkill> skills = [] {
    std::vector<cSampleSkill> out;
    for (const cRow& row : kRows) {
      // Number 15 takes the warrior row's cell, 272 + 15 = 287, whatever its class.
      const int cell = row.skillNumber == 15 ? iconCell(0, 15) : iconCell(row.classIndex, row.skillNumber);
      out.push_back({row.classIndex, row.skillNumber, row.name, row.detail, row.hasIcon, cell, row.key,
                     row.motif, row.sound});
    }
    return out;
  }();
  return skills;
}

void addSkillData(cDataSet& data) {
  cXmlElement root{"skills", {}, {}, {}};
  for (const cRow& row : kRows) {
    // The index comes from the row's address within kRows, so the loop must go by reference; a
    // copied row would give a meaningless difference.
    const cSampleSkill& skill = sampleSkills()[static_cast<size_t>(&row - kRows)];
    root.child("skill")
        .attribute("classindex", std::to_string(row.classIndex))
        .attribute("skillno", std::to_string(row.skillNumber))
        .attribute("name", row.name)
        .attribute("detail", row.detail)
        .attribute("hasicon", std::to_string(row.hasIcon))
        .attribute("icon", std::to_string(skill.mIcon))
        .attribute("sound", soundName(row, false))
        .attribute("femalesound", soundName(row, true));
    // The audio is made afresh for both voices, giving two files for a row and 92 for the 46 rows.
    for (bool female : {false, true})
      data.writeFile("audio\\" + soundName(row, female), pcm16Bytes(toPcm16(skillSound(row, female))));
  }
  // Written after the loop, once the tree holds all the records.
  data.writeScrambledXml("data\\skills.dat", root);
}
