// Differences between two models, node by node: items are matched by uid (or, ignoring uids,
// by kind, name and position; associations and links also by their ends, messages by their
// sequence number), views by the item they show. The default property definitions that differ
// make one difference, "differing": "K of N" on each side. Two models loaded from petal files
// also differ in what the files write beyond the model (petal_form.hpp): a view's and a
// diagram's "form", a view's "label", a typed item's "typeClass", a property's value "form" and
// the model's "charSet".
#pragma once

#include <platform/rose/model.hpp>

#include <optional>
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
  // Expected losses:
  //   "Kind"                nodes of that kind
  //   "Kind.field"          that field of them
  //   "Kind[ItemKind]..."   only nodes whose "item" is of ItemKind (views, roles); in the
  //                         brackets also "unresolved" (a reference names nothing, an
  //                         association's end or the end of a view's association included),
  //                         "unshown" (no view shows the node), "unused" (a link without an
  //                         association that no message runs along), "parent=empty root" (a
  //                         view's root that holds nothing but diagrams), "association
  //                         class" (an association names the class as its class),
  //                         "repeated" (an earlier view of the diagram shows the item),
  //                         "redefined" (a property value that only one model defines, whose
  //                         definitions' defaults differ in form, or that the left writes in
  //                         another form than its definition's),
  //                         "without Kind" or "holder.without Kind" (the node, or its
  //                         holder as below, holds no child of that kind), a
  //                         quoted name, "field=text", "parent=Kind", "parent=\"name\"" or
  //                         "holder.field=text" (a field of the parent, or of the node that
  //                         the reference "holder" names), "form=Type" (the node was read
  //                         from a petal object of that type, as its "form" begins: a view's
  //                         "InheritTreeView"); "Kind[a][b]" covers the nodes that meet both
  //                         selectors
  //   "Kind.field~trim"     the name or text field is compared without the blanks and line
  //                         breaks at its ends; a trimmed name also matches the node and names
  //                         it where a reference or a view's path does
  //   "Kind.field~case"     the field may differ in letter case only; a view's field may be
  //                         "geometry" (x, y, w, h) or "style" (its colours and font)
  //   "Kind.field~range"    a multiplicity may come back as the range of its bounds: "1" as
  //                         "1..1", "n" as "0..*", "0..n" as "0..*" (an empty one has none)
  //   "Kind.field:A>B"      the field may read A on the left and B on the right, "*" any text
  // Besides the fields, an association's "roles" lists its roles' items in order and its
  // "category" is its parent. Associations are matched over the whole model, so one in another
  // category differs in "category" alone.
  std::vector<std::string> expectedLosses = {};
};

// The expected losses of a round trip as a file lists them, one per line after "#" comments:
// a loss of the form above, then blanks and its reason; or "log: PATTERN -- reason", a message
// either add-in may log ("*" matches any text).
struct ExpectedLosses {
  std::vector<std::string> model;
  std::vector<std::string> messages;
  std::vector<std::string> problems;  // "path:line: what", each line that is neither
};
// None when the file cannot be read.
ROSE_API std::optional<ExpectedLosses> ReadExpectedLosses(const std::string& path);
ROSE_API bool MatchesPattern(std::string_view pattern, std::string_view text);

ROSE_API std::vector<Difference> Compare(const Arena& left, const Arena& right,
                                         const CompareOptions& options = {});

}  // namespace platform::rose
