/* The flat functions of the repository framework: root object, collections, reference tables,
   XMI export and import. The library's C header includes its copy of this file. */

typedef struct REPO_C_TYPE(Object) REPO_C_TYPE(Object);               /* any model object */
typedef struct REPO_C_TYPE(ObjectColl) REPO_C_TYPE(ObjectColl);       /* a composition */
typedef struct REPO_C_TYPE(ReferenceColl) REPO_C_TYPE(ReferenceColl); /* a list of reference strings */
typedef struct REPO_C_TYPE(RefTable) REPO_C_TYPE(RefTable);           /* one document's reference table */
typedef struct REPO_C_TYPE(Header) REPO_C_TYPE(Header);               /* XMI header values */
typedef struct REPO_C_TYPE(Stream) REPO_C_TYPE(Stream);               /* an open export */
typedef struct REPO_C_TYPE(Reader) REPO_C_TYPE(Reader);               /* a parsed import */

/* Root object */
REPO_C_API void setXid(REPO_C_TYPE(Object) * object, const char* id);
REPO_C_API const char* getXid(const REPO_C_TYPE(Object) * object);
REPO_C_API const char* getClassType(const REPO_C_TYPE(Object) * object);
REPO_C_API void setExtensionID(REPO_C_TYPE(Object) * object, const char* id);
REPO_C_API const char* getExtensionID(const REPO_C_TYPE(Object) * object);
REPO_C_API void REPO_SET_QUALIFIED_NAME(REPO_C_TYPE(Object) * object, const char* name);
REPO_C_API const char* REPO_GET_QUALIFIED_NAME(const REPO_C_TYPE(Object) * object);
REPO_C_API void setUuid(REPO_C_TYPE(Object) * object, const char* uuid);
REPO_C_API const char* getUuid(const REPO_C_TYPE(Object) * object);
REPO_C_API void setToolIndex(REPO_C_TYPE(Object) * object, int32_t index);
REPO_C_API int32_t getToolIndex(const REPO_C_TYPE(Object) * object);
#if REPO_TOOL_DATA
/* The tool object is a COM interface pointer: the object adds a reference to the new one and
   releases the old one. getToolObject answers a counted reference: the caller releases it. */
REPO_C_API void setToolObject(REPO_C_TYPE(Object) * object, void* unknown);
REPO_C_API void* getToolObject(const REPO_C_TYPE(Object) * object);
/* The tool pointer is a C++ object derived from ToolBase and made with new: the object owns it
   and deletes it when it is replaced or the object dies. C code never passes memory of its own
   here (it would be deleted as a C++ object); null clears it. getToolPointer lends it. */
REPO_C_API void setToolPointer(REPO_C_TYPE(Object) * object, void* toolBase);
REPO_C_API void* getToolPointer(const REPO_C_TYPE(Object) * object);
#endif
REPO_C_API int8_t isA(const REPO_C_TYPE(Object) * object, const char* className);
REPO_C_API void setRefTable(REPO_C_TYPE(Object) * object, REPO_C_TYPE(RefTable) * table);
REPO_C_API int32_t VBgetXid(const REPO_C_TYPE(Object) * object, char* buffer, int32_t size);
REPO_C_API int32_t VBgetClassType(const REPO_C_TYPE(Object) * object, char* buffer, int32_t size);
REPO_C_API int32_t VBgetExtensionID(const REPO_C_TYPE(Object) * object, char* buffer, int32_t size);
REPO_C_API int32_t REPO_VB_GET_QUALIFIED_NAME(const REPO_C_TYPE(Object) * object, char* buffer, int32_t size);
REPO_C_API int32_t VBgetUuid(const REPO_C_TYPE(Object) * object, char* buffer, int32_t size);

/* Reference tables */
REPO_C_API REPO_C_TYPE(RefTable) * CreateRefTable(const char* documentName, const char* folder);
REPO_C_API REPO_C_TYPE(RefTable) * PopRefTable(void);
REPO_C_API void OverrideRefTableName(REPO_C_TYPE(RefTable) * table, const char* id, const char* documentName);
REPO_C_API REPO_C_TYPE(Object) * findById(const char* id);
REPO_C_API REPO_C_TYPE(Object) * findByUUID(const char* uuid);

/* Object collections (compositions) */
REPO_C_API int16_t Add_Object(REPO_C_TYPE(ObjectColl) * collection, REPO_C_TYPE(Object) * object);
REPO_C_API int32_t Count_Object(const REPO_C_TYPE(ObjectColl) * collection);
REPO_C_API REPO_C_TYPE(Object) * Item_Object_inx(REPO_C_TYPE(ObjectColl) * collection, int32_t position);
REPO_C_API REPO_C_TYPE(Object) * ItemTransparent_Object_inx(const REPO_C_TYPE(ObjectColl) * collection, int32_t position);
REPO_C_API int16_t IsPresent_Object_inx(const REPO_C_TYPE(ObjectColl) * collection, int32_t position);
REPO_C_API const char* Item_URL_inx(const REPO_C_TYPE(ObjectColl) * collection, int32_t position);
REPO_C_API int32_t VBItem_URL_inx(const REPO_C_TYPE(ObjectColl) * collection, int32_t position, char* buffer, int32_t size);
REPO_C_API REPO_C_TYPE(Object) * Item_Object_pKey(const REPO_C_TYPE(ObjectColl) * collection, const char* id);
REPO_C_API REPO_C_TYPE(Object) * Item_Object_pKey2(const REPO_C_TYPE(ObjectColl) * collection, const char* id);
REPO_C_API void Remove_Object_inx(REPO_C_TYPE(ObjectColl) * collection, int32_t position);
REPO_C_API void Remove_Object_pKey(REPO_C_TYPE(ObjectColl) * collection, const char* id);
REPO_C_API void Delete_Object_inx(REPO_C_TYPE(ObjectColl) * collection, int32_t position);

/* Reference collections */
REPO_C_API void AddRefTo(REPO_C_TYPE(ReferenceColl) * collection, const char* reference);
REPO_C_API int32_t Count_Reference(const REPO_C_TYPE(ReferenceColl) * collection);
REPO_C_API const char* ItemRef(const REPO_C_TYPE(ReferenceColl) * collection, int32_t position);
REPO_C_API int32_t VBItemRef(const REPO_C_TYPE(ReferenceColl) * collection, int32_t position, char* buffer, int32_t size);
REPO_C_API REPO_C_TYPE(Object) * ReferencedItem(const REPO_C_TYPE(ReferenceColl) * collection, int32_t position);
REPO_C_API void RemoveRefTo(REPO_C_TYPE(ReferenceColl) * collection, const char* reference);
REPO_C_API int32_t ReferenceIndex(const REPO_C_TYPE(ReferenceColl) * collection, const char* reference);

/* XMI export */
/* A header made by createExportHeader is the caller's, freed with destroyExportHeader; the
   header of an import (getImportHeader) is lent by its reader, which frees it: destroyExportHeader
   refuses it. */
REPO_C_API REPO_C_TYPE(Header) * createExportHeader(void);
REPO_C_API void destroyExportHeader(REPO_C_TYPE(Header) * header);
REPO_C_API void setExportHeader(REPO_C_TYPE(Header) * header, const char* key, const char* value);
REPO_C_API const char* getExportHeader(const REPO_C_TYPE(Header) * header, const char* key);
REPO_C_API REPO_C_TYPE(Stream) * initializeExportEx(const char* fileName, const char* dtdName,
                                                    REPO_C_TYPE(Header) * header, int32_t flags);
REPO_C_API REPO_C_TYPE(Stream) * initializeExport(const char* fileName, const char* dtdName, const char* exporter,
                                                  const char* metamodel, const char* metamodelVersion,
                                                  const char* exporterVersion, int32_t flags);
REPO_C_API void initializeContent(REPO_C_TYPE(Stream) * stream);
/* export, named exportObject in C++ (where export is a keyword) and in code for both languages. */
REPO_C_API void exportObject(REPO_C_TYPE(Stream) * stream, REPO_C_TYPE(Object) * object, int32_t style) __asm__("export");
#ifndef __cplusplus
REPO_C_API void export(REPO_C_TYPE(Stream) * stream, REPO_C_TYPE(Object) * object, int32_t style);
#endif
REPO_C_API void finalizeContent(REPO_C_TYPE(Stream) * stream);
REPO_C_API void initializeExtension(REPO_C_TYPE(Stream) * stream, const char* extender);
REPO_C_API void exportExtension(REPO_C_TYPE(Stream) * stream, REPO_C_TYPE(Object) * object, int32_t style);
REPO_C_API void finalizeExtension(REPO_C_TYPE(Stream) * stream);
/* -1 when every byte reached the file, 0 when a write failed or the stream was null. */
REPO_C_API int32_t finalizeExport(REPO_C_TYPE(Stream) * stream);

/* XMI import */
REPO_C_API REPO_C_TYPE(Reader) * initializeImport(const char* fileName, const char* extender, int16_t validate);
REPO_C_API int32_t importParseOK(const REPO_C_TYPE(Reader) * reader);
REPO_C_API void getImportErrorInfo(const REPO_C_TYPE(Reader) * reader, char* systemId, int32_t* systemIdLength,
                                   char* message, int32_t* messageLength, int32_t* severity, int32_t* line,
                                   int32_t* column);
/* Lent by the reader until finalizeImport. */
REPO_C_API REPO_C_TYPE(Header) * getImportHeader(REPO_C_TYPE(Reader) * reader);
REPO_C_API const char* getImportHeaderItem(const REPO_C_TYPE(Header) * header, const char* key);
REPO_C_API void getExporter(const REPO_C_TYPE(Reader) * reader, char* buffer, int32_t* length);
REPO_C_API int32_t countImportableContents(const REPO_C_TYPE(Reader) * reader);
REPO_C_API REPO_C_TYPE(Object) * importContentItem(REPO_C_TYPE(Reader) * reader, int32_t index,
                                                   REPO_C_TYPE(RefTable) * table);
REPO_C_API int32_t countImportableExtensions(const REPO_C_TYPE(Reader) * reader);
REPO_C_API REPO_C_TYPE(Object) * importExtensionItem(REPO_C_TYPE(Reader) * reader, int32_t index);
REPO_C_API void finalizeImport(REPO_C_TYPE(Reader) * reader);
