/*
 * Turns an element tree into indented XML text with CRLF line ends, in one of two forms chosen by
 * the flag that writeElement passes down. The own form writes names, values and text raw and
 * throws on what could not be read back without escapes. The plain form escapes values and text
 * instead and checks nothing.
 */
#include "xml_writer.h"

#include <stdexcept>

namespace {

// The strings' bytes are copied without conversion, so they must already be in this encoding.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1254\"?>\r\n";

bool isOwnWhiteSpace(char c) { return c == 8 || c == 9 || c == 10 || c == 13 || c == 32; }

void checkOwnName(const std::string& name) {
  if (name.empty()) throw std::runtime_error("empty XML name");
  for (char c : name)
    if (isOwnWhiteSpace(c) || c == '"' || c == '<' || c == '>' || c == '=' || c == '/' || c == '\0')
      throw std::runtime_error("XML name not readable by the own reader: " + name);
}

void checkOwnElement(const cXmlElement& element) {
  checkOwnName(element.name);
  for (const auto& [name, value] : element.attributes) {
    checkOwnName(name);
    // With no escapes in this form, a quote would end the value early.
    if (value.find('"') != std::string::npos || value.find('\0') != std::string::npos)
      throw std::runtime_error("attribute value with '\"' or NUL: " + name);
  }
  if (!element.text.empty()) {
    if (!element.children.empty()) throw std::runtime_error("text beside child elements: " + element.name);
    if (isOwnWhiteSpace(element.text.front())) throw std::runtime_error("text starts with white space");
    // The explicit length 2 keeps the NUL in the search set; from the bare literal the string
    // would end before it.
    if (element.text.find_first_of(std::string("<\0", 2)) != std::string::npos)
      throw std::runtime_error("text with '<' or NUL: " + element.name);
  }
}

std::string escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Each source character is replaced once, so the '&' of an inserted entity is not escaped again.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void writeElement(const cXmlElement& element, bool own, int depth, std::string& out) {
  // Checked before any of the element is written. A failure in a child discards the whole
  // document, since the partial text is local to the caller.
  if (own) checkOwnElement(element);
  auto text = [own](const std::string& s) { return own ? s : escaped(s); };
  out.append(2 * depth, ' ');
  out += '<' + element.name;
  for (const auto& [name, value] : element.attributes) out += ' ' + name + "=\"" + text(value) + '"';
  out += '>';
  if (element.children.empty()) {
    // Text stays on the line of its tags, because added breaks or indents would become part of the
    // content.
    out += text(element.text);
  } else {
    out += "\r\n";
    for (const auto& child : element.children) writeElement(child, own, depth + 1, out);
    out.append(2 * depth, ' ');
  }
  out += "</" + element.name + ">\r\n";
}

}  // namespace

std::string ownXmlDocument(const cXmlElement& root) {
  std::string out = kDeclaration;
  writeElement(root, true, 0, out);
  return out;
}

std::string plainXmlDocument(const cXmlElement& root) {
  std::string out = kDeclaration;
  writeElement(root, false, 0, out);
  return out;
}
