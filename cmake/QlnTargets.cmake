# Helpers that keep each library's CMakeLists short: sources are found by
# globbing the library's folders, so adding a file needs no build edit.

# qln_glob_sources(<out-var> <dir>...) collects *.cpp/*.h below the given
# folders, leaving out tests/ and bench/.
function(qln_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${dir}/*.cpp" "${dir}/*.c" "${dir}/*.h")
    list(APPEND files ${found})
  endforeach()
  list(FILTER files EXCLUDE REGEX "/(tests|bench)/")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# qln_add_tests(<name> <dir> <libs>...) builds one GoogleTest executable from
# every *.cpp below <dir> and registers its tests with CTest.
function(qln_add_tests name dir)
  if(NOT QLN_BUILD_TESTS)
    return()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} qln_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      QLN_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8")
endfunction()

# qln_add_benchmark(<name> <source> <libs>...)
function(qln_add_benchmark name)
  if(NOT QLN_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
