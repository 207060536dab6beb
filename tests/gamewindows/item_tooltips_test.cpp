// Item tooltips line by line (text, colour, face) for each kind of item, the attribute names, thousands
// grouping and the money lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_database.h"
#include "tests/gamewindows/items_fixture.h"
#include "ui/window_table.h"

namespace {

// Writes small class and prefix files, loads them into the item database, and compares the
// tooltips built from item instances with literal lines, down to colour and face. SetUp only
// writes the files, so a fixture test calls load() before it asks for a line, and calls
// makePlayer() where requirement colours matter. lines() then carries a class uid and two prefixes
// through the item manager and brings the result back as narrow text. Attribute names and
// thousands grouping are checked by direct calls, and the money amounts through the inventory
// window's labels.
constexpr uint32_t kOrdinary = 0xFFF5F5F5;
// Requirement lines take one of these two colours by comparing the item with the player: level 3
// is met by a player of level 10, level 12 is not.
constexpr uint32_t kMet = 0xFF00DC00;
constexpr uint32_t kUnmet = 0xFFE30000;

// A narrow copy of one tooltip line. The defaulted comparison covers all three fields, so a wrong
// colour or face fails a test as surely as wrong text; bold defaults to false, so expected lines
// name it only where the bold face is due.
struct cLine {
  std::string text;  // Windows-1254
  uint32_t colour;
  bool bold = false;
  bool operator==(const cLine&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of cLine.
// The switch back to std::dec keeps later numbers on the same stream from printing in hexadecimal.
void PrintTo(const cLine& line, std::ostream* out) {
  *out << std::hex << line.colour << std::dec << (line.bold ? " bold " : " ") << '"' << line.text << '"';
}

// A separator is a single space in the ordinary colour, not an empty string, so an empty text
// would not compare equal.
const cLine kBlank{" ", kOrdinary};

class ItemTooltipTest : public cItemsTest {
 protected:
  void SetUp() override {
    cItemsTest::SetUp();
    // Decimals are written with a comma, and the components and amounts lists pair up by position:
    // "9;10;" with "4;1;" is four of class 9 and one of class 10. An absent limit differs from 0:
    // sexlimit 0 reads as female and 1 as male, while a class without the entry is open to both.
    // Classes 12 and 13 name each other as product, and class 14 has an attack speed of zero.
    writeClasses({
        classOf("object", 1, "Kılıç", "weaponlight",
                {{"suitableslot", "11"},
                 {"damagelow", "10"},
                 {"damagehigh", "20"},
                 {"attackspeed", "2000"},
                 {"attackrange", "2"},
                 {"criticalchance", "5"},
                 {"criticalmultiplier", "2"},
                 {"price", "1200"},
                 {"itemlevel", "3"},
                 {"classlimit", "0"},
                 {"sexlimit", "1"},
                 {"crafttype", "0"},
                 {"components", "9;10;"},
                 {"amounts", "4;1;"}}),
        classOf("object", 2, "Yay", "weaponranged",
                {{"damagelow", "8"},
                 {"damagehigh", "14"},
                 {"attackspeed", "2200"},
                 {"attackrange", "15"},
                 {"criticalchance", "6,5"},
                 {"criticalmultiplier", "1,5"},
                 {"itemlevel", "12"},
                 {"sexlimit", "0"}}),
        classOf("object", 3, "Halka", "defensive",
                {{"suitableslot", "9"}, {"dmgreduction", "2,25"}, {"price", "40"}, {"pvpprice", "7"}}),
        classOf("object", 4, "Miğfer", "defensive",
                {{"suitableslot", "7"},
                 {"dmgreduction", "6"},
                 {"pvpprice", "300"},
                 {"akceprice", "1500"},
                 {"minloncalevel", "2"}}),
        classOf("object", 5, "İksir", "potion", {{"useable", "1"}, {"price", "12"}}),
        classOf("object", 6, "Tılsım", "glyph", {{"itemflag", "0"}, {"detail", "Yürek verir."}}),
        classOf("object", 7, "Kadim Tılsım", "glyph", {{"itemflag", "2"}, {"detail", "Satılmaz."}}),
        classOf("object", 8, "Reçete", "recipe", {{"product", "1"}, {"price", "150"}}),
        classOf("object", 9, "Demir", "component", {{"price", "6"}}),
        classOf("object", 10, "Deri", "component"),
        classOf("object", 11, "Yakut", "component"),
        classOf("object", 12, "Döngü", "recipe", {{"product", "13"}}),
        classOf("object", 13, "İç Reçete", "recipe", {{"product", "12"}}),
        classOf("object", 14, "Teber", "weaponheavy", {{"attackspeed", "0"}, {"damagelow", "5"}}),
    });
    // attreffects alternates attribute id and value, so "48;15,5;60;2;" gives attribute 48 the
    // value 15.5 and attribute 60 the value 2. Prefix 2 asks for material 99, which no class here
    // defines. The itemflag values 4 and 2 decide the colour of a prefixed name; prefixes 3 and 4
    // carry no flag.
    writePrefixes({
        cXmlElement{"prefix",
                    {{"uniqueid", "1"},
                     {"name", "Alevli"},
                     {"itemflag", "4"},
                     {"attreffects", "48;15,5;60;2;"},
                     {"components", "11;"},
                     {"amounts", "1;"}},
                    {},
                    {}},
        cXmlElement{"prefix",
                    {{"uniqueid", "2"},
                     {"name", "Kutsal"},
                     {"itemflag", "2"},
                     {"components", "10;99;"},
                     {"amounts", "2;3;"}},
                    {},
                    {}},
        cXmlElement{"prefix", {{"uniqueid", "3"}, {"name", "Sağlam"}, {"attreffects", "17;4;"}}, {}, {}},
        cXmlElement{"prefix", {{"uniqueid", "4"}, {"name", "Çevik"}, {"level", "20"}}, {}, {}},
    });
  }
  // Kept apart from SetUp so that a test can write other classes first; definitions written after
  // this call would not be in the database.
  void load() { kItemDatabase.loadItemDefinitions(); }
  // The instance's product is the class's, as the server names it.
  std::vector<cLine> lines(int uid, int32_t p1 = 0, int32_t p2 = 0) {
    std::vector<cLine> out;
    // The lookup may find nothing, in which case the instance gets product 0. For a recipe, the
    // product found here is what its tooltip goes on to describe.
    const cItem* c = kItemDatabase.findClass(uid);
    for (const cTooltipText& t : kItemManager.tooltipLines(*instance(uid, p1, p2, c ? c->mProduct : 0)))
      out.push_back({toNarrow(t.mText), t.mColour, t.mBold});
    return out;
  }
};

// Compares a whole tooltip in order, then picks out the lines where a bow and a halberd differ
// from it.
TEST_F(ItemTooltipTest, AWeaponsLinesInOrder) {
  load();
  makePlayer(3, 10.0f);  // a male warrior
  // The file's attack speed of 2000 shows as 2.00. Damage per second is the mean damage over that
  // time: (10 + 20) / 2 = 15, and 15 / 2.00 = 7.50. The price is grouped with a point, 1200
  // becoming 1.200.
  EXPECT_EQ(lines(1), (std::vector<cLine>{{"Kılıç", 0xFFFFFFFF, true},
                                          kBlank,
                                          {"Tip: [Silah][Hafif]", kOrdinary},
                                          {"Hasar: 10-20", kOrdinary},
                                          {"Saldırı Hızı: 2.00", kOrdinary},
                                          {"SVH: 7.50", kOrdinary},
                                          {"Kritik Vuruş Yüzdesi: 5.0x2.00", kOrdinary},
                                          {"Eskime: [1000/1000]", 0xFFC0C0C0},
                                          {"Fiyat: 1.200 Lira", kOrdinary},
                                          kBlank,
                                          {"Gereksinimler:", kOrdinary},
                                          {"Seviye: [3]", kMet},
                                          {"Cinsiyet: [Erkek]", kMet},
                                          {"Sınıf: [Savaşçı]", kMet}}));
  // A ranged weapon adds its reach; the woman's bow is unmet by level and sex.
  const std::vector<cLine> bow = lines(2);
  // The sword has 14 lines and the reach adds one, although the bow's class gives no price. The
  // assertion stops the test before the indexes below could run past the end.
  ASSERT_EQ(bow.size(), 15u);
  EXPECT_EQ(bow[2].text, "Tip: [Silah][Menzilli]");
  EXPECT_EQ(bow[6], (cLine{"Menzil: 15", kOrdinary}));
  // The comma decimals of the file come out with a point, the chance with one digit and the
  // multiplier with two.
  EXPECT_EQ(bow[7], (cLine{"Kritik Vuruş Yüzdesi: 6.5x1.50", kOrdinary}));
  EXPECT_EQ(bow[12], (cLine{"Seviye: [12]", kUnmet}));
  EXPECT_EQ(bow[13], (cLine{"Cinsiyet: [Kadın]", kUnmet}));
  // A requirement open to everyone still gets its line, and counts as met.
  EXPECT_EQ(bow[14], (cLine{"Sınıf: [Tüm Sınıflar]", kMet}));
  // No attack speed: no damage per second, rather than an infinite one.
  const std::vector<cLine> halberd = lines(14);
  EXPECT_EQ(halberd[2].text, "Tip: [Silah][Ağır]");
  EXPECT_EQ(halberd[5].text, "SVH: 0.00");
}

// Covers the variable parts of an armour tooltip: the slot tag, which prices appear, the name's
// colour by its prefixes, and the effect lines the prefixes add.
TEST_F(ItemTooltipTest, ArmourPricesAndPrefixColours) {
  load();
  makePlayer(3, 1.0f);
  // A defensive item of slot 9 has no slot tag of its own; both money prices show.
  const std::vector<cLine> ring = lines(3);
  // Slot 9 falls to the default tag, which is shown as plain text without brackets. The helmet's
  // slot 7 below has a tag of its own.
  EXPECT_EQ(ring[2].text, "Tip: [Zırh]ZX'ye haber!!");
  // Armour is printed with three decimals, so 2,25 in the file becomes 2.250.
  EXPECT_EQ(ring[3], (cLine{"Zırh: 2.250", kOrdinary}));
  EXPECT_EQ(ring[4], (cLine{"Eskime: [1000/1000]", 0xFFC0C0C0}));
  EXPECT_EQ(ring[5], (cLine{"Fiyat: 40 Lira / 7 Klan Parası", kOrdinary}));
  // With an Akçe price only the Akçe line shows; the guild level follows the level.
  const std::vector<cLine> helmet = lines(4);
  EXPECT_EQ(helmet[2].text, "Tip: [Zırh][Başlık]");
  // The helmet's class also has a pvpprice of 300, which leaves no trace here because the Akçe
  // price replaces the other two.
  EXPECT_EQ(helmet[5], (cLine{"Fiyat: 1.500 Akçe", 0xFFF38219}));
  // The guild level has a fixed colour of its own, neither kMet nor kUnmet.
  EXPECT_EQ(helmet[9], (cLine{"Lonca Seviye: [2]", 0xFF33FF33}));
  // Names by their prefixes: 0x2 wins over 0x4, 0x4 over a count, two over one.
  struct cCase {
    // Prefix ids of the instance, 0 for none. Prefixes 1 and 2 together carry flags 4 and 2 and
    // take the colour of 2; prefixes 3 and 4 have no flag, so their number decides. The unknown id
    // 99 adds neither a word nor a colour, leaving the plain white name.
    int32_t p1, p2;
    const char* name;
    uint32_t colour;
  } const cases[] = {{0, 0, "Miğfer", 0xFFFFFFFF},
                     {3, 0, "Sağlam Miğfer", 0xFF00DEFF},
                     {3, 4, "Sağlam Çevik Miğfer", 0xFFD2FF00},
                     {1, 3, "Alevli Sağlam Miğfer", 0xFFB96DF4},
                     {1, 2, "Alevli Kutsal Miğfer", 0xFFF38219},
                     {99, 0, "Miğfer", 0xFFFFFFFF}};
  for (const cCase& c : cases) EXPECT_EQ(lines(4, c.p1, c.p2)[0], (cLine{c.name, c.colour, true})) << c.name;
  // Prefix effects follow the price, each under its attribute's name.
  const std::vector<cLine> flaming = lines(4, 1, 3);
  // The price stands at index 5, so the effects open with a blank line at 6. Prefix 1 contributes
  // two lines and prefix 3 one, in that order and with no blank between them.
  EXPECT_EQ(flaming[6], kBlank);
  EXPECT_EQ(flaming[7], (cLine{"[Hasar(Ateş)]: 15.500", 0xFFC0C040}));
  // Attribute 60 has no name in the table. Its effect is still listed, under the default text,
  // rather than dropped.
  EXPECT_EQ(flaming[8], (cLine{"[ZX'YE HABER VER! BU ÇOK ÖNEMLİ.]: 2.000", 0xFFC0C040}));
  EXPECT_EQ(flaming[9], (cLine{"[Zırh]: 4.000", 0xFFC0C040}));
}

// Consumables shorten the requirement block, and glyphs colour their names by a rule separate from
// that of armour and weapons.
TEST_F(ItemTooltipTest, PotionsGlyphsAndUseableItems) {
  load();
  makePlayer(2, 5.0f);
  // A useable potion has no sex and class lines.
  EXPECT_EQ(lines(5), (std::vector<cLine>{{"İksir", 0xFFFFFFFF, true},
                                          kBlank,
                                          {"Tip: [İksir]", kOrdinary},
                                          {"Fiyat: 12 Lira", kOrdinary},
                                          kBlank,
                                          {"Gereksinimler:", kOrdinary},
                                          {"Seviye: [0]", kMet}}));
  // A glyph's name follows its own flag; its detail text follows the price.
  const std::vector<cLine> plain = lines(6);
  EXPECT_EQ(plain[0], (cLine{"Tılsım", 0xFF4488FF, true}));
  EXPECT_EQ(plain[2].text, "Tip: [Tılsım]");
  // Index 3 is the price line, present though this glyph's class names no price, so the blank
  // before the detail text falls at 4.
  EXPECT_EQ(plain[4], kBlank);
  EXPECT_EQ(plain[5], (cLine{"Yürek verir.", kOrdinary}));
  EXPECT_EQ(lines(7)[0], (cLine{"Kadim Tılsım", 0xFFFF4488, true}));
  // Under the prefix rule the single prefix 3 would give 0xFF00DEFF; the glyph's own flag 2 has to
  // win.
  EXPECT_EQ(lines(7, 3)[0].colour, 0xFFFF4488u) << "the glyph rule, not the prefix rule";
}

// A recipe instance holds the product and the prefixes that product will have. Its tooltip is the
// recipe's own block followed by the complete tooltip of the prefixed product.
TEST_F(ItemTooltipTest, ARecipeListsItsMaterialsThenItsProductsWholeTooltip) {
  load();
  makePlayer(3, 10.0f);
  const std::vector<cLine> recipe = lines(8, 1, 2);
  ASSERT_GE(recipe.size(), 21u) << ::testing::PrintToString(recipe);
  // The first 18 lines run up to the product's name. The size check above keeps this slice and the
  // later index 19 within the vector.
  const std::vector<cLine> head(recipe.begin(), recipe.begin() + 18);
  // Materials come from the product first, then prefix 1, then prefix 2, and equal ones are not
  // merged: Deri appears once for the sword and again for prefix 2. The required level is the
  // sword's 3, since the recipe's class gives none, while sex and class are the recipe's own and
  // open to all.
  EXPECT_EQ(head, (std::vector<cLine>{{"Alevli Kutsal Kılıç Reçete", 0xFFF38219, true},
                                      kBlank,
                                      {"Tip: [Reçete][Silahtar]", kOrdinary},
                                      {"Fiyat: 150 Lira", kOrdinary},
                                      kBlank,
                                      {"Materyaller:", kOrdinary},
                                      {"[Demir]x4", 0xFFFF2288},
                                      {"[Deri]x1", 0xFFFF2288},
                                      {"[Yakut]x1", 0xFFFF2288},
                                      {"[Deri]x2", 0xFFFF2288},
                                      kBlank,
                                      {"Gereksinimler:", kOrdinary},
                                      {"Seviye: [3]", kMet},
                                      {"Cinsiyet: [Tüm Cinsiyetler]", kMet},
                                      {"Sınıf: [Tüm Sınıflar]", kMet},
                                      kBlank,
                                      {"Ürün: ", 0xFFC0C000, true},
                                      {"Alevli Kutsal Kılıç", 0xFFF38219, true}}))
      << "the missing material 99 is left out";
  // The product's tooltip carries the recipe's prefixes: their effects follow its price.
  EXPECT_EQ(recipe[19].text, "Tip: [Silah][Hafif]");
  EXPECT_EQ(recipe.back(), (cLine{"Sınıf: [Savaşçı]", kMet}));
  // findClass() hands out the shared class. If the tooltip wrote the recipe's prefixes into it
  // rather than into a separate item, later swords of the class would carry them too.
  EXPECT_EQ(kItemDatabase.findClass(1)->mPrefix1, 0) << "the product class is not changed";
  // A recipe whose product leads back to it shows one level of product.
  const std::vector<cLine> loop = lines(12);
  int products = 0;
  // Class 12 makes 13 and 13 makes 12, so following products without a limit would never end. The
  // comparison adds 1 for a product heading and 0 otherwise.
  for (const cLine& line : loop) products += line.text == "Ürün: ";
  EXPECT_EQ(products, 1);
}

TEST_F(ItemTooltipTest, LinesAreCutAt255BytesAndTakeTheirFonts) {
  // Replaces the classes written by SetUp, so it must come before load().
  writeClasses({classOf("object", 1, std::string(300, 'A'), "component")});
  load();
  const std::vector<cTooltipText> tooltip = kItemManager.tooltipLines(*instance(1));
  // The letter A takes one byte in Windows-1254, so 255 bytes are 255 characters here.
  EXPECT_EQ(tooltip[0].mText, std::wstring(255, L'A'));
  // Into a window: its tooltip lines, cleared first, in the two faces.
  cWindow window;
  // A stale line: if buildTooltip() appended without clearing, the count below would be one too
  // high.
  window.addTooltipLine(L"eski", 0, nullptr);
  kItemManager.buildTooltip(&window, instance(1), true, nullptr);
  ASSERT_EQ(window.mTooltipLines.size(), tooltip.size());
  EXPECT_EQ(window.mTooltipLines[0].mFont, kFontManager.mVerdanaBold10);
  EXPECT_EQ(window.mTooltipLines[1].mFont, kFontManager.mVerdana10);
  kItemManager.buildTooltip(&window, nullptr, true, nullptr);
  EXPECT_TRUE(window.mTooltipLines.empty()) << "a null item only clears";
  // Into a text window: lines in their colours, the bold face on the name.
  cTextWindow text;
  // Leaves room for the whole tooltip. A text window drops its oldest lines beyond its limit,
  // which would upset the count and put another line at index 0.
  text.setMaxLines(50);
  kItemManager.buildTooltip(nullptr, instance(1), false, &text);
  ASSERT_EQ(text.mLines.size(), tooltip.size());
  EXPECT_EQ(text.mLines[0].getFont(), kFontManager.mVerdanaBold10);
  EXPECT_EQ(text.mLines[2].mBlock.mColour, kOrdinary);
}

TEST(AttributeNames, TheTableAndItsDefault) {
  EXPECT_STREQ(getAttributeName(4), "Enerji");
  EXPECT_STREQ(getAttributeName(48), "Hasar(Ateş)");
  EXPECT_STREQ(getAttributeName(62), "İyileştirme Büyüleri");
  // Ids 18 and 19 have a shorter text of their own, which is not the default checked below.
  EXPECT_STREQ(getAttributeName(18), "ZX'YE HABER VER!");
  EXPECT_STREQ(getAttributeName(19), "ZX'YE HABER VER!");
  // Gaps inside the table and ids outside it, negative or far too large, must all reach the
  // default instead of reading past the table.
  for (int id : {0, 1, 2, 20, 21, 22, 23, 24, 36, 60, 63, 64, 65, 66, 67, 68, -1, 1000})
    EXPECT_STREQ(getAttributeName(id), "ZX'YE HABER VER! BU ÇOK ÖNEMLİ.") << id;
}

TEST(FormatThousands, GroupsOfThreeFromTheRight) {
  const struct {
    // The cases sit on both sides of a group boundary: 999 has no separator and 1000 has one. The
    // minus sign is not counted as a digit, so -1234 gives -1.234.
    int64_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {7, "7"},
               {999, "999"},
               {1000, "1.000"},
               {1200000, "1.200.000"},
               {999999999, "999.999.999"},
               {2147483647, "2.147.483.647"},
               {-1234, "-1.234"}};
  for (const auto& c : cases) {
    EXPECT_EQ(formatThousandsNarrow(c.value), c.text);
    // The wide form must agree with the narrow one, character for character.
    EXPECT_EQ(formatThousands(c.value), toWide(c.text));
  }
}

TEST_F(ItemTooltipTest, TheMoneyLinesShowThePlayersThreeAmounts) {
  load();
  makePlayer();
  // A float of this size moves in steps of 0.125, so the stored value is 1200000.75. The expected
  // 1.200.000 shows that the fraction is cut off; rounding would give 1.200.001.
  mPlayer->setBaseAttribute(ATTR_MONEY, 1200000.7f);
  mPlayer->setBaseAttribute(ATTR_CLAN_MONEY, 999.0f);
  mPlayer->setBaseAttribute(ATTR_AKCE, 1000.0f);
  // Runs before the labels exist, so updateMoney() has to cope with a window that has not been
  // created.
  kItemManager.updateMoney();  // no window yet: nothing to do
  kInventoryWindow.createInventoryWindow();
  kItemManager.refreshMoneyAndCharacter();
  const char* labels[] = {"Para:", "Klan Parası:", "Akçe:"};
  const char* values[] = {"1.200.000", "999", "1.000"};
  for (int i = 0; i < 3; ++i) {
    // A refresh replaces the text rather than adding to it, so exactly one line is expected. The
    // assertion also protects the index 0 used below.
    ASSERT_EQ(kInventoryWindow.mMoneyLabels[i]->mLines.size(), 1u);
    EXPECT_EQ(kInventoryWindow.mMoneyLabels[i]->mLines[0].mBlock.mText, labels[i]);
    EXPECT_EQ(kInventoryWindow.mMoneyValues[i]->mLines[0].mBlock.mText, values[i]);
  }
  EXPECT_EQ(toNarrow(kInventoryWindow.mMoneyLabels[0]->mTooltipLines.at(0).mText),
            "En fazla 999 milyon paranız olabilir.");
}

}  // namespace
