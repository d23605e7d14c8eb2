// The parser library's own leaks are not reported.
#include <xmi/parser_leaks.hpp>
