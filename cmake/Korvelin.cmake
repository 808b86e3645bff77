# Helpers: one static library per src/ folder, one test binary per library.
# Sources are globbed so adding a file needs no edit here.

function(korvelin_library name)
  cmake_parse_arguments(K "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp"
       "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h")
  add_library(k_${name} STATIC ${srcs})
  target_include_directories(k_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(k_${name} PUBLIC ${K_DEPS})
endfunction()

# Test binary for library NAME from tests/NAME/**.cpp.
function(korvelin_test name)
  cmake_parse_arguments(K "QT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(test_${name} PRIVATE ${K_DEPS} k_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    KORVELIN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}"
    KORVELIN_CORPUS_DIR="${KORVELIN_SHARED_DIR}/corpus"
    KORVELIN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;KORVELIN_LANGUAGE=1033;QT_FONT_DPI=96")
endfunction()
