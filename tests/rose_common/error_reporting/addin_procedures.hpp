// The error-reporting procedures of a test library that stands for one add-in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using Argument = std::optional<std::u16string>;

// Lets a test drive either add-in through the same four calls, with InitErrorHandling opening a
// run and EndErrorHandling closing it.
struct AddinProcedures {
  void (*InitErrorHandling)(std::u16string_view path, bool unicode);
  void (*ReportError)(std::int16_t message, std::int16_t title, const Argument& first,
                      const Argument& second, const Argument& third);
  void (*LogMessage)(std::int16_t message, const Argument& first,
                     const Argument& second, const Argument& third);
  void (*EndErrorHandling)();
};

// Two distinct unmangled names, visible outside their libraries, let one process use both add-ins
// side by side.
extern "C" __attribute__((visibility("default"))) const AddinProcedures* export_addin_procedures();
extern "C" __attribute__((visibility("default"))) const AddinProcedures* import_addin_procedures();
