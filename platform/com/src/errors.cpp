/*
 * Turns HRESULTs and run-time error numbers into readable text and builds the exceptions that
 * carry them. Describe searches the HRESULT table first, then hands codes of the 0x800A range to
 * RuntimeText, and finally falls back to the number in hexadecimal, so every code gets some text.
 * The AutomationError and RuntimeError constructors that are given no description fetch theirs
 * from these two functions.
 */
#include <platform/com/bstr.hpp>
#include <platform/com/errors.hpp>

#include <cstdio>
#include <utility>

namespace platform::com {

namespace {
struct Description {
  HRESULT hr;
  const char16_t* text;
};

// Searched from the top, so the first match would win if a code were listed twice. An entry here
// also takes precedence over the 0x800A handling in Describe.
constexpr Description kDescriptions[] = {
    {S_OK, u"The operation completed successfully"},
    {S_FALSE, u"The operation completed with a false result"},
    {E_NOTIMPL, u"Not implemented"},
    {E_NOINTERFACE, u"No such interface supported"},
    {E_POINTER, u"Invalid pointer"},
    {E_FAIL, u"Unspecified error"},
    {E_UNEXPECTED, u"Catastrophic failure"},
    {E_OUTOFMEMORY, u"Out of memory"},
    {E_INVALIDARG, u"The parameter is incorrect"},
    {CLASS_E_NOAGGREGATION, u"Class does not support aggregation"},
    {CLASS_E_CLASSNOTAVAILABLE, u"Class not available from this server"},
    {REGDB_E_CLASSNOTREG, u"Class not registered"},
    {CO_E_CLASSSTRING, u"Invalid class string"},
    {CO_E_DLLNOTFOUND, u"The server module could not be loaded"},
    {CO_E_ERRORINDLL, u"The server module has no class object entry point"},
    {MK_E_UNAVAILABLE, u"Operation unavailable"},
    {RPC_E_DISCONNECTED, u"The object invoked has disconnected from its clients"},
    {SELFREG_E_TYPELIB, u"The type library could not be registered"},
    {SELFREG_E_CLASS, u"The class could not be registered"},
    {DISP_E_MEMBERNOTFOUND, u"Member not found"},
    {DISP_E_PARAMNOTFOUND, u"Parameter not found"},
    {DISP_E_TYPEMISMATCH, u"Type mismatch"},
    {DISP_E_UNKNOWNNAME, u"Unknown name"},
    {DISP_E_NONAMEDARGS, u"No named arguments"},
    {DISP_E_BADVARTYPE, u"Bad variable type"},
    {DISP_E_EXCEPTION, u"Exception occurred"},
    {DISP_E_OVERFLOW, u"Out of present range"},
    {DISP_E_BADPARAMCOUNT, u"Invalid number of parameters"},
};

struct RuntimeDescription {
  std::int32_t number;
  const char16_t* text;
};

// Keyed by the bare error number, not by the HRESULT that wraps it.
constexpr RuntimeDescription kRuntimeDescriptions[] = {
    {kInvalidProcedureCall, u"Invalid procedure call or argument"},
    {kOverflow, u"Overflow"},
    {kSubscriptOutOfRange, u"Subscript out of range"},
    {kTypeMismatch, u"Type mismatch"},
    {kBadFileName, u"Bad file name or number"},
    {kFileNotFound, u"File not found"},
    {kPermissionDenied, u"Permission denied"},
    {kPathFileAccess, u"Path/File access error"},
    {kPathNotFound, u"Path not found"},
    {kObjectNotSet, u"Object variable or With block variable not set"},
    {kResourceNotFound, u"Resource with this identifier not found"},
    {kCannotCreateObject, u"ActiveX component can't create object"},
    {kKeyInUse, u"This key is already associated with an element of this collection"},
};

std::u16string RuntimeText(std::int32_t number) {
  for (const RuntimeDescription& entry : kRuntimeDescriptions) {
    if (entry.number == number) return entry.text;
  }
  // Numbers without an entry share this text, so the caller has to keep the number itself to tell
  // them apart.
  return u"Application-defined or object-defined error";
}
}  // namespace

std::u16string Describe(HRESULT hr) {
  for (const Description& entry : kDescriptions) {
    if (entry.hr == hr) return entry.text;
  }
  const auto code = static_cast<std::uint32_t>(hr);
  // The low 16 bits of such a code are the run-time error number: 0x800A0009 looks up 9.
  if ((code & 0xFFFF0000u) == 0x800A0000u) return RuntimeText(static_cast<std::int32_t>(code & 0xFFFFu));
  char text[32];
  // The longest result is 8 characters of prefix, 8 digits and the NUL, 17 in all, which fits the
  // buffer.
  std::snprintf(text, sizeof text, "Error 0x%08X", code);
  return ToUtf16(text);
}

// The UTF-8 copy is made from the member because the parameter has been moved from by then;
// description_ must therefore be declared before what_.
AutomationError::AutomationError(HRESULT hr, std::u16string description)
    : hr_(hr), description_(std::move(description)), what_(ToUtf8(description_)) {}

AutomationError::AutomationError(HRESULT hr) : AutomationError(hr, Describe(hr)) {}

AutomationError::~AutomationError() = default;

RuntimeError::RuntimeError(std::int32_t number) : RuntimeError(number, RuntimeText(number)) {}

// The base receives the number as an HRESULT, while number_ keeps it as it was given.
RuntimeError::RuntimeError(std::int32_t number, std::u16string description)
    : AutomationError(HresultOf(number), std::move(description)), number_(number) {}

}  // namespace platform::com
