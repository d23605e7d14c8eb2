// The framework's flat functions. Handles are the addresses of the core objects; no exception
// crosses this boundary: a failure answers the function's zero value.
#include REPO_C_HEADER

#include "repository/collections.hpp"
#include "repository/factory.hpp"
#include "repository/flat_boundary.hpp"
#include "repository/ref_table.hpp"
#include "repository/root_object.hpp"
#include "repository/xmi_output.hpp"
#include "repository/xmi_reader.hpp"

#include <xmi/flat_text.hpp>

#include <cstring>

using namespace REPO_NAMESPACE;
using xmi::copyToBuffer;

namespace {
using CObject = REPO_C_TYPE(Object);
using CObjectColl = REPO_C_TYPE(ObjectColl);
using CReferenceColl = REPO_C_TYPE(ReferenceColl);
using CRefTable = REPO_C_TYPE(RefTable);
using CHeader = REPO_C_TYPE(Header);
using CStream = REPO_C_TYPE(Stream);
using CReader = REPO_C_TYPE(Reader);

// These conversions change only the pointer's type, and null stays null. The caller must pass a
// live handle of the matching kind, since the handle itself carries nothing to check.
RootObject* object(CObject* h) { return reinterpret_cast<RootObject*>(h); }
const RootObject* object(const CObject* h) { return reinterpret_cast<const RootObject*>(h); }
CObject* handle(RootObject* o) { return reinterpret_cast<CObject*>(o); }
ObjectCollection* objects(CObjectColl* h) { return reinterpret_cast<ObjectCollection*>(h); }
const ObjectCollection* objects(const CObjectColl* h) { return reinterpret_cast<const ObjectCollection*>(h); }
ReferenceCollection* references(CReferenceColl* h) { return reinterpret_cast<ReferenceCollection*>(h); }
const ReferenceCollection* references(const CReferenceColl* h) {
  return reinterpret_cast<const ReferenceCollection*>(h);
}
RefTablePtr* table(CRefTable* h) { return reinterpret_cast<RefTablePtr*>(h); }
CRefTable* handle(RefTablePtr* t) { return reinterpret_cast<CRefTable*>(t); }
XmiHeaderRecord* header(CHeader* h) { return reinterpret_cast<XmiHeaderRecord*>(h); }
const XmiHeaderRecord* header(const CHeader* h) { return reinterpret_cast<const XmiHeaderRecord*>(h); }
CHeader* handle(XmiHeaderRecord* r) { return reinterpret_cast<CHeader*>(r); }
XmiOutput* stream(CStream* h) { return reinterpret_cast<XmiOutput*>(h); }
CStream* handle(XmiOutput* s) { return reinterpret_cast<CStream*>(s); }
XmiImportReader* reader(CReader* h) { return reinterpret_cast<XmiImportReader*>(h); }
const XmiImportReader* reader(const CReader* h) { return reinterpret_cast<const XmiImportReader*>(h); }

// A null handle is ignored, and a setter that throws is stopped here. The flat setters return
// nothing, so a caller who must know whether a value was taken has to read it back.
template <typename Setter>
void setOn(CObject* h, Setter set) {
  if (RootObject* o = object(h)) shielded([&] { set(*o); });
}
}  // namespace

extern "C" {

// ---- root object ----------------------------------------------------------------------------

REPO_C_API void setXid(CObject* h, const char* id) { setOn(h, [&](RootObject& o) { o.setXid(id); }); }
// The object's answer is passed straight through, while the VB variants further down copy it into
// the caller's buffer.
REPO_C_API const char* getXid(const CObject* h) { return shielded([&] { return h ? object(h)->getXid() : nullptr; }); }
REPO_C_API const char* getClassType(const CObject* h) {
  return shielded([&] { return h ? object(h)->getClassType() : nullptr; });
}
REPO_C_API void setExtensionID(CObject* h, const char* id) { setOn(h, [&](RootObject& o) { o.setExtensionID(id); }); }
REPO_C_API const char* getExtensionID(const CObject* h) {
  return shielded([&] { return h ? object(h)->getExtensionID() : nullptr; });
}
REPO_C_API void REPO_SET_QUALIFIED_NAME(CObject* h, const char* name) {
  setOn(h, [&](RootObject& o) { o.REPO_SET_QUALIFIED_NAME(name); });
}
REPO_C_API const char* REPO_GET_QUALIFIED_NAME(const CObject* h) {
  return shielded([&] { return h ? object(h)->REPO_GET_QUALIFIED_NAME() : nullptr; });
}
REPO_C_API void setUuid(CObject* h, const char* uuid) { setOn(h, [&](RootObject& o) { o.setUuid(uuid); }); }
REPO_C_API const char* getUuid(const CObject* h) {
  return shielded([&] { return h ? object(h)->getUuid() : nullptr; });
}
REPO_C_API void setToolIndex(CObject* h, int32_t index) { setOn(h, [&](RootObject& o) { o.setToolIndex(index); }); }
REPO_C_API int32_t getToolIndex(const CObject* h) {
  return shielded([&] { return h ? object(h)->getToolIndex() : 0; });
}
#if REPO_TOOL_DATA
// The void pointer is cast back without adjustment, so it must have been an IUnknown pointer when
// it was passed in. A pointer to another base of the same object could hold a different address.
REPO_C_API void setToolObject(CObject* h, void* unknown) {
  setOn(h, [&](RootObject& o) { o.setToolObject(static_cast<platform::com::IUnknown*>(unknown)); });
}
REPO_C_API void* getToolObject(const CObject* h) {
  return shielded([&] { return h ? object(h)->getToolObject() : nullptr; });
}
// As with the tool object, the pointer must have been a ToolBase pointer before it became void.
REPO_C_API void setToolPointer(CObject* h, void* toolBase) {
  setOn(h, [&](RootObject& o) { o.setToolPointer(static_cast<ToolBase*>(toolBase)); });
}
REPO_C_API void* getToolPointer(const CObject* h) {
  return shielded([&] { return h ? object(h)->getToolPointer() : nullptr; });
}
#endif
REPO_C_API int8_t isA(const CObject* h, const char* className) {
  return shielded([&] { return h && object(h)->isA(className) ? 1 : 0; });
}
REPO_C_API void setRefTable(CObject* h, CRefTable* t) { setOn(h, [&](RootObject& o) { o.setRefTable(table(t)); }); }
// A null handle answers 0 and leaves the buffer untouched; the same holds for the other VB getters
// of this group.
REPO_C_API int32_t VBgetXid(const CObject* h, char* buffer, int32_t size) {
  return shielded([&] { return h ? copyToBuffer(object(h)->getXid(), buffer, size) : 0; });
}
REPO_C_API int32_t VBgetClassType(const CObject* h, char* buffer, int32_t size) {
  return shielded([&] { return h ? copyToBuffer(object(h)->getClassType(), buffer, size) : 0; });
}
REPO_C_API int32_t VBgetExtensionID(const CObject* h, char* buffer, int32_t size) {
  return shielded([&] { return h ? copyToBuffer(object(h)->getExtensionID(), buffer, size) : 0; });
}
REPO_C_API int32_t REPO_VB_GET_QUALIFIED_NAME(const CObject* h, char* buffer, int32_t size) {
  return shielded([&] { return h ? copyToBuffer(object(h)->REPO_GET_QUALIFIED_NAME(), buffer, size) : 0; });
}
REPO_C_API int32_t VBgetUuid(const CObject* h, char* buffer, int32_t size) {
  return shielded([&] { return h ? copyToBuffer(object(h)->getUuid(), buffer, size) : 0; });
}

// ---- reference tables -------------------------------------------------------------------------

REPO_C_API CRefTable* CreateRefTable(const char* documentName, const char* folder) {
  // The namespace is written out because the flat function has the same name; an unqualified call
  // would find that one as well as the core function.
  return shielded([&] { return handle(REPO_NAMESPACE::CreateRefTable(documentName, folder)); });
}
REPO_C_API CRefTable* PopRefTable(void) { return shielded([&] { return handle(REPO_NAMESPACE::PopRefTable()); }); }
REPO_C_API void OverrideRefTableName(CRefTable* t, const char* id, const char* documentName) {
  shielded([&] { REPO_NAMESPACE::OverrideRefTableName(table(t), id, documentName); });
}
REPO_C_API CObject* findById(const char* id) { return shielded([&] { return handle(REPO_NAMESPACE::findById(id)); }); }
REPO_C_API CObject* findByUUID(const char* uuid) {
  return shielded([&] { return handle(REPO_NAMESPACE::findByUUID(uuid)); });
}

// ---- object collections -----------------------------------------------------------------------

REPO_C_API int16_t Add_Object(CObjectColl* c, CObject* h) {
  // 1 means that the collection now owns the object. 0 leaves it with the caller, whether the
  // collection or object was null, the object was already owned or contains this collection's
  // holder, or the call threw.
  return c && shielded([&] { return objects(c)->Add(object(h)); }) ? 1 : 0;
}
REPO_C_API int32_t Count_Object(const CObjectColl* c) { return shielded([&] { return c ? objects(c)->Count() : 0; }); }
REPO_C_API CObject* Item_Object_inx(CObjectColl* c, int32_t position) {
  // Takes a collection that is not const, because asking for a member with a pending link resolves
  // it and may load another document. ItemTransparent_Object_inx reads the same position without
  // that.
  return c ? shielded([&] { return handle(objects(c)->Item(position)); }) : nullptr;
}
REPO_C_API CObject* ItemTransparent_Object_inx(const CObjectColl* c, int32_t position) {
  return shielded([&] { return c ? handle(objects(c)->ItemTransparent(position)) : nullptr; });
}
REPO_C_API int16_t IsPresent_Object_inx(const CObjectColl* c, int32_t position) {
  // 0 stands both for a position out of range and for a member whose link is still pending;
  // compare with Count_Object to tell them apart.
  return shielded([&] { return c && objects(c)->IsPresent(position) ? 1 : 0; });
}
REPO_C_API const char* Item_URL_inx(const CObjectColl* c, int32_t position) {
  // Answers a text only while the member's link is pending. For an ordinary member or a link
  // already followed the result is null, as it is for a bad position.
  return shielded([&] { return c ? objects(c)->Item_URL(position) : nullptr; });
}
REPO_C_API int32_t VBItem_URL_inx(const CObjectColl* c, int32_t position, char* buffer, int32_t size) {
  return shielded([&] { return c ? copyToBuffer(objects(c)->Item_URL(position), buffer, size) : 0; });
}
REPO_C_API CObject* Item_Object_pKey(const CObjectColl* c, const char* id) {
  return shielded([&] { return c ? handle(objects(c)->Item(id)) : nullptr; });
}
REPO_C_API CObject* Item_Object_pKey2(const CObjectColl* c, const char* id) {
  return shielded([&] { return c ? handle(objects(c)->Item(id)) : nullptr; });
}
REPO_C_API void Remove_Object_inx(CObjectColl* c, int32_t position) {
  // Ownership goes back to the caller, but the object is not returned. Its handle must be fetched
  // before this call, or nothing can reach the object afterwards.
  shielded([&] { if (c) objects(c)->Remove(position); });
}
REPO_C_API void Remove_Object_pKey(CObjectColl* c, const char* id) { shielded([&] { if (c) objects(c)->Remove(id); }); }
REPO_C_API void Delete_Object_inx(CObjectColl* c, int32_t position) {
  // Destroys the object together with what it owns, so handles to it or to objects inside it are
  // dead afterwards.
  shielded([&] { if (c) objects(c)->Delete(position); });
}

// ---- reference collections --------------------------------------------------------------------

REPO_C_API void AddRefTo(CReferenceColl* c, const char* reference) {
  if (c) shielded([&] { references(c)->AddRefTo(reference); });
}
REPO_C_API int32_t Count_Reference(const CReferenceColl* c) {
  return shielded([&] { return c ? references(c)->Count() : 0; });
}
REPO_C_API const char* ItemRef(const CReferenceColl* c, int32_t position) {
  // The pointer is the stored entry's own text, not a copy, and ends with that entry.
  return shielded([&] { return c ? references(c)->ItemRef(position) : nullptr; });
}
REPO_C_API int32_t VBItemRef(const CReferenceColl* c, int32_t position, char* buffer, int32_t size) {
  return shielded([&] { return c ? copyToBuffer(references(c)->ItemRef(position), buffer, size) : 0; });
}
REPO_C_API CObject* ReferencedItem(const CReferenceColl* c, int32_t position) {
  return c ? shielded([&] { return handle(references(c)->ReferencedItem(position)); }) : nullptr;
}
REPO_C_API void RemoveRefTo(CReferenceColl* c, const char* reference) {
  if (c) shielded([&] { references(c)->RemoveRefTo(reference); });
}
REPO_C_API int32_t ReferenceIndex(const CReferenceColl* c, const char* reference) {
  // Three kinds of answer: a position from 1 when found, -1 when the reference is absent or null,
  // and 0 when the collection is null or the search threw.
  return c ? shielded([&] { return references(c)->ReferenceIndex(reference); }) : 0;
}

// ---- export -----------------------------------------------------------------------------------

REPO_C_API CHeader* createExportHeader(void) {
  // The caller owns the record and frees it with destroyExportHeader, also after an export has
  // used it.
  return shielded([] { return handle(std::make_unique<XmiHeaderRecord>().release()); });
}
REPO_C_API void destroyExportHeader(CHeader* h) {
  // The header of an import is a field inside its reader, not an allocation of its own, so
  // deleting it would corrupt the heap. Such a record is left alone and goes with the reader.
  shielded([&] { if (h != nullptr && !header(h)->heldByReader()) delete header(h); });
}
REPO_C_API void setExportHeader(CHeader* h, const char* key, const char* value) {
  if (h) shielded([&] { header(h)->set(key, value); });
}
REPO_C_API const char* getExportHeader(const CHeader* h, const char* key) {
  return h ? shielded([&] { return header(h)->get(key); }) : nullptr;
}

REPO_C_API CStream* initializeExportEx(const char* fileName, const char* dtdName, CHeader* h, int32_t flags) {
  return shielded([&]() -> CStream* {
    // Held by a unique_ptr until the start is written, so a failed open or an exception in the
    // writers frees the stream and the caller gets null.
    auto out = std::make_unique<XmiOutput>();
    if (!out->open(fileName)) return nullptr;
    writeProlog(*out, dtdName, flags);
    // Opens the XMI element that finalizeExport closes; the sections belong between the two calls.
    writeXmiStart(*out, header(h));
    return handle(out.release());
  });
}

REPO_C_API CStream* initializeExport(const char* fileName, const char* dtdName, const char* exporter,
                                     const char* metamodel, const char* metamodelVersion,
                                     const char* exporterVersion, int32_t flags) {
  return shielded([&]() -> CStream* {
    // A record on the stack is enough: it is read while the document's start is written, and the
    // stream has no field that would keep it.
    XmiHeaderRecord temporary;
    // The version is fixed in this form. A caller who needs another one fills a header and calls
    // initializeExportEx.
    temporary.set("xmi.version", "1.0");
    temporary.set("exporter", exporter);
    temporary.set("exporterversion", exporterVersion);
    temporary.set("metamodel", metamodel);
    temporary.set("metamodelversion", metamodelVersion);
    return initializeExportEx(fileName, dtdName, handle(&temporary), flags);
  });
}

extern "C++" {
namespace {
// Writes through the stream; output that an exception cut short marks the stream failed, so
// that finalizeExport never reports the damaged file as written.
template <typename Write>
void writeTo(CStream* s, Write write) {
  // A template cannot have C linkage, which is why these helpers stand in a C++ block inside the C
  // one.
  if (s == nullptr) return;
  XmiOutput& out = *stream(s);
  // The lambda answers true only after write has returned. An exception makes shielded answer
  // false, and the mark set below stays until close() reports it.
  if (!shielded([&] {
        write(out);
        return true;
      })) {
    out.fail();
  }
}

void writeLine(CStream* s, const char* line) {
  writeTo(s, [&](XmiOutput& out) {
    out << line;
    out.endLine();
  });
}

void writeObject(CStream* s, CObject* h, int32_t style) {
  // A null object writes nothing and does not mark the stream as failed.
  if (h == nullptr) return;
  // A style above 0 selects the short element names and allows attribute lists; 0 or below selects
  // the long names.
  writeTo(s, [&](XmiOutput& out) { object(h)->externalize(out, 0, style, nullptr); });
}
}  // namespace
}  // extern "C++"

// The stream keeps no record of open sections. The caller must pair this with finalizeContent and
// export the objects in between.
REPO_C_API void initializeContent(CStream* s) { writeLine(s, "<XMI.content>"); }
REPO_C_API void exportObject(CStream* s, CObject* h, int32_t style) { writeObject(s, h, style); }
REPO_C_API void finalizeContent(CStream* s) { writeLine(s, "</XMI.content>"); }
REPO_C_API void initializeExtension(CStream* s, const char* extender) {
  writeTo(s, [&](XmiOutput& out) {
    out << "<XMI.extensions";
    // A null extender leaves the attribute out, while an empty one writes it with an empty value.
    if (extender != nullptr) {
      out << " xmi.extender = '";
      // The delimiter is passed along so that an apostrophe in the name cannot end the attribute
      // early.
      out.escaped(extender, '\'');
      out << '\'';
    }
    out << '>';
    out.endLine();
  });
}
// Writes exactly as exportObject does; only the surrounding calls decide which section the object
// lands in.
REPO_C_API void exportExtension(CStream* s, CObject* h, int32_t style) { writeObject(s, h, style); }
REPO_C_API void finalizeExtension(CStream* s) { writeLine(s, "</XMI.extensions>"); }
REPO_C_API int32_t finalizeExport(CStream* s) {
  if (s == nullptr) return 0;
  // Ownership is taken back before anything is written, so the handle is dead after this call
  // whatever it answers.
  std::unique_ptr<XmiOutput> out(stream(s));
  const bool written = shielded([&] {
    *out << "</XMI>";
    out->endLine();
    // close() also reports failures of earlier writes, so this one result covers the whole export.
    return out->close();
  });
  // -1 is true as Visual Basic writes it; importParseOK answers in the same way.
  return written ? -1 : 0;
}

// ---- import -----------------------------------------------------------------------------------

REPO_C_API CReader* initializeImport(const char* fileName, const char* extender, int16_t validate) {
  // An extender of 63 bytes is accepted and one of 64 is refused. This comes first, so a refused
  // call leaves the filter unchanged.
  if (fileName == nullptr || (extender != nullptr && std::strlen(extender) > 63)) return nullptr;
  return shielded([&] {
    // The filter is process-wide and outlives the reader. A null extender does not reset it, so
    // the one set by an earlier import stays in force.
    if (extender != nullptr) setExtenderFilter(extender);
    auto parsed = std::make_unique<XmiImportReader>(validate != 0);
    // The result is not tested, because a failed reader is returned too: it carries the error
    // description. A handle that is not null therefore does not mean success; ask importParseOK,
    // and call finalizeImport in both cases.
    parsed->parse(fileName);
    return reinterpret_cast<CReader*>(parsed.release());
  });
}

REPO_C_API int32_t importParseOK(const CReader* r) {
  return shielded([&] { return r && !reader(r)->failed() ? -1 : 0; });
}

REPO_C_API void getImportErrorInfo(const CReader* r, char* systemId, int32_t* systemIdLength, char* message,
                                   int32_t* messageLength, int32_t* severity, int32_t* line, int32_t* column) {
  shielded([&] {
    const bool failed = r != nullptr && reader(r)->failed();
    // Without a failure the texts come back empty and the numbers 0, so the outputs are defined
    // for a good parse and for a null reader as well.
    const ImportErrorRecord* error = failed ? &reader(r)->error() : nullptr;
    // The length goes in as capacity and comes out as characters copied: with 8, the text "bad
    // token" yields "bad tok" and 7. A null text in the record gives 0 and leaves the buffer
    // unwritten, so look at the length first.
    copyTerminated(error ? error->systemId.get() : "", systemId, systemIdLength);
    copyTerminated(error ? error->message.get() : "", message, messageLength);
    if (severity) *severity = error ? error->severity : 0;
    if (line) *line = error ? error->line : 0;
    if (column) *column = error ? error->column : 0;
  });
}

REPO_C_API CHeader* getImportHeader(CReader* r) {
  // The record lives inside the reader and is valid until finalizeImport.
  return shielded([&] { return r ? handle(&reader(r)->header()) : nullptr; });
}
REPO_C_API const char* getImportHeaderItem(const CHeader* h, const char* key) {
  return h ? shielded([&] { return header(h)->get(key); }) : nullptr;
}
REPO_C_API void getExporter(const CReader* r, char* buffer, int32_t* length) {
  shielded([&] {
    const char* exporter = r && !reader(r)->failed() ? reader(r)->header().get("exporter") : nullptr;
    // An empty string stands in for a missing exporter, because copyTerminated would not terminate
    // the buffer for a null text.
    copyTerminated(exporter ? exporter : "", buffer, length);
  });
}

REPO_C_API int32_t countImportableContents(const CReader* r) {
  return shielded([&] { return r ? reader(r)->countContentItems() : 0; });
}

REPO_C_API CObject* importContentItem(CReader* r, int32_t index, CRefTable* t) {
  if (r == nullptr) return nullptr;
  return shielded([&]() -> CObject* {
    const HeldElement element = reader(r)->contentItem(index);
    if (!element) return nullptr;
    // The element's tag name chooses the class, and a tag the factory does not know gives null.
    // The transcoded name is a temporary that lives until the call has returned.
    std::unique_ptr<RootObject> read(createObject(transcodeDOMString(element.element->getTagName()).c_str()));
    if (!read) return nullptr;
    if (RefTablePtr* target = table(t)) {
      // The table is set before reading, so that members added to the object's collections
      // meanwhile find it through their holder and are indexed at once.
      read->setRefTable(target);
      // The table takes the file's base name: a document read from "/models/shop.xml" names it
      // "shop". Each imported item sets it again.
      target->setName(documentBaseName(reader(r)->fileName()).c_str());
    }
    read->internalize(element.element, reader(r)->fileName());
    // The object's own id is known only after reading, and no collection has indexed it, so it is
    // entered here. Without an id it stays out of the index.
    if (RefTablePtr* target = table(t); target != nullptr && read->getXid() && *read->getXid()) {
      target->index().insertOnce(read.get(), read->getXid(), read->getUuid());
    }
    // The caller owns the object until Add_Object puts it into a collection.
    return handle(read.release());
  });
}

REPO_C_API int32_t countImportableExtensions(const CReader* r) {
  return shielded([&] { return r ? reader(r)->countExtensionItems() : 0; });
}

REPO_C_API CObject* importExtensionItem(CReader* r, int32_t index) {
  if (r == nullptr) return nullptr;
  return shielded([&]() -> CObject* {
    const HeldElement element = reader(r)->extensionItem(index);
    if (!element) return nullptr;
    std::unique_ptr<RootObject> read(createObject(transcodeDOMString(element.element->getTagName()).c_str()));
    // No table is involved here. Adding the object later to a collection whose holder has one
    // supplies it and, if the object has an id, indexes it.
    if (read) read->internalize(element.element, reader(r)->fileName());
    return handle(read.release());
  });
}

// The header from getImportHeader ends with the reader, while imported objects belong to the
// caller and are not deleted here. A null reader is harmless, as delete ignores it.
REPO_C_API void finalizeImport(CReader* r) { shielded([&] { delete reader(r); }); }

}  // extern "C"
