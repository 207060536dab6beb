// XML text for the data set. Two dialects: the plain XML that the client reads through its DOM tree, and
// the restricted form that the client's own reader of the scrambled data files understands (explicit
// closing tags, no escapes, no comments, text only in leaf elements, no '"' in values, no '<' in texts).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct cXmlElement {
  std::string name;  // texts are Windows-1254
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  std::vector<cXmlElement> children;

  cXmlElement& attribute(std::string attributeName, std::string value) {
    attributes.emplace_back(std::move(attributeName), std::move(value));
    return *this;
  }
  cXmlElement& child(std::string childName) {
    children.push_back(cXmlElement{std::move(childName), {}, {}, {}});
    return children.back();
  }
};

// "<?xml ... encoding="windows-1254"?>" and the element in the own reader's form; throws std::runtime_error
// for anything that reader would read differently.
std::string ownXmlDocument(const cXmlElement& root);

// The same tree as standard XML with escaped texts.
std::string plainXmlDocument(const cXmlElement& root);
