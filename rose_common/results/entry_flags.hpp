// The flag bits the add-ins' entries take (ExportXML's and ImportXML's flags), for the add-ins and
// their host.
#pragma once

#include <cstdint>

namespace rose_common::results {

// ExportXML: the XMI file's encoding, chosen over the platform's.
inline constexpr std::int32_t kForceUnicode = 1;
inline constexpr std::int32_t kForceMbcs = 2;

// ImportXML: the document is parsed without validation against its DTD.
inline constexpr std::int32_t kNoValidation = 1;

}  // namespace rose_common::results
