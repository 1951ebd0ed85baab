# Helpers shared by the folder CMakeLists.

# mx_library(NAME DEPS ...): library mx_NAME from src/NAME/*.cc (the calling folder).
function(mx_library name)
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  list(APPEND srcs ${A_SOURCES})
  add_library(mx_${name} STATIC ${srcs})
  target_include_directories(mx_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  target_link_libraries(mx_${name} PUBLIC ${A_DEPS})
endfunction()

# mx_test(NAME DEPS ...): test executable test_NAME from the calling folder's *.cc,
# registered with CTest. LABELS "threaded" marks tests that also run under TSan.
function(mx_test name)
  cmake_parse_arguments(A "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(test_${name} PRIVATE MX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             MX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 120)
  # Labels through the directory, so a list of them stays a list (-L threaded finds them).
  set_property(DIRECTORY APPEND PROPERTY LABELS ${name} ${A_LABELS})
endfunction()

# Adds every immediate subfolder of the calling folder that has a CMakeLists.txt.
macro(mx_add_subfolders)
  file(GLOB _mx_children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _mx_children)
  foreach(_mx_child ${_mx_children})
    if(IS_DIRECTORY ${_mx_child} AND EXISTS ${_mx_child}/CMakeLists.txt)
      add_subdirectory(${_mx_child})
    endif()
  endforeach()
endmacro()
