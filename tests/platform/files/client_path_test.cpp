// The path mapper: name comparison with the Windows-1254 letters' case rules (Turkish letters included),
// client paths mapped onto a folder tree whose names differ from them in case, and names from data files
// kept inside the data folder.
#include "platform/files/client_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/utf8.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ClientPath, NamesCompareWithTheCaseRulesOfTheWindows1254Letters) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    bool same;
  };
  const Case cases[] = {
      {L"şekİl.dds", L"ŞEKİL.DDS", true},
      {L"ğüşöç", L"ĞÜŞÖÇ", true},
      // The Turkish pairs (i-İ, ı-I) and the file system's own (i-I) all hold, so the four are one letter.
      {L"i", L"İ", true},
      {L"ı", L"I", true},
      {L"i", L"I", true},
      {L"ı", L"İ", true},
      {L"ı", L"i", true},
      {L"bilgi", L"BİLGİ", true},
      {L"kapı", L"KAPI", true},
      // The other letters of the code page: Latin-1 and its Latin Extended-A additions.
      {L"àéñþ", L"ÀÉÑÞ", true},
      {L"œšÿ", L"ŒŠŸ", true},
      {L"žźł", L"ŽŹŁ", true},
      // No folding of accents, of letters into two, or of signs that only sit where letters would.
      {L"şekil", L"sekil", false},
      {L"ğ", L"g", false},
      {L"ß", L"SS", false},
      {L"×", L"÷", false},
      {L"ab", L"abc", false},
      {L"a.dds", L"b.dds", false},
      {L"", L"", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sameNameIgnoringCase(c.a, c.b), c.same) << utf8::fromWide(c.a) << " / " << utf8::fromWide(c.b);
    EXPECT_EQ(sameNameIgnoringCase(c.b, c.a), c.same) << utf8::fromWide(c.b) << " / " << utf8::fromWide(c.a);
  }
}

class ClientPathTree : public cTempDirTest {
 protected:
  void SetUp() override {
    for (const wchar_t* name :
         {L"base/Dokular/ŞEKİL.dds", L"base/Data/Playlist.DAT", L"base/ayni.txt", L"base/AYNI.txt"})
      mDir.write(utf8::fromWide(name), "x");
  }
};

TEST_F(ClientPathTree, EachMissingComponentIsMatchedWithoutRegardToCase) {
  struct Case {
    const wchar_t* client;
    const wchar_t* mapped;
  };
  const Case cases[] = {
      {L"base\\dokular\\şekİl.dds", L"base/Dokular/ŞEKİL.dds"},
      {L"BASE\\DOKULAR\\ŞEKIL.DDS", L"base/Dokular/ŞEKİL.dds"},
      {L"base\\dokular\\şekil.dds", L"base/Dokular/ŞEKİL.dds"},
      {L"base\\Dokular\\ŞEKİL.dds", L"base/Dokular/ŞEKİL.dds"},
      {L"base\\DATA\\PLAYLIST.dat", L"base/Data/Playlist.DAT"},
      // An exact name wins over another spelling of it.
      {L"base\\AYNI.txt", L"base/AYNI.txt"},
      {L"base\\ayni.txt", L"base/ayni.txt"},
      // A missing name keeps the folders found and its own spelling, so a create lands beside them; after
      // a missing folder the rest stands as written.
      {L"base\\dokular\\yeni.dds", L"base/Dokular/yeni.dds"},
      {L"base\\dokular\\sekil.dds", L"base/Dokular/sekil.dds"},
      {L"base\\yok\\ŞEKİL.dds", L"base/yok/ŞEKİL.dds"},
      {L"base\\.\\data\\..\\data\\playlist.dat", L"base/./Data/../Data/Playlist.DAT"},
      {L"", L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolvePath(c.client), utf8::fromWide(c.mapped)) << utf8::fromWide(c.client);

  const std::wstring folder = utf8::toWide(mDir.path().string());
  EXPECT_EQ(resolvePath(folder + L"\\BASE\\dokular\\ŞEKIL.dds"),
            mDir.path().string() + utf8::fromWide(L"/base/Dokular/ŞEKİL.dds"));
}

TEST_F(ClientPathTree, ANameFromTheDataStaysInsideItsFolderWhateverItsDotsAndLinksSay) {
  // A link inside the data folder to a folder outside it: its ".." must not lead out from there.
  std::filesystem::create_directories(mDir.path() / "outside/deep");
  std::filesystem::create_directory_symlink(mDir.path() / "outside/deep", mDir.path() / "base/link");
  struct Case {
    const wchar_t* name;
    const wchar_t* mapped;  // null: refused
  };
  const Case cases[] = {
      {LR"(dokular\şekil.dds)", L"base/Dokular/ŞEKİL.dds"},
      {LR"(audio/../data\\playlist.dat)", L"base/Data/Playlist.DAT"},
      {LR"(.\dokular\.\şekil.dds)", L"base/Dokular/ŞEKİL.dds"},
      {LR"(link\..\ayni.txt)", L"base/ayni.txt"},
      {LR"(link\yeni.txt)", L"base/link/yeni.txt"},
      {LR"(audio\)", L"base/audio"},
      {L"", L"base/"},
      {LR"(..\..\..\..\..\..\dev\zero.raw)", nullptr},
      {LR"(audio\..\..\pref.prefs)", nullptr},
      {L"..", nullptr},
      {LR"(link\..\..\outside\x)", nullptr},
      {LR"(\etc\passwd)", nullptr},
      {L"/dev/zero", nullptr},
      {LR"(\\server\share\x)", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8::fromWide(c.name));
    const std::optional<std::string> mapped = resolvePathInside(L"base\\", c.name);
    if (c.mapped == nullptr) {
      EXPECT_FALSE(mapped.has_value());
    } else {
      ASSERT_TRUE(mapped.has_value());
      EXPECT_EQ(*mapped, utf8::fromWide(c.mapped));
    }
  }
  // The folder is the program's own: an absolute one, with or without its separator, is taken as it stands.
  const std::wstring folder = utf8::toWide((mDir.path() / "base").string());
  EXPECT_EQ(resolvePathInside(folder, L"ayni.txt"), (mDir.path() / "base/ayni.txt").string());
  EXPECT_EQ(resolvePathInside(folder + L"/", LR"(x\..\AYNI.txt)"), (mDir.path() / "base/AYNI.txt").string());
}

}  // namespace
