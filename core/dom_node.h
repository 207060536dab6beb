// Plain XML files read into a simple tree of values through libxml2, so the rest of the program never holds
// the parser's objects. Loading never touches the network, expands no external entity and loads no DTD.
#pragma once

#include <map>
#include <string>
#include <vector>

struct _xmlNode;
struct _xmlDoc;

class cDomNode {
 public:
  // Reads the file at path (relative to the working folder, Windows-1254) and makes this node a copy of its
  // document node: named "#document", its children the top-level elements. Throws std::runtime_error with
  // "Error (code) on line: L (column), File Position: offset\n\treason" when the file is missing or not
  // well-formed; false when no document could be made otherwise.
  bool load(const char* path);
  bool load(const std::string& path) { return load(path.c_str()); }

  // Copies a libxml2 node and its element children into target.
  static void readNode(const _xmlNode* node, cDomNode& target);

  std::string mName;                               // Windows-1254
  std::vector<cDomNode> mChildren;                 // element children in document order
  std::map<std::string, std::string> mAttributes;  // a repeated name keeps its first value
  std::string mText;                               // the last text child that is not white space only

 private:
  static _xmlDoc* loadDocument(const char* path);
};

// Throws the formatted parse error.
[[noreturn]] void reportXmlParseError(int code, int line, int column, long filePosition,
                                      const std::string& reason);
