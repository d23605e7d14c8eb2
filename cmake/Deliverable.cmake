# add_deliverable(NAME SOURCES...) — one shared library of the system: hidden symbols but the
# exported ones, its own symbols bound inside it, versioned like its siblings.
function(add_deliverable name)
  add_library(${name} SHARED ${ARGN})
  string(TOUPPER ${name} upper)
  target_compile_definitions(${name} PRIVATE ${upper}_BUILDING=1)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  install(TARGETS ${name} EXPORT xmi_toolkit LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()
