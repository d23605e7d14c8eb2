// The parsed-document types the readers work on. A parsed document stays alive as long as
// anything holds it, so an element handed out with its document never dangles.
#pragma once

#include "repository/config.hpp"

#include <xercesc/dom/DOM.hpp>

#include <memory>

namespace REPO_NAMESPACE {

using DomElement = xercesc::DOMElement;
using ParsedDocument = std::shared_ptr<xercesc::DOMDocument>;

// An element together with the document that owns it.
struct HeldElement {
  ParsedDocument document;
  const DomElement* element = nullptr;

  explicit operator bool() const noexcept { return element != nullptr; }
};

}  // namespace REPO_NAMESPACE
