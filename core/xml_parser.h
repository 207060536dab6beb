// The own XML reader of the scrambled data files: a small XML-like text reader whose element and attribute
// names are looked up by their CRC-32 (cThisPlatform::stringCrc). It reads elements with explicit closing
// tags, name="value" attributes and leaf texts; comments, further processing instructions, CDATA, entity
// references and self-closing tags are outside what it understands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cFile;

struct cXmlAttribute {
  uint32_t mNameKey = 0;
  std::string mName;  // every byte up to the '=', white space included
  std::string mValue;
};

class cXmlNode {
 public:
  using List = std::vector<std::unique_ptr<cXmlNode>>;

  // The first attribute of that name, or null; index gets its position, or the attribute count when absent.
  const cXmlAttribute* getAttribute(const char* name, uint32_t* index = nullptr) const;
  const cXmlAttribute* findAttribute(uint32_t nameKey, uint32_t* index = nullptr) const;
  // Frees the texts, attributes and children.
  void destroy();

  uint32_t mNameKey = 0;
  std::string mName;
  std::vector<cXmlAttribute> mAttributes;  // in file order
  std::string mText;                       // empty when the element has none
  List mChildren;                          // in file order
  cXmlNode* mParent = nullptr;
  uint32_t mElementNumber = 0;
};

// The position of a search: a node's index among its parent's children.
struct cXmlIterator {
  uint32_t mIndex = 0;
  cXmlNode* mParent = nullptr;
};

class cXmlParser {
 public:
  using SplitCallback = void (*)(const char* item, void* context, int counter);

  int reset();

  // Reads the file the caller located (re-opened by its path), undoing the scrambling when asked. The root is
  // named "XML:" + the file's name, with key 0, and holds the top-level elements; count gets the number of
  // tags read, opening and closing. A file without "<?xml" gives an empty root and a warning.
  std::unique_ptr<cXmlNode> parseFile(cFile& file, uint32_t& count, bool unscramble);
  // The same over text already in memory (size bytes; a NUL byte ends the text).
  std::unique_ptr<cXmlNode> parseText(const std::string& rootName, const char* text, size_t size,
                                      uint32_t& count);

  // Depth-first search of the nodes and their children for an element of that name.
  cXmlNode* findFirst(const cXmlNode::List& nodes, const char* name, cXmlIterator& iterator);
  // The next sibling of that name after the iterator's position; the iterator moves to it.
  cXmlNode* findNext(cXmlIterator& iterator, const char* name);

  // Reports every item of "a;b;c;" that ends with ";" as callback(item, context, counter), incrementing the
  // counter after each; empty items are skipped and text after the last ";" is not reported.
  static void splitList(const char* text, void* context, int& counter, SplitCallback callback);

  // Undoes (or applies: it is its own inverse) the data files' byte scrambling; offset is the position of
  // bytes[0] in the file.
  static void unscramble(uint8_t* bytes, size_t size, uint32_t offset = 0);

 private:
  class cCursor;
  bool parseElement(cCursor& cursor);
  bool parseAttributes(cCursor& cursor, cXmlNode* element);

  cXmlNode* mCurrent = nullptr;
  int mDepth = 0;
};

extern cXmlParser kXmlParser;
