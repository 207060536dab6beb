// "helps.xml": the help book's library, a player's guide to the client in eleven books (the books the
// windows' help buttons and the first steps open), each page short enough for the book's page.
#include <cstdint>
#include <string>
#include <vector>

#include "data_kinds.h"
#include "data_set.h"

namespace {

// Paragraph colours (ARGB); white is the book's own when a paragraph names none.
constexpr uint32_t kWhite = 0;
// Packed as alpha, red, green, blue from the top byte down: 0xFFF0D080 is alpha 255, red 240,
// green 208, blue 128. The alpha byte has to be spelled out in each colour here, since a value
// without it would read as fully transparent. The books use this one for hints and side remarks.
constexpr uint32_t kGold = 0xFFF0D080;
// Marks what the player gains, such as new points, and also the line that says friends are green.
// That line sits beside a yellow and a red paragraph whose colours are written as plain numbers in
// the book itself, so the three words match the colours they are shown in.
constexpr uint32_t kGreen = 0xFF9CE09C;
constexpr uint32_t kBlue = 0xFF8CC8FF;
// The chat channels' own colours.
constexpr uint32_t kRegion = 0xFFFF8033;
// Used for the /l line (Lonca) of the channel page, while the /k line (Klan) takes kClan. The two
// are easy to swap, and a swap would show a channel in the other one's colour.
constexpr uint32_t kGuild = 0xFF33FF33;
constexpr uint32_t kClan = 0xFF33FFFF;
constexpr uint32_t kGroup = 0xFFFF3333;
// Real opaque white, not the same as kWhite: kWhite is 0 and means that no colour is written,
// while this one differs from 0 and so reaches the file as 4294967295. The /s line therefore keeps
// its channel's white whatever colour the book uses by default.
constexpr uint32_t kSay = 0xFFFFFFFF;
// Colours the /r line and also the paragraph on typing ~ with a movement number, which belongs to
// the same channel.
constexpr uint32_t kRolePlay = 0xFF60A0FF;
// Besides the /f line, this colours the paragraph telling the player that their own whispers
// appear in pink. The sentence describes the colour it is drawn in, so changing the value means
// checking that text too.
constexpr uint32_t kWhisper = 0xFFFF33FF;

// One coloured run of text. The colour comes first so that an entry reads as {kGold, "..."}; the
// order of the members is what the braces in library() rely on.
struct cParagraph {
  // ARGB, or 0 (kWhite) to leave the choice to the book. Because 0 is taken as that mark, fully
  // transparent black cannot be asked for.
  uint32_t colour;
  // Points at a string literal, which lives as long as the program, so nothing is owned or freed
  // here. A pointer to a temporary string would dangle, as the books outlive the call that builds
  // them.
  const char* text;
};
// A header with its paragraphs in reading order. Nothing here measures a page or splits a long
// one, so whoever adds text has to keep it short by hand; the fullest page, the channel list, has
// eight paragraphs.
struct cPage {
  const char* header;
  std::vector<cParagraph> paragraphs;
};
// Pages keep the order in which they are listed, and that order is carried into the file.
struct cBook {
  // Written out unchanged as the book's name attribute, the only thing in the file that tells one
  // book from another. It is an identifier rather than a title: the headings the player reads are
  // the Turkish page headers. Renaming a book therefore means renaming it wherever it is opened by
  // name.
  const char* name;
  std::vector<cPage> pages;
};

// Builds the books on the first call and hands out the same constant object from then on. The
// reference stays valid until the program ends its static objects, so callers can walk the books
// without copying them.
const std::vector<cBook>& library() {
  // The braces nest as book, page list, page, paragraph list, paragraph. A text spread over
  // several source lines without commas is joined into one literal and stays one paragraph. Keys,
  // limits and button names (59 craft points, 24 bag slots, 15 points in a skill) are plain words
  // here, tied to no constant, so they must be edited by hand when the client's behaviour changes.
  static const std::vector<cBook> books = {
      {"Stats",
       {{"Karakter Bilgisi",
         {{kWhite, "K tuşu ya da alttaki karakter düğmesi bu pencereyi açar ve kapatır."},
          {kWhite,
           "Üstte adın, seviyen, klanın ve loncan; altında saldırı, savunma ve hız değerlerin yazar."},
          {kGold, "Değerler giydiğin eşyalarla ve üzerindeki etkilerle birlikte hesaplanır."}}},
        {"Direnç Puanları",
         {{kWhite, "Ateş, Buz, Elektrik, Asit ve Zehir dirençlerine puan yatırabilirsin."},
          {kWhite, "Bir satırın artısı bir puan yatırır, sol Ctrl basılıyken on puan birden."},
          {kGold, "Eksi düğmesi henüz onaylamadığın puanı geri alır."}}},
        {"Zanaat Seviyeleri",
         {{kWhite, "Silahtar, Zırhçı, Kimyacı, Madenci, Sarraf ve Lokman en çok 59 puana çıkar."},
          {kWhite, "Sınıra gelince \"Daha fazla puan yatıramazsınız!\" uyarısı çıkar."},
          {kGold, "Onaylamadan kapatırsan yatırdığın puanlar geri döner."}}},
        {"Onaylamak",
         {{kWhite, "Onay düğmesine basana kadar hiçbir puan sunucuya gitmez."},
          {kWhite, "Onayladığında pencere açık kalır; yeni değerleri hemen görürsün."},
          {kGreen, "Her seviyede yeni direnç ve zanaat puanları kazanırsın."}}}}},
      {"Chat",
       {{"Mesajlaşma",
         {{kWhite, "Enter yazı satırını açar. Yazıp Enter'a basınca satır gider ve yazı satırı kapanır."},
          {kWhite, "Satırın başındaki önek hangi kanala yazdığını gösterir."},
          {kGold, "Başta Söyle: kanalındasın; yakınındaki oyuncular seni okur."}}},
        {"Kanallar",
         {{kWhite, "Kanalı değiştirmek için yaz, ardından boşluk bırak:"},
          {kRegion, "/b  Bölge: bölgedeki herkes"},
          {kGuild, "/l  Lonca: loncan"},
          {kClan, "/k  Klan: klanın"},
          {kGroup, "/g  Grup: grubun (Backspace)"},
          {kSay, "/s  Söyle: yakınındakiler"},
          {kRolePlay, "/r  Rol yap: rol satırları"},
          {kWhisper, "/f  Fısılda: adını yazdığın kişi"}}},
        {"Kanala Dönmek",
         {{kWhite, "Bölge, Rol yap ve fısıltılarda bir satır gönderince yazı satırı önceki kanalına döner."},
          {kWhite, "Lonca, Klan, Grup ve Söyle ise seçtiğin gibi kalır."}}},
        {"Fısıldamak",
         {{kWhite,
           "/f yaz, alıcının adını yaz ve boşluk bırak (ya da Enter'a bas); ad en az dört harflidir."},
          {kWhite, "Sonra iletini yazıp gönder."},
          {kGold, "Bir satırdaki isme sol tıklarsan o kişiye fısıldarsın."}}},
        {"Cevap Vermek",
         {{kWhite, "Ctrl+C sana son fısıldayana cevap yazar."},
          {kWhite, "Ctrl+X en son fısıldadığın kişiye yeniden yazar."},
          {kWhisper, "Kendi fısıltın pembe, adının yanında <<< işaretiyle görünür."}}},
        {"İsim Menüsü",
         {{kWhite,
           "Bir satırdaki isme sağ tıklarsan menü açılır: Fısılda, Gruba ya da Loncaya Davet Et, "
           "Arkadaşlara Ekle, Yasaklılara Ekle, Şikayet Et."},
          {kGold, "Yasakladığın kişilerin satırları sana gösterilmez."}}},
        {"Kanal Süzgeci",
         {{kWhite, "Çerçevenin üstündeki huni düğmesi kanal listesini açar."},
          {kWhite, "Bir kanalın taşına tıklarsan o kanal sana gelmez; bir daha tıklarsan açılır."},
          {kGold, "Kapalı bir kanala yazınca kanal kendiliğinden açılır."}}},
        {"Pencere",
         {{kWhite, "Üstteki oklar pencereyi küçültür ve büyütür; alttaki oklar eski satırlara kaydırır."},
          {kWhite, "Alt çizgili ok en yeni satıra döner."},
          {kGold, "Sen yukarıdayken yeni satır gelirse alttaki işaret yanıp söner."}}},
        {"Engeller",
         {{kWhite,
           "Altın keseli düğme oyuncularla alışverişi, bayraklı düğme grup ve lonca davetlerini kapatır ya "
           "da açar."},
          {kGold, "Kapalıyken davetler gösterilmez, alışveriş istekleri kendiliğinden geri çevrilir."}}},
        {"Bağlantılar",
         {{kWhite, "B tuşu ya da iki kişili düğme bağlantılar penceresini açar."},
          {kWhite, "Çevrimiçi arkadaşlarının seviyesi ve bölgesi yazar; çevrimdışı olanlar gridir."},
          {kGold, "Bir isme sağ tıklayıp Listeden sil ile kaldırabilirsin."}}},
        {"Rol Hareketleri",
         {{kRolePlay,
           "Rol yap kanalında ~ ve bir hareket numarası yazarsan (örneğin ~9) karakterin o hareketi "
           "yapar."},
          {kWhite, "Böyle bir satır sohbette görünmez."}}},
        {"Uyarılar",
         {{kWhite, "Ekranın üst ortasındaki kırmızı satırlar uyarılardır; yavaşça yukarı kayıp solarlar."},
          {kGold, "Kritik! uyarısında kamera sarsılır."}}}}},
      {"Inventory",
       {{"Çanta",
         {{kWhite, "C tuşu ya da çanta düğmesi envanteri açar."},
          {kWhite, "Üstte giydiğin eşyalar, altta çantandaki 24 göz durur."},
          {kGold, "Paran pencerenin altında yazar."}}},
        {"Giymek",
         {{kWhite, "Bir eşyayı sürükleyip uygun göze bırakırsan giyersin; çantaya bırakınca çıkarırsın."},
          {kWhite, "Giyemeyeceğin eşyalar kırmızımsı görünür."},
          {kGold, "Ölüyken eşya taşıyamazsın."}}},
        {"Kullanmak",
         {{kWhite, "Bir iksire ya da kullanılabilir eşyaya sağ tıklayınca kullanırsın."},
          {kGold, "İksirler ortak bir bekleme süresi paylaşır; kalan saniyeler gözlerin üstünde sayılır."}}},
        {"Bölmek",
         {{kWhite, "Shift basılıyken bir yığına tıklarsan kaç tanesini ayıracağın sorulur."},
          {kWhite, "Sayıyı yazıp Enter'a bas; yığından az olmalı."}}},
        {"Eşya Göstermek",
         {{kWhite, "Ctrl basılıyken bir eşyaya tıklarsan eşya sohbete bağlantı olarak gider."},
          {kWhite, "Bağlantıya sağ tıklayan herkes eşyanın özelliklerini görür."},
          {kGold, "Bağlantı iki saniyede bir gönderilebilir."}}},
        {"Yok Etmek",
         {{kWhite,
           "Çantadaki bir eşyayı pencerenin dışına bırakırsan yok etmek isteyip istemediğin sorulur."},
          {kGold, "Giydiğin eşyalar yok edilemez."}}}}},
      {"Craft",
       {{"Üretim",
         {{kWhite, "U tuşu üretim penceresini açar."},
          {kWhite,
           "Öğrendiğin reçeteler altı zanaata göre ayrı listelerde durur; oklarla listeler arasında "
           "gezinirsin."}}},
        {"Reçeteler",
         {{kWhite, "Bir reçeteye tıklayınca ne gerektiği altta görünür."},
          {kWhite, "Malzemesi çantanda olanlar beyaz, eksikleri olanlar kırmızı yazılır."},
          {kGold, "Seçili reçete sarıdır."}}},
        {"Üretmek",
         {{kWhite, "Üret düğmesi seçili reçeteyi üretir; malzemeler çantandan gider."},
          {kWhite, "Ctrl basılıyken bir reçeteye tıklarsan sohbete bağlantısını gönderirsin."}}},
        {"Unutmak",
         {{kWhite, "Unut düğmesi seçili reçeteyi, onay verirsen listenden siler."},
          {kGold, "Reçeteyi yeniden öğrenmek için onu bir daha bulman gerekir."}}},
        {"Zanaat Seviyesi",
         {{kWhite, "Bir reçete için ilgili zanaatta yeterli seviyede olmalısın."},
          {kGreen, "Zanaat puanlarını karakter penceresinden yatırırsın (K)."}}}}},
      {"Quests",
       {{"Görevler",
         {{kWhite, "G tuşu görev penceresini açar."},
          {kWhite,
           "Üstte aldığın görevler durur; birini seçince yapman gerekenler ve açıklaması altta görünür."}}},
        {"Görev Almak",
         {{kWhite, "NPC'lerle konuştuğunda sana görev önerebilirler."},
          {kWhite, "Görev al penceresinde kabul edersen görev listene eklenir."},
          {kGold, "Kabul etmezsen pencereyi kapatman yeter."}}},
        {"Görev Bırakmak",
         {{kWhite, "Sil düğmesi seçili görevi, onay verirsen bırakır."},
          {kGreen, "Tamamladığın görevler listeden kendiliğinden düşer."}}}}},
      {"Quickbar",
       {{"Hızlı Çubuk",
         {{kWhite, "Ekranın altındaki on göze yeteneklerini ve iksirlerini koyabilirsin."},
          {kGold, "1'den 9'a kadar tuşlar ve 0 tuşu gözleri sırasıyla kullanır."}}},
        {"Yerleştirmek",
         {{kWhite, "Yetenek penceresinden bir yeteneği ya da çantandan bir iksiri bir göze sürükle."},
          {kWhite, "Başka eşyalar çubuğa konmaz."},
          {kWhite, "Bir gözü çubuğun dışına bırakırsan boşalır; iki göz yer değiştirebilir."}}},
        {"Beklemeler",
         {{kWhite, "Kullandığın yeteneğin gözünde kalan saniyeler sayılır."},
          {kGold, "Sohbete yazarken rakam tuşları çubuğu kullanmaz."}}},
        {"Kayıt",
         {{kWhite, "Çubuğun düzeni oyundan çıkarken kaydedilir ve bir sonraki girişinde geri gelir."}}}}},
      {"Skills",
       {{"Yetenekler",
         {{kWhite, "Y tuşu yetenek penceresini açar."},
          {kWhite, "Yetenekler kademelere ayrılır; her on seviyede yeni bir kademe açılır."}}},
        {"Puan Dağıtmak",
         {{kWhite, "Artı düğmesi boştaki bir yetenek puanını yeteneğe yatırır."},
          {kGold, "Bir yetenekte en çok 15 puan olabilir."},
          {kWhite, "Onay düğmesi puanları gönderir; onaylamadan kapatırsan puanlar geri gelir."}}},
        {"Kullanmak",
         {{kWhite, "Bir yeteneği hızlı çubuğa sürükleyip tuşuyla kullanırsın."},
          {kWhite, "Önce bir hedef seç; saldırı yetenekleri seçili düşmana gider."}}}}},
      {"Map",
       {{"Harita",
         {{kWhite, "H tuşu ya da harita düğmesi küçük haritayı açar ve kapatır."},
          {kWhite, "Harita bulunduğun bölgeyi üstten gösterir."}}},
        {"Yürümek",
         {{kWhite, "Yere sol tıklarsan oraya yürürsün; yol engellerin çevresinden kendiliğinden bulunur."},
          {kGold, "Tıkladığın yerde kısa bir işaret parlar."}}},
        {"Kamera",
         {{kWhite, "A ve D ya da sol ve sağ oklar kamerayı döndürür."},
          {kWhite, "Numaratördeki artı yaklaştırır, eksi uzaklaştırır."},
          {kGold, "F4 kamerayı kilitler ve açar."}}},
        {"Hedef",
         {{kWhite, "Tab en yakın düşmanı seçer; yeniden basınca sıradakine geçer."},
          {kWhite, "Z seçimi kaldırır, Boşluk seçili düşmana saldırır."}}},
        {"Diğer Tuşlar",
         {{kWhite, "O oturur ya da kalkar. F1 yardım penceresini açar."},
          {kWhite, "Esc açık pencereleri sırayla kapatır, en sonunda ana menüyü açar."},
          {kGold, "Print Screen ekran görüntüsü kaydeder."}}}}},
      {"Seviye1a",
       {{"Hoş Geldin!",
         {{kGold, "Zenthara dünyasına hoş geldin! İlk adımların Eminönü'nde başlıyor."},
          {kWhite, "Yere tıklayarak yürüyebilir, A ve D ile kamerayı çevirebilirsin."}}},
        {"İlk İş",
         {{kWhite, "Meydanda Agah Efendi seni bekliyor."},
          {kWhite, "Onu bul ve üzerine tıklayarak seç; sana yol gösterecek."}}},
        {"Pencereler",
         {{kWhite, "C çantanı, K karakterini, Y yeteneklerini, G görevlerini açar."},
          {kGold, "Her pencerenin soru işaretli düğmesi bu kitabın o pencereyi anlatan bölümünü açar."}}},
        {"Sohbet",
         {{kWhite, "Sol alttaki pencerede diğer oyuncularla konuşabilirsin."},
          {kWhite, "Enter'a basıp yaz, yine Enter ile gönder."}}}}},
      {"Seviye1b",
       {{"Agah Efendi",
         {{kWhite, "Agah Efendi Eminönü'nün en eski tüccarıdır; yeni gelenlere yol gösterir."},
          {kGold, "Onunla konuşmak için üzerine sağ tıkla ve açılan menüden Konuş'u seç."}}},
        {"Hedef Seçmek",
         {{kWhite, "Seçtiğin kişinin ayağının altında bir halka belirir:"},
          {kGreen, "Dostlar yeşil,"},
          {0xFFFFFF60, "tarafsızlar sarı,"},
          {0xFFFF6060, "düşmanlar kırmızı."}}},
        {"Seçimi Kaldırmak",
         {{kWhite, "Seçtiğin kişinin portresi ekranın üstünde görünür."},
          {kWhite, "Esc ya da Z seçimi kaldırır."}}}}},
      {"Seviye1c",
       {{"İlk Görev",
         {{kWhite, "Agah Efendi'nin sözlerini oku; cevabını seçeneklerden birine tıklayarak verirsin."}}},
        {"Görevi Kabul Etmek",
         {{kWhite, "Görev al penceresinde görevin ne istediği yazar."},
          {kWhite, "Kabul edersen görev listene eklenir; G ile ona her zaman bakabilirsin."}}},
        {"Ödül",
         {{kWhite, "Görevi bitirince Agah Efendi'ye dön."},
          {kGreen, "İkinci seviyeye ulaşınca yeni yetenekler açılır ve bu ilk yardımlar artık çıkmaz."}}}}},
  };
  return books;
}

}  // namespace

// Turns the nested books into an XML tree of the same shape, Library > Book > Page > Paragraph,
// and writes it in one go at the end. The first page of "Stats" becomes a Page with three
// Paragraphs: two without a colour, then a gold one.
void addHelpData(cDataSet& data) {
  cXmlElement root{"Library", {}, {}, {}};
  for (const cBook& book : library()) {
    // Each pass counts on child() adding a new element, as all books share the tag "Book". The
    // result must be held by reference: a copy would collect the pages while the tree kept an
    // empty book. The reference is last used before the next book is added, so it need not survive
    // the list of children growing; keep that order, here and for the pages below.
    cXmlElement& bookElement = root.child("Book").attribute("name", book.name);
    for (const cPage& page : book.pages) {
      cXmlElement& pageElement = bookElement.child("Page").attribute("header", page.header);
      for (const cParagraph& paragraph : page.paragraphs) {
        cXmlElement& element = pageElement.child("Paragraph");
        // The colour goes out as an unsigned decimal number, not as hex: kGold, 0xFFF0D080,
        // becomes 4293972096. Keeping the field unsigned matters, since as a signed 32-bit value
        // the same bits would print as -995200. For kWhite the attribute is left out altogether
        // instead of being written as 0.
        if (paragraph.colour != kWhite) element.attribute("color", std::to_string(paragraph.colour));
        // The text is passed on exactly as typed, including the quotation marks and the <<< that
        // some paragraphs contain. No escaping is done at this point, so what XML needs has to
        // happen in the element or in its writer; escaping here as well would risk doing it twice.
        element.attribute("text", paragraph.text);
      }
    }
  }
  // Comes after the loops because the tree is complete only then; elements added to root later
  // would not be in the file.
  data.writePlainXml("helps.xml", root);
}
