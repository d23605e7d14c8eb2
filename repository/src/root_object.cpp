/*
 * Holds what a repository object has before any features of its own: its ids, its hold on a
 * reference table, and a side block of optional data. The setters for that block create it through
 * extras() only when there is a value to store, and the getters give null or zero while it is
 * absent. Reading and writing enter at internalize and externalize, which pass on to readElement
 * and writeElement; those call back into the feature walks.
 */
#include "repository/root_object.hpp"

#include "repository/class_table.hpp"
#include "repository/ref_table.hpp"
#include "repository/xmi_output.hpp"

namespace REPO_NAMESPACE {
namespace {
constexpr ElementName rootElementName{REPO_ROOT_SHORT_NAME, REPO_ROOT_LONG_NAME};
}

#if REPO_TOOL_DATA
ToolBase::~ToolBase() = default;

REPO_ROOT_CLASS::ToolData::~ToolData() {
  if (toolObject != nullptr) toolObject->Release();
}
#endif

REPO_ROOT_CLASS::REPO_ROOT_CLASS() { setClassType(REPO_ROOT_NAME, classId); }

REPO_ROOT_CLASS::~REPO_ROOT_CLASS() {
  // The ids are forgotten first, while the object still holds its table and both ids are intact.
  IdHashTable::forget(*this);
  RefTablePtr::drop(table_);
}

REPO_ROOT_CLASS::ToolData& REPO_ROOT_CLASS::extras() {
  if (!extras_) extras_ = std::make_unique<ToolData>();
  return *extras_;
}

bool REPO_ROOT_CLASS::isA(const char* name) const { return name != nullptr && isKindOf(classId_, name); }

// A top-level object with an id is indexed in the table it is given, so that references to
// it resolve; owned objects are indexed by their composition.
void REPO_ROOT_CLASS::setRefTable(RefTablePtr* table) {
  if (table == table_) return;
  // Holding the new table first means that dropping the old one cannot end a table the object is
  // about to use.
  RefTablePtr::hold(table);
  RefTablePtr::drop(table_);
  table_ = table;
  if (table != nullptr && !isOwned() && !xmiId_.empty()) table->index().insertOnce(this, getXid(), getUuid());
}

// Stores the text only and touches no index, so a top-level object needs its id before
// setRefTable, which indexes nothing while the id is empty.
void REPO_ROOT_CLASS::setXid(const char* id) { xmiId_.assign(id); }
void REPO_ROOT_CLASS::setUuid(const char* uuid) { xmiUuid_.assign(uuid); }

void REPO_ROOT_CLASS::setExtensionID(const char* id) {
  // Null reaches the block only when it exists already, where it replaces an earlier value;
  // otherwise nothing is allocated.
  if (id != nullptr || extras_) extras().extensionId.assign(id);
}
const char* REPO_ROOT_CLASS::getExtensionID() const noexcept {
  return extras_ ? extras_->extensionId.get() : nullptr;
}

void REPO_ROOT_CLASS::REPO_SET_QUALIFIED_NAME(const char* name) {
  if (name != nullptr || extras_) extras().qualifiedName.assign(name);
}
const char* REPO_ROOT_CLASS::REPO_GET_QUALIFIED_NAME() const noexcept {
  return extras_ ? extras_->qualifiedName.get() : nullptr;
}

void REPO_ROOT_CLASS::setToolIndex(std::int32_t index) {
  if (index != 0 || extras_) extras().toolIndex = index;
}
std::int32_t REPO_ROOT_CLASS::getToolIndex() const noexcept { return extras_ ? extras_->toolIndex : 0; }

#if REPO_TOOL_DATA
void REPO_ROOT_CLASS::setToolObject(platform::com::IUnknown* object) {
  if (object == nullptr && !extras_) return;
  ToolData& data = extras();
  // AddRef comes before Release, because the same object may be set again and its last reference
  // must not go in between.
  if (object != nullptr) object->AddRef();
  if (data.toolObject != nullptr) data.toolObject->Release();
  data.toolObject = object;
}

platform::com::IUnknown* REPO_ROOT_CLASS::getToolObject() const {
  platform::com::IUnknown* object = extras_ ? extras_->toolObject : nullptr;
  // The caller receives a reference of its own and must Release it.
  if (object != nullptr) object->AddRef();
  return object;
}

void REPO_ROOT_CLASS::setToolPointer(ToolBase* data) {
  if (data == nullptr && !extras_) return;
  ToolData& tool = extras();
  // The block owns the pointer it is given, and resetting to the pointer already held would delete
  // the object still in use.
  if (tool.toolPointer.get() == data) return;
  tool.toolPointer.reset(data);
}
ToolBase* REPO_ROOT_CLASS::getToolPointer() const noexcept {
  return extras_ ? extras_->toolPointer.get() : nullptr;
}
#endif

void REPO_ROOT_CLASS::externalize(XmiOutput& out, int indent, std::int32_t style, RefTablePtr* ownerTable) {
  writeElement(out, rootElementName, indent, style, ownerTable);
}
bool REPO_ROOT_CLASS::internalize(const DomElement* element, const char* documentPath) {
  return readElement(element, documentPath);
}
// Without described features the root's walks mark it visited and contribute nothing.
#if !REPO_ROOT_FEATURES
void REPO_ROOT_CLASS::externalizeAttributes(XmiOutput&, VisitedClasses& visited, int, std::int32_t) {
  visited.enter(classId);
}
void REPO_ROOT_CLASS::externalizeAssociations(XmiOutput&, VisitedClasses& visited, int, std::int32_t) {
  visited.enter(classId);
}
void REPO_ROOT_CLASS::externalizeCompositions(XmiOutput&, VisitedClasses& visited, int, std::int32_t) {
  visited.enter(classId);
}
// The zero joins the sum by which writeElement decides whether a short-style element can end in
// its start tag.
std::int32_t REPO_ROOT_CLASS::externalizeAttListAttributes(XmiOutput&, VisitedClasses& visited, int) {
  visited.enter(classId);
  return 0;
}
std::int32_t REPO_ROOT_CLASS::externalizeAttListAssociations(XmiOutput&, VisitedClasses& visited, int) {
  visited.enter(classId);
  return 0;
}
std::int32_t REPO_ROOT_CLASS::countCompositions(VisitedClasses& visited) {
  visited.enter(classId);
  return 0;
}
void REPO_ROOT_CLASS::internalizeAttList(const DomElement*, VisitedClasses& visited) { visited.enter(classId); }
bool REPO_ROOT_CLASS::internalizeContent(const DomElement* child, const char* /*documentPath*/) {
  return readExtensionBlock(child);
}
bool REPO_ROOT_CLASS::internalizeRefs(const DomElement*, const char*) { return false; }
#endif

}  // namespace REPO_NAMESPACE
