// The import controller: checks the file name, opens the trace file, starts error reporting,
// loads the document, obtains Rose, runs both passes, has Rose save the model and gives the
// import's result code. No failure leaves it: its own failures give -7.
#pragma once

#include <platform/com/ole.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace palmund {

// model and app are the caller's variables: both set (Rose passed in) or both empty (Rose started,
// or attached when `attach`); a Rose the controller obtained is handed back through them.
std::int16_t DoImport(platform::com::IDispatch** model, platform::com::IDispatch** app, std::u16string_view xmlName,
                      std::int32_t flags, bool attach);

// The files an XMI file name gives: base (through the "." of ".xml" in the last path component,
// none when there is no ".xml") and the folder ("" without a separator).
struct ImportFiles {
  std::u16string base;
  std::u16string folder;
};
bool DeriveFiles(std::u16string_view xmlName, ImportFiles& files);
// The model file's name from the top model's name: "/", "\", ":" and control characters become
// "_"; an empty, "." or ".." name gives the time stamp. A long name is cut (at a whole character)
// so that the name with ".mdl" fits the file system's longest file name.
std::u16string ModelFileName(std::u16string_view modelName);

}  // namespace palmund
