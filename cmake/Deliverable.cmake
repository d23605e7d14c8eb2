# add_deliverable(NAME [NO_INSTALL] SOURCES...) — one shared library of the system: hidden symbols
# but the exported ones, its own symbols bound inside it, versioned like its siblings. NO_INSTALL:
# built the same way for the tests only.
function(add_deliverable name)
  cmake_parse_arguments(DELIVERABLE "NO_INSTALL" "" "" ${ARGN})
  add_library(${name} SHARED ${DELIVERABLE_UNPARSED_ARGUMENTS})
  string(TOUPPER ${name} upper)
  target_compile_definitions(${name} PRIVATE ${upper}_BUILDING=1)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  if(NOT DELIVERABLE_NO_INSTALL)
    install(TARGETS ${name} EXPORT xmi_toolkit LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
endfunction()
