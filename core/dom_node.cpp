#include "core/dom_node.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/text.h"
#include "platform/files/client_path.h"
#include "platform/files/file_io.h"

namespace {

// libxml2 hands out UTF-8; the tree holds Windows-1254 like the rest of the program.
// Converted code point by code point: texts of any length, unmappable characters as '?'.
std::string narrowed(const xmlChar* text) {
  std::string result;
  if (text == nullptr) return result;
  for (wchar_t c : utf8ToWide(reinterpret_cast<const char*>(text))) result += wideToCp1254(c);
  return result;
}

std::string qualifiedName(const xmlChar* name, const xmlNs* ns) {
  std::string result = narrowed(name);
  if (ns != nullptr && ns->prefix != nullptr) result = narrowed(ns->prefix) + ":" + result;
  return result;
}

bool isWhiteSpaceOnly(const xmlChar* text) {
  for (; text != nullptr && *text != 0; ++text)
    if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
  return true;
}

std::string trimmedReason(const char* message) {
  std::string reason = message == nullptr ? std::string() : message;
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  return reason;
}

// The first error of a parse is the one reported (libxml2 keeps only the last, often a consequence of the
// first). Its byte offset is taken when it is raised, where the parser stopped.
struct cFirstError {
  bool set = false;
  int code = 0;
  int line = 0;
  int column = 0;
  long filePosition = 0;
  std::string reason;
};

void recordError(void* userData, xmlError* error) {
  auto* context = static_cast<xmlParserCtxt*>(userData);
  auto* first = static_cast<cFirstError*>(context->_private);
  if (first == nullptr || first->set || error == nullptr || error->level < XML_ERR_ERROR) return;
  first->set = true;
  first->code = error->code;
  first->line = error->line;
  first->column = error->int2;
  first->filePosition = xmlByteConsumed(context);
  first->reason = trimmedReason(error->message);
}

struct cParserContextDeleter {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

}  // namespace

void reportXmlParseError(int code, int line, int column, long filePosition, const std::string& reason) {
  char text[4096];
  std::snprintf(text, sizeof text, "Error (%d) on line: %d (%d), File Position: %ld\n\t%s", code, line,
                column, filePosition, reason.c_str());
  throw std::runtime_error(text);
}

_xmlDoc* cDomNode::loadDocument(const char* path) {
  // The file is read here, not by libxml2, so the parser opens nothing itself.
  std::vector<uint8_t> bytes;
  if (!readWholeFile(resolvePath(toWide(path)), bytes, INT32_MAX))
    reportXmlParseError(-1, 0, 0, 0, std::string("Cannot read the file (missing or over 2 GB) ") + path);
  // A null buffer would be no document at all to libxml2; an empty one it reports as empty.
  const char* text = bytes.empty() ? "" : reinterpret_cast<const char*>(bytes.data());

  xmlInitParser();
  std::unique_ptr<xmlParserCtxt, cParserContextDeleter> context(xmlNewParserCtxt());
  if (!context) return nullptr;
  cFirstError first;
  context->_private = &first;
  // Errors go to recordError instead of being printed.
  context->sax->serror = recordError;
  // No network, no entity substitution, no DTD loading.
  const int options = XML_PARSE_NONET | XML_PARSE_NOWARNING;
  xmlDoc* document =
      xmlCtxtReadMemory(context.get(), text, static_cast<int>(bytes.size()), path, nullptr, options);
  if (document != nullptr && context->wellFormed) return document;
  if (document != nullptr) xmlFreeDoc(document);
  if (!first.set) {
    const xmlError* error = xmlCtxtGetLastError(context.get());
    if (error == nullptr || error->code == XML_ERR_OK) return nullptr;
    recordError(context.get(), const_cast<xmlError*>(error));
  }
  reportXmlParseError(first.code, first.line, first.column, first.filePosition, first.reason);
}

bool cDomNode::load(const char* path) {
  mName.clear();
  mChildren.clear();
  mAttributes.clear();
  mText.clear();
  xmlDoc* document = loadDocument(path);
  if (document == nullptr) return false;
  readNode(reinterpret_cast<const xmlNode*>(document), *this);
  xmlFreeDoc(document);
  return true;
}

void cDomNode::readNode(const _xmlNode* node, cDomNode& target) {
  if (node->type == XML_DOCUMENT_NODE) {
    target.mName = "#document";
  } else {
    target.mName = qualifiedName(node->name, node->ns);
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
      xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute));
      target.mAttributes.emplace(qualifiedName(attribute->name, attribute->ns), narrowed(value));
      xmlFree(value);
    }
  }
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) {
      target.mChildren.emplace_back();
      readNode(child, target.mChildren.back());
    } else if (child->type == XML_TEXT_NODE && !isWhiteSpaceOnly(child->content)) {
      target.mText = narrowed(child->content);
    }
  }
}
