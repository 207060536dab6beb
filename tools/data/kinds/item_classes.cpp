// The sample item database's tables: classes, prefixes and the NPC classes.
#include "item_classes.h"

namespace itemdata {

namespace {

// Colours of the icons.
constexpr cColour kSteel{200, 204, 212, 255};
constexpr cColour kIron{140, 146, 156, 255};
constexpr cColour kDarkIron{84, 88, 98, 255};
constexpr cColour kBronze{184, 124, 62, 255};
constexpr cColour kCopper{196, 108, 64, 255};
constexpr cColour kSilver{214, 218, 228, 255};
constexpr cColour kGold{240, 198, 70, 255};
// The bare name is a colour. eLook::kLeather is a shape, and the Deri Parçası row uses both in one
// call: look(eLook::kLeather, kLeather, kDarkLeather). kCrystal, kFur and kParchment are doubled
// in the same way, so keep the eLook:: prefix on the first argument of look().
constexpr cColour kLeather{124, 80, 44, 255};
constexpr cColour kDarkLeather{82, 52, 30, 255};
constexpr cColour kWood{140, 96, 54, 255};
constexpr cColour kOak{104, 70, 38, 255};
constexpr cColour kLinen{222, 212, 184, 255};
// The channel order can be read off here: the large value comes first in kRed, second in kGreen
// and third in kBlue. The fourth value is 255 in the whole palette.
constexpr cColour kRed{206, 40, 40, 255};
constexpr cColour kRuby{220, 30, 70, 255};
constexpr cColour kBlue{48, 92, 214, 255};
constexpr cColour kGreen{58, 164, 72, 255};
constexpr cColour kPurple{140, 62, 176, 255};
constexpr cColour kOrange{236, 132, 34, 255};
constexpr cColour kCrystal{150, 220, 250, 255};
constexpr cColour kWhite{240, 240, 236, 255};
constexpr cColour kGrey{150, 150, 150, 255};
constexpr cColour kParchment{226, 204, 150, 255};
constexpr cColour kFur{150, 144, 134, 255};
constexpr cColour kTeal{40, 150, 150, 255};

// Builds the look of one icon from a shape and two colours. The order of the colours matters: the
// sword 1001 has kSteel as main and kLeather as accent, and exchanging them still compiles. The
// last field is fixed at 0 for each row that goes through this helper. Shapes in one colour pass
// it twice, as the copper ring does.
constexpr cIconLook look(eLook shape, cColour main, cColour accent) { return {shape, main, accent, 0}; }
// Empty braces leave each field at its default or zero. Rows that describe no icon of their own
// carry this value: the potions numbered through a prefix, the default bodies, the creation rows,
// the placed object, the characters and the monster.
constexpr cIconLook kNoLook{};

// Weapons: the main hand, a damage range, milliseconds per attack, reach, critical chance and multiplier.
std::string weapon(const char* level, const char* low, const char* high, const char* speed, const char* range,
                   const char* critical, const char* price, const std::string& more = "") {
  // Joins key=value pairs with '|'. The first literal is wrapped in std::string because two plain
  // char pointers can't be added. Numbers arrive as text and are pasted unchecked, so two
  // arguments in the wrong order still compile. Text in more has no leading bar and may hold
  // several pairs; when it is empty, no trailing bar is left. For 1004 the result is
  // suitableslot=11|itemlevel=1|damagelow=5|damagehigh=11|attackspeed=1200|attackrange=1|criticalchance=10|criticalmultiplier=2|price=45|attacktype=D;
  // and the multiplier is the same 2 for each weapon built here.
  return std::string("suitableslot=11|itemlevel=") + level + "|damagelow=" + low + "|damagehigh=" + high +
         "|attackspeed=" + speed + "|attackrange=" + range + "|criticalchance=" + critical +
         "|criticalmultiplier=2|price=" + price + (more.empty() ? "" : "|" + more);
}

// The slot decides where the piece is worn, using the numbers listed above the armour rows. The
// reduction comes before the price, and both are text, so exchanging them compiles and gives a
// wrong item. Limits, craft data and other extra pairs go in more, without a leading '|'.
std::string armour(int slot, const char* level, const char* reduction, const char* price,
                   const std::string& more = "") {
  // No std::string wrapper is needed as in weapon(), since std::to_string already yields a string
  // to add to. armour(12, "1", "5", "80") gives
  // suitableslot=12|itemlevel=1|dmgreduction=5|price=80, with no bar at the end because more is
  // empty.
  return "suitableslot=" + std::to_string(slot) + "|itemlevel=" + level + "|dmgreduction=" + reduction +
         "|price=" + price + (more.empty() ? "" : "|" + more);
}

// Builds the text of a potion whose strength comes from a prefix. The prefix number must have its
// own row in makePrefixRows(), and the level here equals the level there: potion 6002 passes 202
// and 15, and prefix row 202 holds 15. Change both together. The salve 6031 and the plain potion
// 14001 have no prefix and write their text by hand.
std::string potion(int prefix, const char* level, const char* price, const char* heal) {
  // The first character of heal is read directly, so heal must not be null; an empty string means
  // no healing pair. potion(201, "5", "12", "hpheal=60") gives
  // prefix1=201|itemlevel=5|price=12|stackable=1|useable=1|hpheal=60. The potions 6021 to 6023
  // pass an empty heal and end at useable=1, which leaves their effect to the prefix row alone.
  return "prefix1=" + std::to_string(prefix) + "|itemlevel=" + level + "|price=" + price +
         "|stackable=1|useable=1" + (heal[0] ? std::string("|") + heal : std::string());
}

// Each row holds the element, id, name, type, icon cell, look, mesh name and the '|' separated
// text. Ids are referred to from other rows: a recipe's product, and the components lists, which
// pair with amounts by position. Sword 1002 has components=7001;7007; and amounts=4;1; and so
// takes four iron ores and one oak log. Renumbering a material means changing the lists here and
// those in makePrefixRows(). A fraction is written with a comma, as in boundy=2,8, while ';' ends
// each list item.
std::vector<cClassRow> makeClassRows() {
  // creationRows() and classRows() compare the element with the text "object". With another
  // spelling here, creationRows() would no longer see the ids as taken, and classRows() would put
  // the creation rows at the very front.
  const char* O = "object";
  // All object rows stand together at the head, followed by the placed object, the characters, the
  // NPCs and the monster. classRows() relies on this, because it inserts the creation rows before
  // the first row that is not an object. A new object belongs above the "loc" row. It also needs
  // an id no other object has, since nothing checks this table for duplicates.
  return {
      // ---- weapons of the main hand
      {O, 1001, "Keskin Kılıç", "weaponlight", 128, look(eLook::kSword, kSteel, kLeather), "kilic",
       weapon("1", "10", "20", "2000", "2", "5", "70", "attacktype=K;|crafttype=0")},
      {O, 1002, "Çelik Kılıç", "weaponlight", 129, look(eLook::kSword, kSilver, kBronze), "kilic",
       weapon("8", "18", "30", "1900", "2", "6", "420",
              "attacktype=K;|crafttype=0|components=7001;7007;|amounts=4;1;")},
      {O, 1003, "Pala", "weaponlight", 130, look(eLook::kCurvedSword, kSteel, kDarkLeather), "pala",
       weapon("12", "22", "34", "1800", "2", "8", "780", "attacktype=K;|classlimit=0")},
      {O, 1004, "Hançer", "weaponlight", 131, look(eLook::kDagger, kSteel, kWood), "hancer",
       weapon("1", "5", "11", "1200", "1", "10", "45", "attacktype=D;")},
      {O, 1005, "Yatağan", "weaponlight", 132, look(eLook::kCurvedSword, kSilver, kGold), "pala",
       weapon("20", "30", "46", "1700", "2", "9", "1650", "attacktype=K;D;|classlimit=0")},
      {O, 1006, "Şövalye Kılıcı", "weaponlight", 133, look(eLook::kSword, kGold, kRuby), "kilic",
       weapon("30", "44", "66", "1900", "2", "10", "0",
              "akceprice=350|attacktype=K;|classlimit=0|itemflag=4")},
      {O, 1101, "Balta", "weaponheavy", 134, look(eLook::kAxe, kIron, kWood), "balta",
       weapon("3", "16", "28", "2600", "2", "5", "150", "attacktype=K;")},
      {O, 1102, "Savaş Baltası", "weaponheavy", 135, look(eLook::kGreatAxe, kSteel, kOak), "savas_baltasi",
       weapon("15", "34", "58", "3000", "2", "7", "1200", "attacktype=K;|classlimit=0")},
      {O, 1103, "Gürz", "weaponheavy", 136, look(eLook::kMace, kIron, kLeather), "gurz",
       weapon("10", "24", "36", "2700", "2", "6", "640", "attacktype=E;")},
      {O, 1104, "Teber", "weaponheavy", 137, look(eLook::kPolearm, kSteel, kWood), "teber",
       weapon("25", "46", "74", "3200", "3", "8", "2400", "attacktype=K;E;|classlimit=0")},
      {O, 1105, "Topuz", "weaponheavy", 138, look(eLook::kMace, kBronze, kOak), "gurz",
       weapon("18", "32", "48", "2800", "2", "7", "1400", "pvpprice=120|attacktype=E;")},
      {O, 1201, "Kısa Yay", "weaponranged", 139, look(eLook::kBow, kWood, kLinen), "yay",
       weapon("1", "8", "14", "2200", "15", "6", "60", "attacktype=D;")},
      {O, 1202, "Uzun Yay", "weaponranged", 140, look(eLook::kBow, kOak, kWhite), "yay",
       weapon("10", "18", "30", "2400", "20", "7", "540", "attacktype=D;")},
      {O, 1203, "Tatar Yayı", "weaponranged", 141, look(eLook::kBow, kDarkLeather, kRed), "yay",
       weapon("22", "30", "48", "2300", "22", "9", "1900", "attacktype=D;")},
      {O, 1204, "Arbalet", "weaponranged", 142, look(eLook::kCrossbow, kWood, kIron), "yay",
       weapon("30", "48", "70", "3100", "24", "10", "0", "akceprice=400|attacktype=D;")},
      {O, 1301, "Meşe Asa", "weaponstaff", 143, look(eLook::kStaff, kOak, kGreen), "asa",
       weapon("1", "6", "12", "2500", "10", "4", "55", "classlimit=1|attacktype=E;")},
      {O, 1302, "Kristal Asa", "weaponstaff", 144, look(eLook::kStaff, kWood, kCrystal), "kristal_asa",
       weapon("12", "18", "30", "2500", "12", "6", "900", "classlimit=1|attacktype=E;")},
      {O, 1303, "Şifa Asası", "weaponstaff", 145, look(eLook::kStaff, kLinen, kGold), "asa",
       weapon("8", "10", "18", "2400", "10", "5", "480", "classlimit=2|attacktype=E;")},
      {O, 1304, "Ejder Asası", "weaponstaff", 146, look(eLook::kStaff, kDarkLeather, kRuby), "kristal_asa",
       weapon("30", "40", "62", "2600", "14", "9", "0", "akceprice=500|classlimit=1|attacktype=E;")},

      // ---- armour: head 7, jacket 2, trousers 3, gloves 4, shoes 5, off hand 12
      {O, 2001, "Deri Başlık", "defensive", 147, look(eLook::kCap, kLeather, kDarkLeather), "baslik",
       armour(7, "1", "2", "40")},
      {O, 2002, "Demir Miğfer", "defensive", 148, look(eLook::kHelmet, kIron, kDarkIron), "migfer",
       armour(7, "10", "6", "560", "crafttype=1|components=7001;7005;|amounts=5;1;")},
      {O, 2003, "Sarık", "defensive", 149, look(eLook::kTurban, kWhite, kRuby), "sarik",
       armour(7, "5", "3", "180", "sexlimit=1")},
      {O, 2004, "Tolga", "defensive", 150, look(eLook::kHelmet, kGold, kRed), "migfer",
       armour(7, "25", "11", "2200", "pvpprice=300")},
      {O, 2101, "Deri Yelek", "defensive", 151, look(eLook::kVest, kLeather, kDarkLeather), "",
       armour(2, "1", "4", "60")},
      {O, 2102, "Zincir Zırh", "defensive", 152, look(eLook::kCuirass, kIron, kDarkIron), "gogusluk",
       armour(2, "12", "12", "980", "classlimit=0")},
      {O, 2103, "Plaka Zırh", "defensive", 153, look(eLook::kCuirass, kSteel, kGold), "gogusluk",
       armour(2, "24", "20", "2600", "classlimit=0|minloncalevel=2")},
      {O, 2104, "Büyücü Cübbesi", "defensive", 154, look(eLook::kRobe, kPurple, kGold), "",
       armour(2, "8", "5", "420", "classlimit=1")},
      {O, 2105, "Şifacı Cübbesi", "defensive", 155, look(eLook::kRobe, kWhite, kGreen), "",
       armour(2, "8", "5", "420", "classlimit=2")},
      {O, 2106, "Amazon Zırhı", "defensive", 156, look(eLook::kCuirass, kBronze, kRed), "gogusluk",
       armour(2, "16", "15", "1500", "sexlimit=0")},
      {O, 2201, "Keten Şalvar", "defensive", 157, look(eLook::kTrousers, kLinen, kLeather), "",
       armour(3, "1", "1", "30")},
      {O, 2202, "Deri Pantolon", "defensive", 158, look(eLook::kTrousers, kLeather, kDarkLeather), "",
       armour(3, "6", "4", "240")},
      {O, 2203, "Zırhlı Dizlik", "defensive", 159, look(eLook::kTrousers, kIron, kLeather), "",
       armour(3, "18", "9", "1300")},
      {O, 2301, "Deri Eldiven", "defensive", 160, look(eLook::kGloves, kLeather, kDarkLeather), "",
       armour(4, "1", "1", "35")},
      {O, 2302, "Demir Eldiven", "defensive", 161, look(eLook::kGloves, kIron, kLeather), "",
       armour(4, "14", "5", "760")},
      {O, 2303, "Büyücü Eldiveni", "defensive", 162, look(eLook::kGloves, kPurple, kGold), "",
       armour(4, "10", "3", "520", "classlimit=1")},
      {O, 2401, "Çarık", "defensive", 163, look(eLook::kBoots, kLeather, kLinen), "",
       armour(5, "1", "1", "25")},
      {O, 2402, "Deri Çizme", "defensive", 164, look(eLook::kBoots, kDarkLeather, kBronze), "",
       armour(5, "6", "3", "210")},
      {O, 2403, "Demir Çizme", "defensive", 165, look(eLook::kBoots, kIron, kDarkLeather), "",
       armour(5, "16", "7", "900")},
      {O, 2501, "Yuvarlak Kalkan", "defensive", 166, look(eLook::kRoundShield, kWood, kIron), "kalkan",
       armour(12, "1", "5", "80")},
      {O, 2502, "Demir Kalkan", "defensive", 167, look(eLook::kRoundShield, kIron, kGold), "kalkan",
       armour(12, "12", "10", "820", "classlimit=0")},
      {O, 2503, "Kule Kalkanı", "defensive", 168, look(eLook::kTowerShield, kSteel, kBlue), "kule_kalkan",
       armour(12, "22", "16", "1900", "classlimit=0")},

      // ---- jewels of the small worn slots, and the moulds the jewellers make them from
      {O, 3101, "Bakır Yüzük", "ring", 169, look(eLook::kRing, kCopper, kCopper), "",
       "suitableslot=8|itemlevel=5|price=120"},
      {O, 3102, "Gümüş Yüzük", "ring", 170, look(eLook::kRing, kSilver, kBlue), "",
       "suitableslot=8|itemlevel=10|price=400|crafttype=4|components=7003;|amounts=2;"},
      {O, 3103, "Altın Yüzük", "ring", 171, look(eLook::kRing, kGold, kGreen), "",
       "suitableslot=9|itemlevel=20|price=1200"},
      {O, 3104, "Yakut Yüzük", "ring", 172, look(eLook::kRing, kGold, kRuby), "",
       "suitableslot=9|itemlevel=30|akceprice=250|itemflag=4"},
      {O, 3301, "Ahşap Kolye", "pendant", 173, look(eLook::kPendant, kWood, kGreen), "",
       "suitableslot=10|itemlevel=1|price=50"},
      {O, 3302, "Gümüş Kolye", "pendant", 174, look(eLook::kPendant, kSilver, kCrystal), "",
       "suitableslot=10|itemlevel=12|price=520"},
      {O, 3303, "Nazar Boncuğu", "pendant", 175, look(eLook::kPendant, kBlue, kWhite), "",
       "suitableslot=10|itemlevel=3|price=90|pvpprice=20|itemflag=4"},
      {O, 3401, "Yüzük Kalıbı", "ringprototype", 176, look(eLook::kMould, kGrey, kSilver), "",
       "itemlevel=5|price=30|stackable=1|crafttype=4"},
      {O, 3451, "Kolye Kalıbı", "pendantprototype", 177, look(eLook::kMould, kGrey, kGold), "",
       "itemlevel=5|price=30|stackable=1|crafttype=4"},

      // ---- potions: each class's prefix names its strength and picks its icon by its level
      {O, 6001, "Can İksiri", "potion", 99, kNoLook, "", potion(201, "5", "12", "hpheal=60")},
      {O, 6002, "Can İksiri", "potion", 100, kNoLook, "",
       potion(202, "15", "40", "hpheal=150|crafttype=2|components=7008;7012;|amounts=2;1;")},
      {O, 6003, "Can İksiri", "potion", 101, kNoLook, "", potion(203, "25", "110", "hpheal=300")},
      {O, 6004, "Can İksiri", "potion", 102, kNoLook, "", potion(204, "60", "320", "hpheal=700")},
      {O, 6005, "Can İksiri", "potion", 103, kNoLook, "", potion(205, "120", "900", "hpheal=1500")},
      {O, 6011, "Kudret İksiri", "potion", 104, kNoLook, "", potion(211, "5", "14", "mpheal=50")},
      {O, 6012, "Kudret İksiri", "potion", 105, kNoLook, "", potion(212, "15", "45", "mpheal=120")},
      {O, 6013, "Kudret İksiri", "potion", 106, kNoLook, "", potion(213, "25", "120", "mpheal=250")},
      {O, 6014, "Kudret İksiri", "potion", 107, kNoLook, "", potion(214, "60", "340", "mpheal=600")},
      {O, 6015, "Kudret İksiri", "potion", 108, kNoLook, "", potion(215, "120", "950", "mpheal=1300")},
      {O, 6021, "Güç İksiri", "potion", 109, kNoLook, "", potion(221, "10", "80", "")},
      {O, 6022, "Çeviklik İksiri", "potion", 110, kNoLook, "", potion(222, "18", "140", "")},
      {O, 6023, "Taş Deri İksiri", "potion", 111, kNoLook, "", potion(223, "28", "260", "")},
      {O, 6031, "Şifa Merhemi", "potion", 178, look(eLook::kSalve, kGreen, kWood), "",
       "itemlevel=4|price=30|stackable=1|useable=1|hpheal=90|crafttype=5|components=7008;|amounts=3;"},
      {O, 6101, "İksir Özü", "potionprototype", 179, look(eLook::kEssence, kRed, kWhite), "",
       "itemlevel=1|price=8|stackable=1|crafttype=2"},
      {O, 6102, "Saf İksir Özü", "potionprototype", 180, look(eLook::kEssence, kBlue, kWhite), "",
       "itemlevel=10|price=30|stackable=1|crafttype=2"},
      {O, 14001, "İksir", "potion", 99, kNoLook, "", "price=0|stackable=1|useable=1"},

      // ---- materials
      {O, 7001, "Demir Cevheri", "component", 181, look(eLook::kOre, kDarkIron, kIron), "",
       "price=6|stackable=1|itemlevel=1"},
      {O, 7002, "Bakır Cevheri", "component", 182, look(eLook::kOre, kDarkIron, kCopper), "",
       "price=5|stackable=1|itemlevel=1"},
      {O, 7003, "Gümüş Külçe", "component", 183, look(eLook::kIngot, kSilver, kSilver), "",
       "price=40|stackable=1|itemlevel=5|crafttype=3|components=7002;|amounts=3;"},
      {O, 7004, "Altın Külçe", "component", 184, look(eLook::kIngot, kGold, kGold), "",
       "price=120|stackable=1|itemlevel=10"},
      {O, 7005, "Deri Parçası", "component", 185, look(eLook::kLeather, kLeather, kDarkLeather), "",
       "price=4|stackable=1"},
      {O, 7006, "Keten Kumaş", "component", 186, look(eLook::kCloth, kLinen, kWhite), "",
       "price=3|stackable=1"},
      {O, 7007, "Meşe Odunu", "component", 187, look(eLook::kLog, kOak, kWood), "", "price=2|stackable=1"},
      {O, 7008, "Şifalı Ot", "component", 188, look(eLook::kHerb, kGreen, kWhite), "", "price=3|stackable=1"},
      {O, 7009, "Kristal", "component", 189, look(eLook::kCrystal, kCrystal, kWhite), "",
       "price=60|stackable=1|itemlevel=8"},
      {O, 7010, "Kurt Postu", "component", 190, look(eLook::kFur, kFur, kGrey), "", "price=10|stackable=1"},
      {O, 7011, "Yakut", "component", 191, look(eLook::kGem, kRuby, kWhite), "",
       "price=150|stackable=1|itemlevel=12"},
      {O, 7012, "Boş Şişe", "component", 192, look(eLook::kBottle, kCrystal, kOak), "",
       "price=1|stackable=1"},

      // ---- recipes: the product names the craft and its materials
      {O, 8001, "Reçete", "recipe", 193, look(eLook::kRecipe, kParchment, kRed), "",
       "product=1002|price=150"},
      {O, 8002, "Reçete", "recipe", 194, look(eLook::kRecipe, kParchment, kIron), "",
       "product=2002|price=180"},
      {O, 8003, "Reçete", "recipe", 195, look(eLook::kRecipe, kParchment, kRed), "", "product=6002|price=60"},
      {O, 8004, "Reçete", "recipe", 196, look(eLook::kRecipe, kParchment, kSilver), "",
       "product=3102|price=140"},
      {O, 8005, "Reçete", "recipe", 197, look(eLook::kRecipe, kParchment, kDarkIron), "",
       "product=7003|price=50"},
      {O, 8006, "Reçete", "recipe", 198, look(eLook::kRecipe, kParchment, kGreen), "",
       "product=6031|price=40"},
      {O, 8007, "Reçete", "recipe", 199, look(eLook::kRecipe, kParchment, kOrange), "",
       "product=1001|prefix1=1|price=600"},
      {O, 8101, "Boş Parşömen", "recipeprototype", 200, look(eLook::kParchment, kParchment, kBronze), "",
       "price=5|stackable=1"},
      {O, 14000, "Reçete", "recipe", 201, look(eLook::kRecipe, kParchment, kGold), "", "price=0"},

      // ---- glyphs: the sheet's carried talismans and two of a glyph's looks
      {O, 9001, "Savaşçı Tılsımı", "glyph", 202, look(eLook::kGlyph, kBlue, kSilver), "",
       "itemflag=0|price=90|detail=Taşıyanın yüreğine cesaret verir."},
      {O, 9002, "Kadim Tılsım", "glyph", 203, look(eLook::kGlyph, kOrange, kGold), "",
       "itemflag=2|price=0|detail=Eski bir ustanın elinden çıkmış, satılamaz."},
      {O, 131585, "Öfke Tılsımı", "glyph", 204, look(eLook::kGlyph, kRed, kBronze), "",
       "itemflag=0|itemlevel=5|price=200|detail=Çantanın ilk gözlerinde taşınınca öfkeyi biler."},
      {O, 131586, "Büyük Öfke Tılsımı", "glyph", 205, look(eLook::kGlyph, kRed, kSilver), "",
       "itemflag=0|itemlevel=15|price=800|detail=Çantanın ilk gözlerinde taşınınca öfkeyi biler."},
      {O, 131587, "Yüce Öfke Tılsımı", "glyph", 206, look(eLook::kGlyph, kRed, kGold), "",
       "itemflag=0|itemlevel=30|price=2400|detail=Çantanın ilk gözlerinde taşınınca öfkeyi biler."},
      {O, 131673, "Büyü Odağı", "glyph", 207, look(eLook::kGlyph, kPurple, kBronze), "",
       "itemflag=0|itemlevel=5|price=220|detail=Büyülerin en keskin anını bulur."},
      {O, 131674, "Büyük Büyü Odağı", "glyph", 208, look(eLook::kGlyph, kPurple, kSilver), "",
       "itemflag=0|itemlevel=15|price=850|detail=Büyülerin en keskin anını bulur."},
      {O, 131675, "Yüce Büyü Odağı", "glyph", 214, look(eLook::kGlyph, kPurple, kGold), "",
       "itemflag=0|itemlevel=30|price=2500|detail=Büyülerin en keskin anını bulur."},

      // ---- the two old coins the shops take with a plain question
      {O, 13615, "Eski Bakır Sikke", "component", 215, look(eLook::kCoin, kCopper, kDarkLeather), "",
       "price=15|stackable=1"},
      {O, 13616, "Eski Gümüş Sikke", "component", 216, look(eLook::kCoin, kSilver, kDarkIron), "",
       "price=45|stackable=1"},

      // ---- default bodies: what a character wears before its own items are known (no cells, no icons)
      {O, 4999, "*Erkek Bedeni", "defensive", -1, kNoLook, "", "suitableslot=0|itemflag=2"},
      {O, 4000, "*Erkek Saçı", "defensive", -1, kNoLook, "", "suitableslot=1|itemflag=2"},
      {O, 4002, "Erkek Gömleği", "defensive", -1, kNoLook, "", "suitableslot=2|itemflag=2"},
      {O, 4003, "Erkek Şalvarı", "defensive", -1, kNoLook, "", "suitableslot=3|itemflag=2"},
      {O, 3001, "Çıplak Eller", "defensive", -1, kNoLook, "", "suitableslot=4|itemflag=2"},
      {O, 4100, "Erkek Çarığı", "defensive", -1, kNoLook, "", "suitableslot=5|itemflag=2"},
      {O, 5219, "*Erkek Yüzü", "defensive", -1, kNoLook, "", "suitableslot=6|itemflag=2"},
      {O, 5999, "*Kadın Bedeni", "defensive", -1, kNoLook, "", "suitableslot=0|itemflag=2"},
      {O, 5000, "*Kadın Saçı", "defensive", -1, kNoLook, "", "suitableslot=1|itemflag=2"},
      {O, 5002, "Kadın Elbisesi", "defensive", -1, kNoLook, "", "suitableslot=2|itemflag=2"},
      {O, 5003, "Kadın Eteği", "defensive", -1, kNoLook, "", "suitableslot=3|itemflag=2"},
      {O, 3201, "Çıplak Eller", "defensive", -1, kNoLook, "", "suitableslot=4|itemflag=2"},
      {O, 5103, "Kadın Pabucu", "defensive", -1, kNoLook, "", "suitableslot=5|itemflag=2"},
      {O, 5211, "*Kadın Yüzü", "defensive", -1, kNoLook, "", "suitableslot=6|itemflag=2"},

      // ---- a placed object
      {"loc", 7501, "Hazine Sandığı", nullptr, -1, kNoLook, "ID_ITEM_BOX",
       "path=items\\hazine_sandigi.adf|classid=400|boundx=0,8|boundy=0,6|boundz=0,5"},

      // ---- the characters' classes (the first name of their piece list is their body model), then the NPCs
      {"npc", 3, "Erkek", nullptr, -1, kNoLook, "erkek",
       "path=characters\\erkek.adf|classid=3|bodypiecelist=erkek;*;*;*;*;*;|boundx=0,8|boundy=3|boundz=0,6"},
      {"npc", 2, "Kadın", nullptr, -1, kNoLook, "kadin",
       "path=characters\\kadin.adf|classid=2|bodypiecelist=kadin;*;*;*;*;*;|boundx=0,8|boundy=2,8|boundz=0,"
       "6"},
      // The mages and healers wear the same bodies.
      {"npc", 4, "Kadın Büyücü", nullptr, -1, kNoLook, "kadin",
       "path=characters\\kadin.adf|classid=4|bodypiecelist=kadin;*;*;*;*;*;|boundx=0,8|boundy=2,8|boundz=0,6"},
      {"npc", 5, "Erkek Büyücü", nullptr, -1, kNoLook, "erkek",
       "path=characters\\erkek.adf|classid=5|bodypiecelist=erkek;*;*;*;*;*;|boundx=0,8|boundy=3|boundz=0,6"},
      {"npc", 6, "Kadın Şifacı", nullptr, -1, kNoLook, "kadin",
       "path=characters\\kadin.adf|classid=6|bodypiecelist=kadin;*;*;*;*;*;|boundx=0,8|boundy=2,8|boundz=0,6"},
      {"npc", 7, "Erkek Şifacı", nullptr, -1, kNoLook, "erkek",
       "path=characters\\erkek.adf|classid=7|bodypiecelist=erkek;*;*;*;*;*;|boundx=0,8|boundy=3|boundz=0,6"},
      {"npc", 301, "Esnaf Hüsnü", nullptr, -1, kNoLook, "erkek",
       "path=characters\\erkek.adf|classid=301|bodypiecelist=erkek;*;*;*;*;*;|boundx=0,8|boundy=3|boundz=0,6|"
       "diffuse_texture=textures\\esnaf.dds|detail=Kapalıçarşı'nın en eski dükkânı onun."},
      {"npc", 302, "Bankacı Nuri", nullptr, -1, kNoLook, "erkek",
       "path=characters\\erkek.adf|classid=302|bodypiecelist=erkek;*;*;*;*;*;|boundx=0,8|boundy=3|boundz=0,6|"
       "diffuse_texture=textures\\bankaci.dds|detail=Emanetleriniz ondan sorulur."},
      {"npc", 303, "Bilge Ayşe", nullptr, -1, kNoLook, "kadin",
       "path=characters\\kadin.adf|classid=303|bodypiecelist=kadin;*;*;*;*;*;|boundx=0,8|boundy=2,8|boundz=0,"
       "6|"
       "diffuse_texture=textures\\bilge.dds|detail=Yolcuya yol, derde derman bulur."},
      {"npc", 304, "Usta Kemal", nullptr, -1, kNoLook, "erkek",
       "path=characters\\erkek.adf|classid=304|bodypiecelist=erkek;*;*;*;*;*;|boundx=0,8|boundy=3|boundz=0,6|"
       "diffuse_texture=textures\\usta.dds|detail=Demircilerin, zırhçıların ve kimyacıların ustası."},
      {"npc", 305, "Bekçi Murat", nullptr, -1, kNoLook, "erkek",
       "path=characters\\erkek.adf|classid=305|bodypiecelist=erkek;*;*;*;*;*;|boundx=0,8|boundy=3|boundz=0,6|"
       "diffuse_texture=textures\\bekci.dds|detail=Çarşının kapısını gece gündüz o bekler."},

      // ---- monsters
      {"monster", 300, "Kurt", nullptr, -1, kNoLook, "kurt",
       "path=characters\\kurt.adf|classid=300|bodypiecelist=kurt;*;*;*;*;*;|boundx=0,7|boundy=1,6|boundz=2,"
       "2"},
  };
}

// Each row holds the id, name, level, a flag value, an effect name that may be empty, the bonuses,
// and the components with their amounts. Bonuses are a flat list of number and value pairs, so the
// count must stay even: 48;15,5;4;10; is 48 with 15,5 and 4 with 10. Components and amounts match
// by position and need the same length; row 12 takes two each of 7011 and 7004, and row 11 leaves
// both empty.
std::vector<cPrefixRow> makePrefixRows() {
  // The item rows refer to these ids through prefix1, as recipe 8007 does with prefix 1 on sword
  // 1001. The healing potions state their amount twice: row 201 has 4;60; while item 6001 has
  // hpheal=60, and row 211 has 5;50; while item 6011 has mpheal=50. Alter one and the other must
  // follow, or the two will disagree.
  return {
      // The weapons' prefixes start the particle library's effects on their wearers.
      {1, "Alevli", "12", 0x4, "hizli_dovus", "48;15,5;4;10;", "7011;", "1;"},
      {2, "Öfkeli", "20", 0x0, "infazci_kudurma", "39;8;42;3;", "7001;", "6;"},
      {3, "Kutsal", "25", 0x2, "konsantrasyon", "62;20;", "7004;", "1;"},
      {4, "Zehirli", "15", 0x0, "panzehir", "51;12;", "7008;", "4;"},
      {5, "Lanetli", "30", 0x44, "curse_body", "27;10;32;-5;", "7009;", "2;"},
      {6, "Bilge", "18", 0x0, "zihin_toplama", "10;6;31;8;", "7009;", "1;"},
      {7, "Sağlam", "5", 0x0, "", "17;4;", "7001;", "2;"},
      {8, "Çevik", "8", 0x0, "", "9;3;61;0,5;", "7005;", "2;"},
      {9, "Güçlü", "10", 0x0, "", "8;4;", "7001;", "3;"},
      {10, "Dirençli", "14", 0x0, "", "12;10;13;10;", "7010;", "2;"},
      {11, "Klan", "10", 0x44, "", "11;5;", "", ""},
      {12, "Efsanevi", "40", 0x2, "", "6;100;7;50;", "7011;7004;", "2;2;"},
      // The potions' strengths: the level chooses the icon.
      {201, "Küçük", "5", 0x0, "", "4;60;", "", ""},
      {202, "Orta Boy", "15", 0x0, "", "4;150;", "", ""},
      {203, "Büyük", "25", 0x0, "", "4;300;", "", ""},
      {204, "Yüce", "60", 0x0, "", "4;700;", "", ""},
      {205, "Efsanevi", "120", 0x0, "", "4;1500;", "", ""},
      {211, "Küçük", "5", 0x0, "", "5;50;", "", ""},
      {212, "Orta Boy", "15", 0x0, "", "5;120;", "", ""},
      {213, "Büyük", "25", 0x0, "", "5;250;", "", ""},
      {214, "Yüce", "60", 0x0, "", "5;600;", "", ""},
      {215, "Efsanevi", "120", 0x0, "", "5;1300;", "", ""},
      {221, "Yiğit", "10", 0x0, "", "8;5;", "", ""},
      {222, "Rüzgâr", "18", 0x0, "", "9;5;", "", ""},
      {223, "Kaya", "28", 0x0, "", "17;8;", "", ""},
  };
}

}  // namespace

// What character creation offers: faces, hair, jewellery and beards (no models of their own), and each
// class's clothing, which shows the class: the warrior's padded coat, the mage's turban, the healer's cap.
// Ids the database already holds keep their rows.
std::vector<cClassRow> creationRows(const std::vector<cClassRow>& existing) {
  // Collects only the rows that are new; existing is read and left alone, and the caller does the
  // merging.
  std::vector<cClassRow> rows;
  // Appends one object row unless its id is taken. A return in here leaves the lambda only, so a
  // skipped id doesn't stop the loops below. The skip is silent: a table object given an id inside
  // one of the ranges below takes that hair, beard or jewel out of the result.
  const auto add = [&](int uid, const std::string& name, int slot, const std::string& mesh = "") {
    // Only object rows block an id, so an NPC or monster with the same number doesn't count. With
    // the present table this drops 5002 and 4002 from the faces, 3201 and 3301 to 3303 from the
    // women's hair, and 3001 from the men's.
    for (const cClassRow& row : existing)
      if (row.uid == uid && std::string(row.element) == "object") return;
    // Guards against an id listed twice among the creation rows themselves. No element test is
    // needed, since each row collected here is an object. The first call for an id wins.
    for (const cClassRow& row : rows)
      if (row.uid == uid) return;
    // The cell -1 and kNoLook mean that these rows take no icon, like the default bodies in the
    // table. The text has the same form as theirs: a face in slot 6 gets
    // suitableslot=6|itemflag=2. Without a mesh argument the mesh name stays empty.
    rows.push_back({"object", uid, name, "defensive", -1, kNoLook, mesh,
                    "suitableslot=" + std::to_string(slot) + "|itemflag=2"});
  };
  // The face ids follow no formula, so they are listed one by one. The id is added to the name, as
  // in "*Kadın Yüzü 5008", which tells the rows apart. The women's list also holds 4015 and 4017,
  // and the men's 5200 and 5201, so the thousands digit doesn't tell the two apart.
  for (int uid : {5002, 5008, 5009, 5006, 5012, 5013, 5202, 5203, 4015, 4017})
    add(uid, "*Kadın Yüzü " + std::to_string(uid), 6);
  for (int uid : {4002, 4007, 4008, 4009, 4012, 4013, 5200, 5201, 4014, 4016})
    add(uid, "*Erkek Yüzü " + std::to_string(uid), 6);
  // Ten colours of twenty shapes fill 3201 to 3400 without gaps: colour 5, shape 0 is 3201 + 100 =
  // 3301, which the table already uses for a pendant. The last id, 3201 + 180 + 19 = 3400, stops
  // just short of the ring mould at 3401. The factor 20 must equal the number of shapes, or
  // colours would overlap or leave holes.
  for (int colour = 0; colour < 10; ++colour)
    for (int shape = 0; shape < 20; ++shape) add(3201 + 20 * colour + shape, "*Kadın Saçı", 1);
  // Five colours of seventeen shapes fill 3001 to 3085, as 3001 + 68 + 16 = 3085. That ends below
  // the rings, which begin at 3101.
  for (int colour = 0; colour < 5; ++colour)
    for (int shape = 0; shape < 17; ++shape) add(3001 + 17 * colour + shape, "*Erkek Saçı", 1);
  // Shapes count from 1 here, so the base 6300 itself is not used. Two colours of 24 shapes give
  // 6301 to 6348: colour 1, shape 1 is 6325, right after colour 0, shape 24. The jewellery goes
  // into slot 6, the same as the faces.
  for (int colour = 0; colour < 2; ++colour)
    for (int shape = 1; shape < 25; ++shape) add(6300 + 24 * colour + shape, "*Takı", 6);
  // Also counted from 1: five colours of fourteen shapes give 6201 to 6270, clear of the jewellery
  // that starts at 6301. Beards share slot 6 with faces and jewellery.
  for (int colour = 0; colour < 5; ++colour)
    for (int shape = 1; shape < 15; ++shape) add(6200 + 14 * colour + shape, "*Sakal", 6);
  // The warriors' coat goes in slot 2, the jacket, and the two ids have separate meshes.
  add(4101, "*Savaşçı Giysisi", 2, "savasci_giysi");
  add(5101, "*Savaşçı Giysisi", 2, "savasci_giysi_kadin");
  // The mages are told apart by what they wear on the head, slot 7, and both ids use the mesh of
  // the turban 2003. The healers below do the same with the mesh of the leather cap 2001.
  add(6104, "*Büyücü Giysisi", 7, "sarik");
  add(7104, "*Büyücü Giysisi", 7, "sarik");
  add(8104, "*Şifacı Giysisi", 7, "baslik");
  add(9104, "*Şifacı Giysisi", 7, "baslik");
  return rows;
}

// The complete class table: the fixed rows with the creation rows merged in. It is built on the
// first call and kept until the program ends, so callers may hold on to the reference.
const std::vector<cClassRow>& classRows() {
  // The lambda lets the vector be const and still be assembled in several steps. A static local is
  // initialised once, even when several threads make the first call together.
  static const std::vector<cClassRow> rows = [] {
    std::vector<cClassRow> all = makeClassRows();
    // Made from the fixed rows before anything is inserted, so that the ids they hold are
    // respected. It must stay a separate vector, because insert() below may not take its range
    // from the vector it is changing.
    const std::vector<cClassRow> creation = creationRows(all);
    // After the other objects, before the locations.
    auto at = all.begin();
    while (at != all.end() && std::string(at->element) == "object") ++at;
    // One insert moves the rows behind the position a single time and keeps the order of the
    // creation rows. If the table held objects only, the position would be the end and the rows
    // would simply be appended. The iterator must not be used after this.
    all.insert(at, creation.begin(), creation.end());
    return all;
  }();
  return rows;
}

// Built once on the first call, like classRows(), but with nothing merged in: the rows come in the
// order they are written, the weapons' prefixes and then the potions'.
const std::vector<cPrefixRow>& prefixRows() {
  static const std::vector<cPrefixRow> rows = makePrefixRows();
  return rows;
}

// Pairs the body model of each NPC with its class id, written as text. The entries repeat what the
// "npc" rows 301 to 305 say in their mesh name and classid, for instance kadin and 303 for Bilge
// Ayşe.
const std::vector<cNpcClass>& npcClasses() {
  // Nothing derives this list from makeClassRows(), so an NPC added or renumbered there has to be
  // changed here by hand. The playable characters' classes 2 to 7 and the monster 300 are not part
  // of it.
  static const std::vector<cNpcClass> classes = {
      {"erkek", "301"}, {"erkek", "302"}, {"kadin", "303"}, {"erkek", "304"}, {"erkek", "305"}};
  return classes;
}

}  // namespace itemdata
