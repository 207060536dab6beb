/*
 * Builds a tree of nodes from XML-like text and searches it by name key. Control runs from
 * parseFile through parseText into parseElement, called once per tag, which opens or closes a node
 * and leaves the rest of the tag to parseAttributes. They share one cursor and the parser's
 * mCurrent (the innermost open element) and mDepth, so one parser object handles one text at a
 * time. A helper returning false ends the parse, and the tree built so far is still returned.
 */
#include "core/xml_parser.h"

#include <cstring>
#include <string_view>

#include "core/client_state.h"
#include "core/file.h"
#include "core/platform.h"
#include "core/scramble_key.h"
#include "core/text.h"

namespace {

constexpr std::string_view kWhiteSpace("\x08\x09\x0A\x0D\x20");
// '/' is not a name end, so the name read from "</a>" is "/a", which is how parseElement
// recognises a closing tag.
constexpr std::string_view kNameEnd("\x08\x09\x0A\x0D\x20\"<>");
// Real data files nest a few levels; the bound keeps a hostile file from making a tree too deep to walk.
constexpr int kMaxDepth = 256;

bool isWhiteSpace(char c) { return kWhiteSpace.find(c) != std::string_view::npos; }

std::unique_ptr<cXmlNode> makeRoot(const std::string& name) {
  auto root = std::make_unique<cXmlNode>();
  root->mName = "XML:" + name;
  return root;
}

// Tests a node before its children, and a whole subtree before the next sibling. The iterator is
// written only on a match; kMaxDepth bounds the recursion for parsed trees.
cXmlNode* searchTree(const cXmlNode::List& nodes, uint32_t key, cXmlIterator& iterator) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    cXmlNode* node = nodes[i].get();
    if (node->mNameKey == key) {
      iterator = cXmlIterator{static_cast<uint32_t>(i), node->mParent};
      return node;
    }
    if (cXmlNode* found = searchTree(node->mChildren, key, iterator)) return found;
  }
  return nullptr;
}

}  // namespace

// A read position in the text; every scan stops at its end (the first NUL byte or the size).
class cXmlParser::cCursor {
 public:
  static constexpr size_t npos = std::string_view::npos;

  cCursor(std::string_view text, size_t position) : mText(text), mPosition(position) {}

  bool atEnd() const { return mPosition >= mText.size(); }
  // Has no bounds check: callers test atEnd() first.
  char peek() const { return mText[mPosition]; }
  char at(size_t position) const { return mText[position]; }
  void advance() { ++mPosition; }
  void moveTo(size_t position) { mPosition = position; }
  void skipWhiteSpace() {
    while (!atEnd() && isWhiteSpace(peek())) ++mPosition;
  }
  void skipWhiteSpaceAndQuotes() {
    while (!atEnd() && (isWhiteSpace(peek()) || peek() == '"')) ++mPosition;
  }
  // The first of chars at or after the cursor, or npos.
  size_t find(std::string_view chars) const { return mText.find_first_of(chars, mPosition); }
  // The bytes from the cursor up to end; the cursor moves to end.
  std::string_view takeUntil(size_t end) {
    // The end must not lie before the cursor, or the length wraps. The result points into the
    // text, so it is copied before being kept in a node.
    const std::string_view run = mText.substr(mPosition, end - mPosition);
    mPosition = end;
    return run;
  }

 private:
  std::string_view mText;
  size_t mPosition;
};

int cXmlParser::reset() {
  mCurrent = nullptr;
  return 1;
}

// The key byte depends only on the position in the file, so a file can be processed in pieces:
// with offset 100, bytes[2] uses position 102.
void cXmlParser::unscramble(uint8_t* bytes, size_t size, uint32_t offset) {
  for (size_t i = 0; i < size; ++i) {
    const uint32_t position = offset + static_cast<uint32_t>(i);
    bytes[i] ^= static_cast<uint8_t>(((kScrambleStep * position + kScrambleStart) & 0xFF) ^ kScrambleMask);
  }
}

std::unique_ptr<cXmlNode> cXmlParser::parseFile(cFile& file, uint32_t& count, bool unscrambleText) {
  count = 0;
  // The file's requested name: its full path is always the data folder followed by that name.
  std::wstring requested = file.fullPath();
  // rfind with position 0 matches only at the start, making this a prefix test.
  if (requested.rfind(kClientState.mBasePath, 0) == 0) requested.erase(0, kClientState.mBasePath.size());
  const std::string rootName = toNarrow(requested);
  if (!file.reopenForRead()) return makeRoot(rootName);
  const uint32_t size = file.getSize();
  // Widening before the addition keeps the largest 32-bit size from wrapping to 0.
  std::vector<char> text(size_t{size} + 1, 0);
  const uint32_t got = file.read(text.data(), size);
  file.close();
  // Must come before parseText, which looks for the NUL byte and the declaration in plain text.
  // Only the bytes actually read are changed.
  if (unscrambleText) unscramble(reinterpret_cast<uint8_t*>(text.data()), got);
  return parseText(rootName, text.data(), got, count);
}

std::unique_ptr<cXmlNode> cXmlParser::parseText(const std::string& rootName, const char* text, size_t size,
                                                uint32_t& count) {
  count = 0;
  auto root = makeRoot(rootName);
  const std::string_view view =
      text == nullptr ? std::string_view() : std::string_view(text, strnlen(text, size));
  if (view.find("<?xml") == std::string_view::npos) {
    cThisPlatform::log(kLogWarning, "geçersiz XML dosyası!");
    return root;
  }
  const size_t declarationEnd = view.find("?>");
  // An unclosed declaration gives the empty root without a warning.
  if (declarationEnd == std::string_view::npos) return root;

  cCursor cursor(view, declarationEnd + 2);
  cursor.skipWhiteSpace();
  mCurrent = root.get();
  mDepth = 0;
  uint32_t tags = 0;
  while (!cursor.atEnd()) {
    // A tag that fails is not counted, though its node may already be in the tree.
    if (!parseElement(cursor)) break;
    // After a closing tag mCurrent is the parent, so the parent is renumbered. In "<a><b></b></a>"
    // b keeps 1, a goes from 0 to 2, the root gets 3, and count is 4.
    mCurrent->mElementNumber = tags++;
    cursor.skipWhiteSpace();
  }
  count = tags;
  // The caller owns the tree from here, so the parser keeps no pointer into it.
  mCurrent = nullptr;
  return root;
}

bool cXmlParser::parseElement(cCursor& cursor) {
  const size_t tagStart = cursor.find("<");
  if (tagStart == cCursor::npos) return false;
  // Leading white space is dropped; a run of white space only leaves the text as it was.
  const std::string_view run = cursor.takeUntil(tagStart);
  const size_t textStart = run.find_first_not_of(kWhiteSpace);
  // A later non-blank run replaces an earlier one: "<a>x<b></b>y</a>" leaves a with "y". Trailing
  // white space is kept.
  if (textStart != std::string_view::npos) mCurrent->mText.assign(run.substr(textStart));

  cursor.moveTo(tagStart + 1);
  const size_t nameEnd = cursor.find(kNameEnd);
  if (nameEnd == cCursor::npos) return false;  // the file ends inside the tag
  const std::string_view name = cursor.takeUntil(nameEnd);

  if (!name.empty() && name.front() == '/') {
    // The closing name is not compared with the open element's; one at the top level changes nothing.
    if (mCurrent->mParent != nullptr) {
      mCurrent = mCurrent->mParent;
      --mDepth;
    }
    // With no element, anything up to the '>' is consumed and dropped.
    return parseAttributes(cursor, nullptr);
  }

  // Checked before the node is made: 256 elements may be open at once, and the next opening tag
  // stops the parse.
  if (mDepth >= kMaxDepth) {
    cThisPlatform::log(kLogWarning, "Uyarı: XML dosyasında öğeler çok derin, okuma durdu");
    return false;
  }
  auto node = std::make_unique<cXmlNode>();
  node->mName.assign(name);
  node->mNameKey = cThisPlatform::stringCrc(node->mName.c_str());
  node->mParent = mCurrent;
  // Taken before the move below empties the unique_ptr.
  cXmlNode* element = node.get();
  mCurrent->mChildren.push_back(std::move(node));
  mCurrent = element;
  ++mDepth;
  return parseAttributes(cursor, element);
}

// Returns true with the cursor just past the tag's '>', or false when the text ends first.
bool cXmlParser::parseAttributes(cCursor& cursor, cXmlNode* element) {
  for (;;) {
    cursor.skipWhiteSpace();
    if (cursor.atEnd()) return false;
    if (cursor.peek() == '>') {
      cursor.advance();
      return true;
    }
    // The name is every byte up to '=', white space included. An attribute without '=' or without an
    // opening '"' ends the tag at its '>'.
    const size_t equals = cursor.find("=>");
    if (equals == cCursor::npos) return false;
    if (cursor.at(equals) == '>') {
      cursor.moveTo(equals + 1);
      return true;
    }
    const std::string_view name = cursor.takeUntil(equals);
    cursor.moveTo(equals + 1);
    const size_t open = cursor.find("\">");
    if (open == cCursor::npos) return false;
    if (cursor.at(open) == '>') {
      cursor.moveTo(open + 1);
      return true;
    }
    cursor.moveTo(open + 1);
    // Only a quote ends a value, so a '>' inside it is kept, as in a="x>y".
    const size_t close = cursor.find("\"");
    if (close == cCursor::npos) return false;  // the file ends inside the value
    const std::string_view value = cursor.takeUntil(close);
    if (element != nullptr) {
      cXmlAttribute attribute{0, std::string(name), std::string(value)};
      attribute.mNameKey = cThisPlatform::stringCrc(attribute.mName.c_str());
      element->mAttributes.push_back(std::move(attribute));
    }
    // The cursor still stands on the closing quote, which has to be skipped before the next name.
    cursor.skipWhiteSpaceAndQuotes();
  }
}

cXmlNode* cXmlParser::findFirst(const cXmlNode::List& nodes, const char* name, cXmlIterator& iterator) {
  return searchTree(nodes, cThisPlatform::stringCrc(name), iterator);
}

cXmlNode* cXmlParser::findNext(cXmlIterator& iterator, const char* name) {
  // A fresh iterator, or one set on a node without a parent, has no siblings to search.
  if (iterator.mParent == nullptr) return nullptr;
  const uint32_t key = cThisPlatform::stringCrc(name);
  const cXmlNode::List& siblings = iterator.mParent->mChildren;
  // Starts after the current index and never descends into children. Without a match the iterator
  // stays put.
  for (size_t i = size_t{iterator.mIndex} + 1; i < siblings.size(); ++i) {
    if (siblings[i]->mNameKey == key) {
      iterator.mIndex = static_cast<uint32_t>(i);
      return siblings[i].get();
    }
  }
  return nullptr;
}

void cXmlParser::splitList(const char* text, void* context, int& counter, SplitCallback callback) {
  if (text == nullptr) return;
  const char* itemStart = text;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != ';') continue;
    if (p > itemStart) {
      // The copy supplies the terminating NUL and lives only for this callback. "a;;b;c" reports a
      // with the starting counter and b with the next.
      const std::string item(itemStart, p);
      callback(item.c_str(), context, counter);
      ++counter;
    }
    itemStart = p + 1;
  }
}

const cXmlAttribute* cXmlNode::getAttribute(const char* name, uint32_t* index) const {
  return findAttribute(cThisPlatform::stringCrc(name), index);
}

const cXmlAttribute* cXmlNode::findAttribute(uint32_t nameKey, uint32_t* index) const {
  for (size_t i = 0; i < mAttributes.size(); ++i) {
    if (mAttributes[i].mNameKey == nameKey) {
      if (index != nullptr) *index = static_cast<uint32_t>(i);
      // Points into the vector, so it is valid only until the attributes change.
      return &mAttributes[i];
    }
  }
  if (index != nullptr) *index = static_cast<uint32_t>(mAttributes.size());
  return nullptr;
}

// Pointers and iterators to nodes below this one dangle afterwards. The name key, parent and
// element number stay.
void cXmlNode::destroy() {
  mName.clear();
  mAttributes.clear();
  mText.clear();
  mChildren.clear();
}
