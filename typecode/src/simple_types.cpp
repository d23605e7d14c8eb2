/*
 * Builds the text of an object reference from its repository id when that carries the MOF prefix
 * and from its name otherwise, and leaves its element to the shared form functions.
 */
#include "simple_types.hpp"

#include <cctype>
#include <string_view>

namespace tylbur {

namespace {

constexpr std::string_view mofPrefix = "IDL:org.omg.mof/";

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // The casts matter: std::tolower is undefined for a negative char, which a non-ASCII byte can
    // be.
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// The path of a MOF id as a scoped name: every segment that a "/" or ":" ends, up to the
// first ":" (the version is dropped).
std::string scopedNameOf(std::string_view path) {
  std::string result;
  std::string_view::size_type start = 0;
  for (std::string_view::size_type i = 0; i < path.size(); ++i) {
    if (path[i] != '/' && path[i] != ':') continue;
    if (!result.empty()) result += "::";
    // "Model/Class:1.0" gives "Model", then "Model::Class"; the ":" ends the loop, so "1.0" is not
    // added.
    result += path.substr(start, i - start);
    if (path[i] == ':') break;
    start = i + 1;
  }
  return result;
}

}  // namespace

TypeText VeskObjRef::toString() const {
  const char* id = getTcId();
  if (id != nullptr && startsWithIgnoringCase(id, mofPrefix)) {
    return scopedNameOf(std::string_view(id).substr(mofPrefix.size()));
  }
  const char* name = getTcName();
  // Only a missing name gives "unknown"; an empty one is returned as it is.
  return std::string(name ? name : "unknown");
}

void VeskObjRef::externalize(std::ostream& out, int indent) const {
  form::writeElement(out, indent, *this, form::nameAndIdIfAny(*this));
}

bool VeskObjRef::internalize(const xercesc::DOMElement* element) { return form::readNamed(*this, element); }

}  // namespace tylbur
