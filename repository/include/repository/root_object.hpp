// The root of every metaclass object: its XMI identity (xmi.id, xmi.uuid), its class name,
// extension id and qualified name, the tool index and, where the library's binding asks for
// them, the data a calling tool attaches; the reference table of its document and its
// cross-document link. The framework reaches every metaclass class
// through the fifteen virtual operations declared here.
#pragma once

#include "repository/config.hpp"
#include "repository/dom.hpp"
#include "repository/simple_xlink.hpp"
#include "repository/text.hpp"
#include "repository/visited.hpp"

#if REPO_TOOL_DATA
#include <platform/com/unknown.hpp>
#endif

#include <memory>
#if REPO_ROOT_FEATURES
#include "repository/collections.hpp"
#endif

namespace REPO_NAMESPACE {

struct IndexEntry;

#if REPO_TOOL_DATA
// Base of the data a calling tool attaches to an object with setToolPointer.
class REPO_EXPORT ToolBase {
 public:
  ToolBase() = default;
  ToolBase(const ToolBase&) = delete;
  ToolBase& operator=(const ToolBase&) = delete;
  virtual ~ToolBase();
};
#endif

// The element names of a class in the two naming styles: "UML:Class" and "Foundation.Core.Class".
struct ElementName {
  const char* shortForm;
  const char* longForm;

  const char* forStyle(std::int32_t style) const noexcept { return style > 0 ? shortForm : longForm; }
};

class REPO_EXPORT REPO_ROOT_CLASS {
 public:
  static constexpr std::size_t classId = 0;

  REPO_ROOT_CLASS();
  REPO_ROOT_CLASS(const REPO_ROOT_CLASS&) = delete;
  REPO_ROOT_CLASS& operator=(const REPO_ROOT_CLASS&) = delete;
  virtual ~REPO_ROOT_CLASS();

  // True for the name of the object's class and of each of its ancestors.
  virtual bool isA(const char* name) const;
  virtual void setRefTable(RefTablePtr* table);
  virtual void externalize(XmiOutput& out, int indent, std::int32_t style, RefTablePtr* ownerTable);
  virtual bool internalize(const DomElement* element, const char* documentPath);

 protected:
  virtual void externalizeAttributes(XmiOutput& out, VisitedClasses& visited, int indent, std::int32_t style);
  virtual void externalizeAssociations(XmiOutput& out, VisitedClasses& visited, int indent, std::int32_t style);
  virtual void externalizeCompositions(XmiOutput& out, VisitedClasses& visited, int indent, std::int32_t style);
  virtual std::int32_t externalizeAttListAttributes(XmiOutput& out, VisitedClasses& visited, int indent);
  virtual std::int32_t externalizeAttListAssociations(XmiOutput& out, VisitedClasses& visited, int indent);
  virtual std::int32_t countCompositions(VisitedClasses& visited);
  virtual bool internalizeContent(const DomElement* child, const char* documentPath);
  virtual void internalizeAttList(const DomElement* element, VisitedClasses& visited);
  virtual bool internalizeRefs(const DomElement* child, const char* documentPath);

  // Writes one reference string as an idref, uuid or link element, or as a comment when the
  // target cannot be placed.
  void externalizeReferenceTo(XmiOutput& out, int indent, const char* reference,
                              const char* targetElement, RefTablePtr* table) const;

 public:
  void setXid(const char* id);
  const char* getXid() const noexcept { return xmiId_.get(); }
  void setUuid(const char* uuid);
  const char* getUuid() const noexcept { return xmiUuid_.get(); }
  void setExtensionID(const char* id);
  const char* getExtensionID() const noexcept;
  // The qualified name, shown in the banner before the element and in reference comments.
  void REPO_SET_QUALIFIED_NAME(const char* name);
  const char* REPO_GET_QUALIFIED_NAME() const noexcept;
  const char* getClassType() const noexcept { return className_; }

  void setToolIndex(std::int32_t index);
  std::int32_t getToolIndex() const noexcept;
#if REPO_TOOL_DATA
  // Takes a reference on the new tool object, then releases the old one.
  void setToolObject(platform::com::IUnknown* object);
  // Adds a reference for the caller, who releases it.
  platform::com::IUnknown* getToolObject() const;
  // Takes ownership; the previous tool data is deleted unless it is the same.
  void setToolPointer(ToolBase* data);
  ToolBase* getToolPointer() const noexcept;
#endif

  SimpleXLink& getXLink() noexcept { return link_; }
  const SimpleXLink& getXLink() const noexcept { return link_; }
  RefTablePtr* getRefTable() const noexcept { return table_; }

  // An object has at most one owner: a composition or, for an embedded value, its holder.
  bool isOwned() const noexcept { return owner_ != nullptr || embeddedIn_ != nullptr; }
  ObjectCollection* getOwner() const noexcept { return owner_; }
  // The object that owns this one through a composition or holds it by value; null when none.
  REPO_ROOT_CLASS* getParent() const noexcept;

  // Marks a data value held by value inside holder.
  void markEmbeddedIn(REPO_ROOT_CLASS* holder) noexcept { embeddedIn_ = holder; }

 protected:
  // Each constructor names its class; the most derived one's name stays.
  void setClassType(const char* name, std::size_t id) noexcept {
    className_ = name;
    classId_ = id;
  }

  // The shared element template every class's externalize and internalize follow.
  void writeElement(XmiOutput& out, const ElementName& name, int indent, std::int32_t style,
                    RefTablePtr* ownerTable);
  bool readElement(const DomElement* element, const char* documentPath);
  // Reads the extension block that holds the object's extension id; false for any other child.
  bool readExtensionBlock(const DomElement* child);

 private:
  friend class ObjectCollection;
  friend class IdHashTable;

  struct ToolData {
    Text extensionId;
    Text qualifiedName;
    std::int32_t toolIndex = 0;
#if REPO_TOOL_DATA
    platform::com::IUnknown* toolObject = nullptr;
    std::unique_ptr<ToolBase> toolPointer;
    ~ToolData();
#endif
  };
  ToolData& extras();

  Text xmiId_;
  Text xmiUuid_;
  const char* className_ = nullptr;
  std::size_t classId_ = classId;
  RefTablePtr* table_ = nullptr;  // retained while the object uses it
  ObjectCollection* owner_ = nullptr;
  REPO_ROOT_CLASS* embeddedIn_ = nullptr;
  IndexEntry* indexEntries_ = nullptr;  // every id-index entry that names this object
  std::unique_ptr<ToolData> extras_;    // the fields most objects never set
  SimpleXLink link_;
#if REPO_ROOT_FEATURES

  // The root's described features, generated from the library's metamodel.
#include REPO_ROOT_FEATURES_HEADER
#endif
};

}  // namespace REPO_NAMESPACE
