// What an exported XMI document says, for checks on whole exports: the ids it defines (and those
// it defines twice), and per diagram the presentations with the element each one shows.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace dovrett_test {

struct ShownElement {
  std::string style;  // the presentation's style up to its first ',' or ':'
  std::string tag;    // the tag of the element the model reference names; "" without one
  std::string name;   // that element's name
  std::string id;     // that element's id
  bool operator==(const ShownElement&) const = default;
};

// "tag name" of the element ("tag" when it has no name), or "style (no model)".
std::string ToString(const ShownElement& shown);

struct XmiFacts {
  std::string parseErrors;                 // "" for a well-formed document
  std::vector<std::string> duplicateIds;   // ids defined more than once, each once
  std::map<std::string, std::string> tagOfId;
  std::map<std::string, std::vector<ShownElement>> diagrams;  // by diagram name, in document order
  std::vector<std::string> unresolved;     // presentations' model references that name no element
  std::map<std::string, std::string> idOfName;  // the first element of each name
  // Per element id, the ids each of its reference features (by tag) names.
  std::map<std::string, std::map<std::string, std::vector<std::string>>> references;

  // The presentations of the diagram as "tag name" texts, or "style (no model)".
  std::vector<std::string> Shown(const std::string& diagram) const;
  // How many elements of the tag the document defines.
  std::size_t CountDefined(const std::string& tag) const;
  // How many presentations of the diagram show an element of the tag.
  std::size_t CountShown(const std::string& diagram, const std::string& tag) const;
};

// Reads a document in UTF-16LE with its byte-order mark or in UTF-8.
XmiFacts ReadXmiFacts(const std::string& bytes);

}  // namespace dovrett_test
