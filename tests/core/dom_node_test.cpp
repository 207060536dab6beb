/*
 * Writes small XML documents into a temporary folder, loads them through cDomNode and compares the
 * resulting tree of names, attributes, texts and children with the source. Files are written with
 * forward slashes but loaded by backslash paths, so the loader has to map the separators too.
 * Loads meant to succeed return the document node, whose first child is the root element; loads
 * meant to fail yield the text of the exception.
 */
#include "core/dom_node.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

class DomNodeTest : public cTempDirTest {
 protected:
  // Each call reuses one file name, so a later document replaces the earlier one on disk.
  // EXPECT_TRUE does not leave the function: after a false result the failure is recorded and the
  // node is still returned.
  cDomNode load(const std::string& xml) {
    mDir.write("base/test.xml", xml);
    cDomNode node;
    EXPECT_TRUE(node.load("base\\test.xml"));
    return node;
  }
  // The text of the exception a load throws, or "" when it does not throw.
  std::string loadError(const char* path) {
    try {
      cDomNode node;
      node.load(path);
    } catch (const std::exception& error) {
      // The text is copied into the returned string before the exception object is destroyed.
      return error.what();
    }
    return "";
  }
};

TEST_F(DomNodeTest, CopiesTheDocumentNode) {
  const cDomNode document = load(
      "<?xml version=\"1.0\"?>\n"
      "<Library version=\"2\">\n"
      "  <Book name=\"a\" kind=\"x\"><Page header=\"1\"/><Page header=\"2\"/></Book>\n"
      "  <Book name=\"b\"/>\n"
      "</Library>\n");
  EXPECT_EQ(document.mName, "#document");
  // Asserted because the next line indexes the vector. A count of one also shows that the XML
  // declaration made no child node.
  ASSERT_EQ(document.mChildren.size(), 1u);
  const cDomNode& library = document.mChildren[0];
  EXPECT_EQ(library.mName, "Library");
  EXPECT_EQ(library.mAttributes.at("version"), "2");
  EXPECT_EQ(library.mText, "");  // the pretty-printing white space is not text
  ASSERT_EQ(library.mChildren.size(), 2u);
  const cDomNode& book = library.mChildren[0];
  // The expected map is sorted by key, so it does not matter that the document writes name before
  // kind.
  EXPECT_EQ(book.mAttributes, (std::map<std::string, std::string>{{"kind", "x"}, {"name", "a"}}));
  ASSERT_EQ(book.mChildren.size(), 2u);
  EXPECT_EQ(book.mChildren[1].mAttributes.at("header"), "2");
  EXPECT_EQ(library.mChildren[1].mAttributes.at("name"), "b");

  // Copying a node copies its subtree.
  const cDomNode copy = library;
  EXPECT_EQ(copy.mChildren[0].mChildren[1].mAttributes.at("header"), "2");
}

TEST_F(DomNodeTest, TextRules) {
  struct Case {
    const char* what;
    const char* element;
    const char* text;
  };
  // A later text run replaces an earlier one: "before<x/>after" ends as "after". A CDATA section
  // neither replaces nor extends the text, so "shown" survives it.
  const Case cases[] = {
      {"plain text", "<file>music01.ogg</file>", "music01.ogg"},
      {"text split by a comment keeps the later part", "<file>first<!-- note -->second</file>", "second"},
      {"CDATA is not copied", "<file><![CDATA[hidden]]></file>", ""},
      {"CDATA beside text", "<file>shown<![CDATA[hidden]]></file>", "shown"},
      {"entities are expanded", "<file>a &amp; b &lt;c&gt;</file>", "a & b <c>"},
      {"text around a child", "<file>before<x/>after</file>", "after"},
  };
  for (const Case& c : cases) {
    const cDomNode document = load(std::string("<?xml version=\"1.0\"?>") + c.element);
    EXPECT_EQ(document.mChildren.at(0).mText, c.text) << c.what;
  }
}

TEST_F(DomNodeTest, TextsBecomeWindows1254) {
  // "ğ" is 0xF0 in Windows-1254, whether the file declares that code page or is UTF-8.
  std::string declared1254 = "<?xml version=\"1.0\" encoding=\"windows-1254\"?><s n=\"\xF0\">\xF0\xFD</s>";
  const cDomNode a = load(declared1254);
  EXPECT_EQ(a.mChildren.at(0).mAttributes.at("n"), "\xF0");
  EXPECT_EQ(a.mChildren.at(0).mText, "\xF0\xFD");
  // The same letters and a CJK character in UTF-8 bytes.
  const cDomNode b = load("<?xml version=\"1.0\" encoding=\"UTF-8\"?><s>\xC4\x9F\xC4\xB1\xE4\xB8\xAD</s>");
  // C4 9F becomes F0 and C4 B1 becomes FD; the three bytes E4 B8 AD are one character, so they
  // give a single '?'.
  EXPECT_EQ(b.mChildren.at(0).mText, "\xF0\xFD?");  // a character outside the code page becomes '?'
}

TEST_F(DomNodeTest, ErrorsThrowWithLineAndPosition) {
  mDir.write("base/bad.xml", "<?xml version=\"1.0\"?>\n<Sounds>\n  <sound name=\"x\">\n</Sounds>\n");
  const std::string error = loadError("base\\bad.xml");
  int code = 0;
  int line = 0;
  int column = 0;
  long position = 0;
  ASSERT_EQ(std::sscanf(error.c_str(), "Error (%d) on line: %d (%d), File Position: %ld", &code, &line,
                        &column, &position),
            4)
      << error;
  // The first error, where the closing tag does not match: line 4, inside the file.
  EXPECT_EQ(line, 4) << error;
  EXPECT_GT(column, 0);
  EXPECT_GT(position, 40);
  EXPECT_LT(position, 70);
  const size_t reason = error.find("\n\t");
  ASSERT_NE(reason, std::string::npos) << error;
  // The reason follows a line feed and a tab; skipping those two characters must leave at least
  // one more.
  EXPECT_GT(error.size(), reason + 2) << "no reason text";

  EXPECT_NE(loadError("base\\missing.xml").find("Error (-1) on line: 0 (0), File Position: 0"),
            std::string::npos);
  mDir.write("base/empty.xml", "");
  EXPECT_FALSE(loadError("base\\empty.xml").empty());
}

TEST_F(DomNodeTest, ExternalEntitiesAreNotLoaded) {
  // The file lies beside the document, where a relative SYSTEM name would find it if the loader
  // followed it.
  mDir.write("base/secret.txt", "secret");
  const cDomNode document = load(
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"secret.txt\">]>\n"
      "<r>&e;</r>");
  EXPECT_EQ(document.mChildren.at(0).mText.find("secret"), std::string::npos);
}

}  // namespace
