/*
 * Checks the parser by feeding it small documents and comparing the resulting trees, element
 * numbers, lookups and log lines. Most tests go through parse, which puts an XML declaration
 * before the body, and many flatten the tree with dump, so that an expected tree is one short
 * string. The tests with real files write them into a temporary folder, scrambled or plain, and
 * read them back through cFile and parseFile. The list splitter and the unscrambler are called
 * directly, without a document.
 */
#include "core/xml_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file.h"
#include "core/platform.h"
#include "scrambler.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// A compact picture of a tree: name[attribute=value,...]{text}(children).
std::string dump(const cXmlNode& node) {
  std::string out = node.mName;
  if (!node.mAttributes.empty()) {
    out += '[';
    for (size_t i = 0; i < node.mAttributes.size(); ++i)
      out += (i ? "," : "") + node.mAttributes[i].mName + "=" + node.mAttributes[i].mValue;
    out += ']';
  }
  // Text is printed before the children wherever it stood in the file, so "a{z}(b{y})" does not
  // show that z came after b.
  if (!node.mText.empty()) out += "{" + node.mText + "}";
  if (!node.mChildren.empty()) {
    out += '(';
    for (size_t i = 0; i < node.mChildren.size(); ++i) out += (i ? " " : "") + dump(*node.mChildren[i]);
    out += ')';
  }
  return out;
}

// Passing tags hands out the parser's tag count. The document name "t" comes back in the root's
// name as "XML:t".
std::unique_ptr<cXmlNode> parse(const std::string& body, uint32_t* tags = nullptr) {
  const std::string text = "<?xml version=\"1.0\" encoding=\"windows-1254\"?>\r\n" + body;
  uint32_t count = 0;
  // The size is passed along with the pointer, so a NUL inside the body reaches the parser instead
  // of shortening the input here.
  auto root = kXmlParser.parseText("t", text.data(), text.size(), count);
  if (tags) *tags = count;
  return root;
}

// The root is left out and its children are joined by a space: "<a></a><b></b>" gives "a b".
std::string dumpTopLevel(const std::string& body) {
  auto root = parse(body);
  std::string out;
  for (size_t i = 0; i < root->mChildren.size(); ++i) out += (i ? " " : "") + dump(*root->mChildren[i]);
  return out;
}

TEST(XmlParser, Grammar) {
  struct Case {
    const char* what;
    std::string body;
    std::string tree;
  };
  // The NUL case gives its length, 7 + 1 + 7 = 15, because a string built from the bare literal
  // would end at the NUL and never hold <b>.
  const Case cases[] = {
      {"leading white space dropped, trailing kept", "<a>  hello  </a>", "a{hello  }"},
      {"white space only sets nothing", "<a> \t\r\n </a>", "a"},
      {"a later run replaces the text", "<a>x<b>y</b>z</a>", "a{z}(b{y})"},
      {"siblings in file order", "<a></a>\r\n<b></b>", "a b"},
      {"the name keeps white space before '='", "<a x =\"1\" y=\"2\"></a>", "a[x =1,y=2]"},
      {"values hold '>' and entities stay as written", "<a v=\"1>2\" w=\"&amp;\"></a>", "a[v=1>2,w=&amp;]"},
      {"closing names are not compared", "<a><b></c><d></d></a>", "a(b d)"},
      {"closing tag attributes are not stored", "<a><b></b x=\"1\"></a>", "a(b)"},
      {"a closing tag at the top level is ignored", "</x><a></a>", "a"},
      {"the file ends inside a tag", "<a><b", "a"},
      {"the file ends inside a value", "<a v=\"abc", "a"},
      {"an attribute without '=' ends the tag", "<a b><c></c></a>", "a(c)"},
      {"a value without quotes ends the tag", "<a b=1><c></c></a>", "a(c)"},
      {"a NUL byte ends the text", std::string("<a></a>\0<b></b>", 15), "a"},
      {"Windows-1254 bytes pass through", "<şarkı ad=\"ğüz\">İçerik</şarkı>", "şarkı[ad=ğüz]{İçerik}"},
  };
  for (const Case& c : cases) EXPECT_EQ(dumpTopLevel(c.body), c.tree) << c.what;
}

TEST(XmlParser, RootTagCountAndElementNumbers) {
  uint32_t tags = 0;
  auto root = parse("<a><b></b></a>", &tags);
  EXPECT_EQ(root->mName, "XML:t");
  EXPECT_EQ(root->mNameKey, 0u);
  EXPECT_EQ(root->mParent, nullptr);
  // Two opening and two closing tags make 4; the declaration is not counted. Numbers start at 0,
  // so the last tag carries 3.
  EXPECT_EQ(tags, 4u);
  const cXmlNode& a = *root->mChildren[0];
  EXPECT_EQ(a.mNameKey, cThisPlatform::stringCrc("a"));
  EXPECT_EQ(a.mParent, root.get());
  // Each tag numbers the node current after it: <a> a, <b> b, </b> a again, </a> the root.
  EXPECT_EQ(a.mChildren[0]->mElementNumber, 1u);
  EXPECT_EQ(a.mElementNumber, 2u);
  EXPECT_EQ(root->mElementNumber, 3u);
}

TEST(XmlParser, FindFirstSearchesDepthFirstAndFindNextWalksSiblings) {
  auto root = parse(
      "<list><clip id=\"1\"></clip><other><clip id=\"inner\"></clip></other><clip id=\"2\"></clip></list>"
      "<clip id=\"top\"></clip>");
  cXmlIterator it;
  // The search goes down into <list> before it looks at the next top-level node; breadth first, it
  // would have returned the clip "top".
  cXmlNode* clip = kXmlParser.findFirst(root->mChildren, "clip", it);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->getAttribute("id")->mValue, "1");
  EXPECT_EQ(it.mParent, root->mChildren[0].get());
  EXPECT_EQ(it.mIndex, 0u);
  // The iterator holds the parent and index of the last hit, and the search goes on from there
  // among the same parent's children. <other> at index 1 is passed over without looking inside, so
  // "inner" is not found and the next hit is index 2.
  clip = kXmlParser.findNext(it, "clip");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->getAttribute("id")->mValue, "2");
  EXPECT_EQ(it.mIndex, 2u);
  // The clip "top" is a child of the root, not of <list>, so this walk ends without reaching it.
  EXPECT_EQ(kXmlParser.findNext(it, "clip"), nullptr);
  EXPECT_EQ(kXmlParser.findFirst(root->mChildren, "missing", it), nullptr);
}

TEST(XmlParser, AttributeLookupByNameOrKey) {
  auto root = parse("<a x =\"1\" y=\"2\" y=\"3\"></a>");
  const cXmlNode& a = *root->mChildren[0];
  // Starts at a value no lookup here returns, so the checks show that the index was really
  // written.
  uint32_t index = 99;
  EXPECT_EQ(a.getAttribute("x", &index), nullptr);  // the name is "x "
  // A failed lookup sets the index to the number of attributes, here 3: "x ", y and y.
  EXPECT_EQ(index, 3u);
  // Both y attributes are kept in the node, and the lookup returns the first of them.
  const cXmlAttribute* y = a.getAttribute("y", &index);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->mValue, "2");
  EXPECT_EQ(index, 1u);
  // The key is the CRC of the whole stored name, so the space before '=' has to be part of it.
  EXPECT_EQ(a.findAttribute(cThisPlatform::stringCrc("x "), &index)->mValue, "1");
  EXPECT_EQ(index, 0u);
}

TEST(XmlParser, SplitListReportsTerminatedItems) {
  struct Case {
    std::string text;
    std::vector<std::string> items;
  };
  std::string longList;
  std::vector<std::string> longItems;
  // Builds 200 items, 1490 characters with their semicolons, to show that neither the length nor
  // the number of items cuts the list short.
  for (int i = 0; i < 200; ++i) {
    longList += "item" + std::to_string(i) + ";";
    longItems.push_back("item" + std::to_string(i));
  }
  // An item counts once its ';' is read, so "x;y" gives x alone. Empty items are neither reported
  // nor counted: "a;;b;" gives two.
  const Case cases[] = {
      {"a;b;c;", {"a", "b", "c"}}, {"x;y", {"x"}}, {"a;;b;", {"a", "b"}}, {"", {}}, {";", {}},
      {longList, longItems},
  };
  for (const Case& c : cases) {
    struct Seen {
      std::vector<std::string> items;
      std::vector<int> counters;
    } seen;
    // The counter is carried on from the caller's value, not reset: "a;b;c;" passes 5, 6 and 7 to
    // the callback and leaves 8 here.
    int counter = 5;
    // The lambda captures nothing and reaches seen through the context pointer.
    cXmlParser::splitList(c.text.c_str(), &seen, counter, [](const char* item, void* context, int n) {
      static_cast<Seen*>(context)->items.push_back(item);
      static_cast<Seen*>(context)->counters.push_back(n);
    });
    EXPECT_EQ(seen.items, c.items) << c.text;
    EXPECT_EQ(counter, 5 + static_cast<int>(c.items.size())) << c.text;
    for (size_t i = 0; i < seen.counters.size(); ++i) EXPECT_EQ(seen.counters[i], 5 + static_cast<int>(i));
  }
}

TEST(XmlParser, NestingDepthIsBounded) {
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += "<a>";
  // The capture has to exist before the parse, since the warning is logged during it.
  cLogCapture log;
  auto root = parse(deep);
  int depth = 0;
  // Follows the first child at each level and counts the levels below the root, so the limit of
  // 256 does not include the root itself.
  for (const cXmlNode* node = root.get(); !node->mChildren.empty(); node = node->mChildren[0].get()) ++depth;
  EXPECT_EQ(depth, 256);
  EXPECT_TRUE(log.contains(kLogWarning, "çok derin"));
}

class XmlParserFileTest : public cTempDirTest {
 protected:
  // Writes the one data file these tests use. It lies under base/ on disk but is opened as
  // data\test.dat, and that opened name is what the root's name shows.
  void writeData(const std::string& text, bool scrambled) {
    ByteVector bytes(text.begin(), text.end());
    if (scrambled) scrambleBytes(bytes);
    mDir.write("base/data/test.dat", std::string(bytes.begin(), bytes.end()));
  }
};

TEST_F(XmlParserFileTest, ReadsScrambledDataFiles) {
  const std::string plain =
      "<?xml version=\"1.0\"?>\r\n<cliplist frommodel=\"m\"><clip name=\"walk\"></clip></cliplist>";
  writeData(plain, true);
  // Makes sure the bytes on disk really are scrambled; otherwise the read below would prove
  // nothing about unscrambling.
  EXPECT_EQ(mDir.read("base/data/test.dat").find("<?xml"), std::string::npos);

  cFile file;
  ASSERT_TRUE(file.openForRead(L"data\\test.dat"));
  uint32_t count = 0;
  auto root = kXmlParser.parseFile(file, count, true);
  EXPECT_EQ(root->mName, "XML:data\\test.dat");
  ASSERT_EQ(root->mChildren.size(), 1u);
  EXPECT_EQ(dump(*root->mChildren[0]), "cliplist[frommodel=m](clip[name=walk])");
  EXPECT_EQ(count, 4u);

  // The same file read without unscrambling fails the declaration test.
  cLogCapture log;
  // A file that is refused still gives a root, without children, so the result can be used without
  // a null check.
  auto garbled = kXmlParser.parseFile(file, count, false);
  EXPECT_TRUE(garbled->mChildren.empty());
  // The count still held 4 from the first read, so this shows that a failed read sets it back to
  // 0.
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(log.contains(kLogWarning, "geçersiz XML dosyası!"));
}

TEST_F(XmlParserFileTest, PlainFilesAndMissingFiles) {
  writeData("<?xml version=\"1.0\"?><song>nothing</song>", false);
  cFile file;
  ASSERT_TRUE(file.openForRead(L"data\\test.dat"));
  uint32_t count = 0;
  EXPECT_EQ(dump(*kXmlParser.parseFile(file, count, false)->mChildren[0]), "song{nothing}");

  // The file goes away after it was opened by name; parseFile then returns a root that carries the
  // name and has no children.
  std::filesystem::remove(mDir.path() / "base/data/test.dat");
  auto root = kXmlParser.parseFile(file, count, true);
  EXPECT_EQ(root->mName, "XML:data\\test.dat");
  EXPECT_TRUE(root->mChildren.empty());
}

TEST(XmlParser, UnscrambleIsItsOwnInverseAndDependsOnPosition) {
  // 600 equal bytes span more than two rounds of the 256-byte key, so differences in the result
  // come from position alone.
  ByteVector bytes(600, 'x');
  cXmlParser::unscramble(bytes.data(), bytes.size());
  EXPECT_NE(bytes[0], bytes[1]);
  EXPECT_EQ(bytes[0], bytes[256]);  // the key repeats every 256 bytes
  // Applied in two pieces with their file offsets, it is the same as in one.
  ByteVector pieces(600, 'x');
  cXmlParser::unscramble(pieces.data(), 100, 0);
  // The last argument is the piece's offset in the file. Without the 100 the key would start again
  // at its first byte and the pieces would not match the whole.
  cXmlParser::unscramble(pieces.data() + 100, 500, 100);
  EXPECT_EQ(pieces, bytes);
  cXmlParser::unscramble(bytes.data(), bytes.size());
  EXPECT_EQ(bytes, ByteVector(600, 'x'));
}

}  // namespace
