// Errors of the automation layer: AutomationError carries an HRESULT and a description (what a
// failed IDispatch call reports), RuntimeError a Visual Basic run-time error number. Describe
// gives the fixed English text of a result code.
#pragma once

#include <platform/com/ole.h>

#include <exception>
#include <string>

namespace platform::com {

// The fixed English description of a result code; unknown codes are described by their value.
PLATFORM_COM_API std::u16string Describe(HRESULT hr);

class PLATFORM_COM_API AutomationError : public std::exception {
 public:
  AutomationError(HRESULT hr, std::u16string description);
  explicit AutomationError(HRESULT hr);  // described by Describe(hr)
  ~AutomationError() override;

  HRESULT hresult() const noexcept { return hr_; }
  const std::u16string& description() const noexcept { return description_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  HRESULT hr_;
  std::u16string description_;
  std::string what_;
};

// The run-time error numbers the system raises, each named after its fixed description.
enum RuntimeErrorNumber : std::int32_t {
  kInvalidProcedureCall = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kTypeMismatch = 13,
  kBadFileName = 52,
  kFileNotFound = 53,
  kPermissionDenied = 70,
  kPathFileAccess = 75,
  kPathNotFound = 76,
  kObjectNotSet = 91,
  kResourceNotFound = 326,
  kCannotCreateObject = 429,
  kKeyInUse = 457,
};

// A run-time error with its number n (one of RuntimeErrorNumber); its HRESULT is 0x800A0000 + n.
class PLATFORM_COM_API RuntimeError : public AutomationError {
 public:
  explicit RuntimeError(std::int32_t number);  // with the fixed description of the number
  RuntimeError(std::int32_t number, std::u16string description);

  std::int32_t number() const noexcept { return number_; }

  static constexpr HRESULT HresultOf(std::int32_t number) {
    return MakeHresult(0x800A0000u + static_cast<std::uint32_t>(number));
  }

 private:
  std::int32_t number_;
};

}  // namespace platform::com
