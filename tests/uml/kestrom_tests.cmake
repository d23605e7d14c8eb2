# One test program per *_test.cpp file of the calling folder, each linked with Kestrom and with
# the UML tests' model helpers and documents (this folder's support/, flat_names/ and data/).
function(kestrom_add_tests)
  set(helpers ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    xmi_add_test(kestrom_${name} SOURCES ${source} ${helpers}/support/test_support.cpp
      ${helpers}/support/model_builder.cpp LIBS Kestrom XercesC::XercesC xmi_common)
    target_include_directories(kestrom_${name} PRIVATE ${helpers})
    target_compile_definitions(kestrom_${name} PRIVATE
      KESTROM_LIBRARY_PATH="$<TARGET_FILE:Kestrom>"
      KESTROM_FLAT_NAMES_DIR="${helpers}/flat_names"
      KESTROM_TEST_DATA_DIR="${helpers}/data")
  endforeach()
endfunction()
