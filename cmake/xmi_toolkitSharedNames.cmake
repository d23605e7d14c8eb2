# The C functions that two of the libraries export under the same unmangled name, one list per
# pair. A program that links both libraries of a pair gets one library's function for its calls
# to the other's, silently (each library's own calls stay inside it): link at most one of them
# into one program, or load the other with dlopen and RTLD_LOCAL. kestrom_symbols_test checks the
# lists against the built libraries.
set(xmi_toolkit_SHARED_C_NAMES_Kestrom_Ferrand
  AddRefTo Add_Object Count_Object Count_Reference CreateRefTable Delete_Object_inx
  IsPresent_Object_inx ItemRef ItemTransparent_Object_inx Item_Object_inx Item_Object_pKey
  Item_Object_pKey2 Item_URL_inx OverrideRefTableName PopRefTable ReferenceIndex ReferencedItem
  RemoveRefTo Remove_Object_inx Remove_Object_pKey VBItemRef VBItem_URL_inx VBgetClassType
  VBgetContainer_ref VBgetExtensionID VBgetLanguage VBgetName VBgetType_ref VBgetUuid VBgetXid
  countImportableContents countImportableExtensions createExportHeader destroyExportHeader
  export exportExtension finalizeContent finalizeExport finalizeExtension finalizeImport
  findById findByUUID getAggregation getClassType getContainer getContainer_ref getContents
  getExportHeader getExporter getExpression getExtensionID getImportErrorInfo getImportHeader
  getImportHeaderItem getLanguage getMultiplicity getMultiplicity_AssociationEnd getName
  getToolIndex getType getType_ref getUuid getValue getVisibility getXid importContentItem
  importExtensionItem importParseOK initializeContent initializeExport initializeExportEx
  initializeExtension initializeImport isA isAbstract isLeaf isNavigable isQuery isRoot
  setAggregation setContainer_ref setExportHeader setExtensionID setIsAbstract setIsLeaf
  setIsNavigable setIsQuery setIsRoot setLanguage setName setRefTable setToolIndex setType_ref
  setUuid setValue setVisibility setXid)
set(xmi_toolkit_SHARED_C_NAMES_Kestrom_Tylbur
  Add_Object Count_Object Item_Object_inx Item_Object_pKey Remove_Object_inx Remove_Object_pKey
  VBgetClassType export getClassType getDiscriminator isA)
set(xmi_toolkit_SHARED_C_NAMES_Ferrand_Tylbur
  Add_Object Count_Object Item_Object_inx Item_Object_pKey Remove_Object_inx Remove_Object_pKey
  VBgetClassType export getClassType isA)
set(xmi_toolkit_SHARED_C_NAMES ${xmi_toolkit_SHARED_C_NAMES_Kestrom_Ferrand} ${xmi_toolkit_SHARED_C_NAMES_Kestrom_Tylbur}
  ${xmi_toolkit_SHARED_C_NAMES_Ferrand_Tylbur})
list(REMOVE_DUPLICATES xmi_toolkit_SHARED_C_NAMES)
