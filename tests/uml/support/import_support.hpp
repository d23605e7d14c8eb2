// Helpers of the import tests: readers and objects that free themselves, documents made around
// content text, the failure description of a reader, and the text that an export writes.
#pragma once

#include "support/test_support.hpp"

#include <initializer_list>
#include <memory>
#include <string>

namespace kestrom_test {

struct ReaderCloser {
  void operator()(KestromReader* reader) const { finalizeImport(reader); }
};
using Reader = std::unique_ptr<KestromReader, ReaderCloser>;

inline Reader openImport(const std::string& path, const char* extender = nullptr, bool validate = false) {
  return Reader(initializeImport(path.c_str(), extender, validate ? 1 : 0));
}

struct ObjectDestroyer {
  void operator()(KestromObject* object) const { UMLDestroy(object); }
};
using Owned = std::unique_ptr<KestromObject, ObjectDestroyer>;

// A whole XMI document around the given content items.
inline std::string xmiDocument(const std::string& content, const std::string& beforeContent = "") {
  return "<?xml version='1.0' encoding='ISO-8859-1'?>\n<XMI xmi.version='1.1'>" + beforeContent +
         "<XMI.content>" + content + "</XMI.content></XMI>\n";
}

struct ErrorInfo {
  std::string systemId;
  std::string message;
  std::int32_t severity = -1;
  std::int32_t line = -1;
  std::int32_t column = -1;
};

inline ErrorInfo errorInfo(KestromReader* reader) {
  char systemId[512];
  char message[512];
  std::int32_t systemIdLength = sizeof systemId;
  std::int32_t messageLength = sizeof message;
  ErrorInfo info;
  getImportErrorInfo(reader, systemId, &systemIdLength, message, &messageLength, &info.severity, &info.line,
                     &info.column);
  info.systemId.assign(systemId, static_cast<std::size_t>(systemIdLength));
  info.message.assign(message, static_cast<std::size_t>(messageLength));
  return info;
}

// Writes the objects as one document with a fixed header, so that exports compare byte for byte,
// and answers the document's text.
inline std::string exportText(const std::string& path, std::initializer_list<KestromObject*> objects,
                              std::int32_t style) {
  KestromHeader* header = createExportHeader();
  setExportHeader(header, "xmi.version", "1.1");
  setExportHeader(header, "timestamp", "Mon Jan 01 00:00:00 2001");
  setExportHeader(header, "exporter", "kestrom tests");
  KestromStream* out = initializeExportEx(path.c_str(), "UML13.dtd", header, 0);
  destroyExportHeader(header);
  if (out == nullptr) return {};
  initializeContent(out);
  for (KestromObject* object : objects) exportObject(out, object, style);
  finalizeContent(out);
  if (finalizeExport(out) == 0) return {};
  return readFile(path);
}

}  // namespace kestrom_test
