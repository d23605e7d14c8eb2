// Differences between two models, node by node: items are matched by uid (or, ignoring uids,
// by kind, name and position; associations also by their ends), views by the item they show.
#pragma once

#include <platform/rose/model.hpp>

#include <string>
#include <vector>

namespace platform::rose {

struct Difference {
  std::string path;   // qualified name; a view adds "[shown item]" to its diagram's
  std::string kind;   // kind text of the node
  std::string field;  // empty when the node exists on one side only
  std::string left;   // field text as the model file writes it, or "present"/""
  std::string right;

  bool operator==(const Difference&) const = default;
};

struct CompareOptions {
  bool ignoreUids = false;
  bool ignoreDocumentation = false;
  // Expected losses: "Kind" skips nodes of that kind, "Kind.field" one field.
  std::vector<std::string> expectedLosses = {};
};

ROSE_API std::vector<Difference> Compare(const Arena& left, const Arena& right,
                                         const CompareOptions& options = {});

}  // namespace platform::rose
