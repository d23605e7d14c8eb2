# add_com_server(NAME [TEST] SOURCES...) — an in-process COM server: a deliverable linked with
# platform_com that exports exactly its four entry points. TEST: a server for the tests only,
# not installed. Every server is registered by the CTest fixture register_servers into
# ${XMI_COM_REGISTRY_FILE}; a test that creates servers through the registry asks for the
# fixture and that file (xmi_add_test(... COM_SERVERS)).
# The build tree's registry, where xmi-rose of the build tree looks first.
set(XMI_COM_REGISTRY_FILE ${XMI_BUILD_DATA_DIR}/registry.reg CACHE INTERNAL "The registry the tests use")
set(XMI_COM_SERVER_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/com_server.map CACHE INTERNAL "Exports of a COM server")

function(add_com_server name)
  cmake_parse_arguments(SERVER "TEST" "" "" ${ARGN})
  if(SERVER_TEST)
    add_deliverable(${name} NO_INSTALL ${SERVER_UNPARSED_ARGUMENTS})
  else()
    add_deliverable(${name} ${SERVER_UNPARSED_ARGUMENTS})
  endif()
  target_link_libraries(${name} PRIVATE platform_com)
  target_link_options(${name} PRIVATE -Wl,--version-script=${XMI_COM_SERVER_EXPORTS})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${XMI_COM_SERVER_EXPORTS})
  set_property(GLOBAL APPEND PROPERTY XMI_COM_SERVERS ${name})
  # Every link registers the server into the build tree's registry, which the host reads.
  add_dependencies(${name} xmi-regsvr)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env XMI_COM_REGISTRY=${XMI_COM_REGISTRY_FILE} $<TARGET_FILE:xmi-regsvr>
            $<TARGET_FILE:${name}> > /dev/null
    VERBATIM)
endfunction()

# Defined once every directory has added its servers.
function(xmi_define_register_servers)
  if(NOT XMI_BUILD_TESTS)
    return()
  endif()
  get_property(servers GLOBAL PROPERTY XMI_COM_SERVERS)
  set(files "")
  foreach(server ${servers})
    list(APPEND files $<TARGET_FILE:${server}>)
  endforeach()
  add_test(NAME register_servers COMMAND xmi-regsvr ${files})
  set_tests_properties(register_servers PROPERTIES
    FIXTURES_SETUP register_servers
    ENVIRONMENT "XMI_COM_REGISTRY=${XMI_COM_REGISTRY_FILE}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL xmi_define_register_servers)
