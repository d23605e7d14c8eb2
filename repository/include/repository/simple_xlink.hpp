// A cross-document link: the proxy of an element that lives in another XMI document.
// set() parses an href ("url|xpointer") against the referencing document's path; traverse()
// loads the linked document and finds the element the xpointer names.
#pragma once

#include "repository/config.hpp"
#include "repository/dom.hpp"
#include "repository/text.hpp"

#include <memory>

namespace REPO_NAMESPACE {

enum linkState : std::int32_t {
  linkUnset = 0,     // made, never set
  linkPending = 1,   // set from an href whose xpointer was understood; not loaded yet
  linkResolved = 2,  // traverse found the target element
  linkCleared = 3,   // cleared, or set from an href without a usable xpointer
};

class REPO_EXPORT SimpleXLink final {
 public:
  SimpleXLink() = default;
  SimpleXLink(const SimpleXLink& other);
  SimpleXLink& operator=(const SimpleXLink& other);
  ~SimpleXLink();

  void clear();
  // Marks a link that could not be followed; unlike clear() it keeps the href, so the proxy
  // is written back as the link it was read as.
  void giveUp() noexcept { state_ = linkCleared; }
  void set(const char* href, const char* documentPath);
  // Loads the linked document (only in state linkPending) and finds the target element.
  HeldElement traverse(bool& found);

  const char* getItemName();
  const char* getOffset();
  const char* getReference() const;
  const char* getReferenceUUID() const;
  linkState getState() const noexcept { return state_; }
  const char* getMasterPath() const;
  const char* getURL() const;
  const char* getTraversalPath() const;
  // The href the link was set from; null when none.
  const char* getHref() const;

 private:
  struct Parts {
    Text href;
    Text masterPath;
    Text url;
    Text attributeName;
    Text attributeValue;
    Text traversalPath;
    Text offset;
    Text itemName;
    Text reference;
  };
  Parts& parts();

  linkState state_ = linkUnset;
  std::unique_ptr<Parts> parts_;  // allocated by set(): most objects never link
};

// Drops the linked documents traverse keeps parsed; called when the last table goes.
void forgetLinkedDocuments() noexcept;

// Depth-first search of the content items for the element whose attribute has the value.
REPO_EXPORT HeldElement findLinkTarget(const HeldElement& contentItem, const char* attributeName,
                           const char* value, bool& found);

}  // namespace REPO_NAMESPACE
