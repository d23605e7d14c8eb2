# Writes OUT, a C++ source that defines the string_view VARIABLE in NAMESPACE as the bytes of IN.
# Run as: cmake -DIN=... -DOUT=... -DNAMESPACE=... -DVARIABLE=... -P EmbedText.cmake
file(READ "${IN}" text)
set(delimiter "text")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the raw string's closing delimiter")
endif()
file(WRITE "${OUT}" "// Made by EmbedText.cmake from ${IN}.
#include <string_view>

namespace ${NAMESPACE} {
extern const std::string_view ${VARIABLE};
const std::string_view ${VARIABLE} = R\"${delimiter}(${text})${delimiter}\";
}  // namespace ${NAMESPACE}
")
