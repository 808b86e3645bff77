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
    KORVELIN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;KORVELIN_LANGUAGE=1033;QT_FONT_DPI=96")
endfunction()

# Embeds files into library k_NAME as byte arrays behind
#   std::string_view FUNCTION(std::string_view resourceName);
#   korvelin_embed(NAME FUNCTION Fn FILES RESOURCE=relative/path ...)
function(korvelin_embed name)
  cmake_parse_arguments(K "" "FUNCTION" "FILES" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/${K_FUNCTION}.cpp")
  set(files "")
  set(deps "")
  foreach(entry ${K_FILES})
    string(FIND "${entry}" "=" eq)
    string(SUBSTRING "${entry}" 0 ${eq} resource)
    math(EXPR start "${eq} + 1")
    string(SUBSTRING "${entry}" ${start} -1 path)
    list(APPEND files "${resource}=${CMAKE_SOURCE_DIR}/${path}")
    list(APPEND deps "${CMAKE_SOURCE_DIR}/${path}")
  endforeach()
  string(REPLACE ";" "|" files_arg "${files}")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DFUNCTION=${K_FUNCTION} "-DFILES=${files_arg}"
            -P "${CMAKE_SOURCE_DIR}/cmake/Embed.cmake"
    DEPENDS ${deps} "${CMAKE_SOURCE_DIR}/cmake/Embed.cmake"
    COMMENT "Embedding ${K_FUNCTION}" VERBATIM)
  target_sources(k_${name} PRIVATE "${out}")
endfunction()
