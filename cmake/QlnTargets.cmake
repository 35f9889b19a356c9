# Helpers that keep each library's CMakeLists short: sources are found by
# globbing the library's folders, so adding a file needs no build edit.

# qln_glob_sources(<out-var> <dir>...) collects *.cpp/*.h below the given
# folders, leaving out tests/, bench/ and fuzz/.
function(qln_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${dir}/*.cpp" "${dir}/*.c" "${dir}/*.h")
    list(APPEND files ${found})
  endforeach()
  list(FILTER files EXCLUDE REGEX "/(tests|bench|fuzz)/")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# qln_add_tests(<name> <dir> <libs>...) builds one GoogleTest executable from
# every *.cpp below <dir> and registers it with CTest: as one entry per
# executable by default (a sanitizer process per test case costs more than the
# tests), or one entry per test case with QLN_TEST_PER_CASE, which suits
# running a single case from an IDE.
#
# Options after the libraries: EXCLUDE <subfolder>... leaves sources below
# those subfolders of <dir> out (they build test executables of their own);
# PROCESS_PER_CASE registers every test case as a CTest entry of its own, for
# cases that change process-wide state which must start fresh; TIMEOUT
# <seconds> sets how long each entry may run, for tests whose fault is a
# hang (a read that blocks for ever), which then fails in seconds.
#
# Test sources compile without optimisation: they are mostly GoogleTest macro
# expansions, which the optimiser spends most of the build time on, and the
# code under test keeps its own flags.
#
# With QLN_CHECK_SOURCES_ALONE (the g++ pass of the test command) a test
# executable's unity batches hold the same sources as in the other builds
# but in the reverse order: each source then follows the neighbours it
# precedes in the clang build, and a source that leans on a helper, a using
# or an include that only a neighbour before it brings fails in one of the
# two. (Compiling each test source alone would prove more, at about twice
# the time of the whole g++ pass.)
function(qln_add_tests name dir)
  if(NOT QLN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "PROCESS_PER_CASE" "TIMEOUT" "EXCLUDE" ${ARGN})
  set(timeout_property)
  if(T_TIMEOUT)
    set(timeout_property TIMEOUT ${T_TIMEOUT})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(sub IN LISTS T_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  if(QLN_CHECK_SOURCES_ALONE)
    list(REVERSE srcs)
  endif()
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES QLN_NO_FUZZ_COVERAGE ON)
  target_link_libraries(${name} PRIVATE ${T_UNPARSED_ARGUMENTS} qln_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      QLN_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata")
  target_compile_options(${name} PRIVATE -O0)
  if(QLN_TEST_PER_CASE OR T_PROCESS_PER_CASE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8" ${timeout_property})
  else()
    # A large executable runs as several GoogleTest shards, so CTest can
    # spread it over the machine's cores.
    list(LENGTH srcs nsrcs)
    math(EXPR shards "(${nsrcs} + 19) / 20")
    if(shards GREATER 1)
      math(EXPR last "${shards} - 1")
      foreach(i RANGE ${last})
        add_test(NAME ${name}-${i} COMMAND ${name})
        set_tests_properties(${name}-${i} PROPERTIES ENVIRONMENT
            "LC_ALL=C.UTF-8;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}" ${timeout_property})
      endforeach()
    else()
      add_test(NAME ${name} COMMAND ${name})
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8" ${timeout_property})
    endif()
  endif()
endfunction()

# qln_add_benchmark(<name> <source> <libs>...); a benchmark that states its
# floors includes QlnBenchFloors.h (testsupport) and has its own main.
function(qln_add_benchmark name)
  if(NOT QLN_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  set_target_properties(${name} PROPERTIES QLN_NO_FUZZ_COVERAGE ON)
  # A sanitizer build compiles the benchmarks to check them, not to measure
  # or to run: unoptimised and uninstrumented (the libraries they link keep
  # their sanitizers) they build in about a third of the time.
  if(QLN_SANITIZE)
    target_compile_options(${name} PRIVATE -O0 -fno-sanitize=all)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# qln_add_tool(<name> SOURCES <src>... LIBS <lib>... [TESTED] [INSTALL])
# builds one of the kit's programs. A build makes it by default where
# something runs it: with QLN_BUILD_TOOLS (on but in the fuzz build), or, for
# a TESTED program, whenever the tests are built. Otherwise it builds only
# when named (cmake --build --preset ci --target <name>). An INSTALL
# program that the build makes is installed into bin/ (qln_install_tool).
function(qln_add_tool name)
  cmake_parse_arguments(T "TESTED;INSTALL" "" "SOURCES;LIBS" ${ARGN})
  if(QLN_BUILD_TOOLS OR (T_TESTED AND QLN_BUILD_TESTS))
    add_executable(${name} ${T_SOURCES})
    if(T_INSTALL)
      qln_install_tool(${name})
    endif()
  else()
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
  endif()
  set_target_properties(${name} PROPERTIES QLN_NO_FUZZ_COVERAGE ON)
  target_link_libraries(${name} PRIVATE ${T_LIBS})
endfunction()

# qln_add_fuzzer(<name> SOURCES <src>... LIBS <lib>... [CORPUS <other>...]
#                [ENVIRONMENT <var>=<value>...])
# builds a libFuzzer harness (clang only: the ci preset) and registers a run of
# QLN_FUZZ_SECONDS over its seed corpus in <source dir>/corpus/<name> and the
# corpora of the other harnesses named (a harness that starts from their
# seeds too): CI replays every finding kept there, then mutates for the rest
# of the time. Any crash, sanitizer report, input slower than the per-input
# limit or memory beyond the limit fails the test. The per-input limit is 30 s
# of the processor time of the thread that runs the input
# (testsupport/QlnFuzzStartup.cpp), which a loaded machine does not use up;
# libFuzzer's own limit, on the wall clock, stays at QLN_FUZZ_WAIT_SECONDS for
# an input that waits without computing. The harnesses run side by side
# under CTest, so the test command takes about that time once.
#
# Every harness also gets <name>-asserts: one pass over the same corpora,
# mutating nothing, with the default assertion action of a host (a report
# and abort) instead of the harness's own, so an assertion that file data
# can reach fails the test even where the code after it stays safe. It also
# fails when the harness leaves files in the temporary folder.
# ENVIRONMENT is set for both runs (sanitizer options, say).
function(qln_add_fuzzer name)
  if(NOT QLN_BUILD_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;CORPUS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/testsupport/QlnFuzzStartup.cpp)
  target_link_libraries(${name} PRIVATE ${F_LIBS} qlnbase)
  # Every input runs through QlnFuzzStartup.cpp's limit on its processor
  # time.
  target_link_options(${name} PRIVATE -fsanitize=fuzzer -Wl,--wrap=LLVMFuzzerTestOneInput)
  # libFuzzer adds the inputs it finds to the first corpus folder: a folder in
  # the build tree, so a test run leaves the checked-in seeds as they are.
  set(found ${CMAKE_CURRENT_BINARY_DIR}/${name}-found)
  file(MAKE_DIRECTORY ${found})
  set(corpora)
  foreach(corpus_name IN ITEMS ${name} ${F_CORPUS})
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${corpus_name})
    if(EXISTS ${corpus})
      list(APPEND corpora ${corpus})
    endif()
  endforeach()
  add_test(NAME ${name}
           COMMAND $<TARGET_FILE:${name}> -max_total_time=${QLN_FUZZ_SECONDS} -timeout=${QLN_FUZZ_WAIT_SECONDS} -rss_limit_mb=2048
                   -max_len=65536 ${found} ${corpora})
  # Room for loading the corpus and a last slow input past the fuzzing time,
  # with every harness running at once on two cores.
  math(EXPR limit "${QLN_FUZZ_SECONDS} + 300")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${limit} LABELS fuzz)
  # -runs=0 replays the corpora once and mutates nothing; the replay also
  # checks that the harness leaves nothing in the temporary folder.
  list(JOIN corpora "|" replay_corpora)
  add_test(NAME ${name}-asserts
           COMMAND ${CMAKE_COMMAND} -DHARNESS=$<TARGET_FILE:${name}> -DTEMP=${CMAKE_CURRENT_BINARY_DIR}/${name}-tmp
                   "-DARGS=-runs=0|-timeout=${QLN_FUZZ_WAIT_SECONDS}|-rss_limit_mb=2048|-max_len=65536|${replay_corpora}" -P ${PROJECT_SOURCE_DIR}/cmake/tests/FuzzReplayLeavesNoFiles.cmake)
  set_tests_properties(${name}-asserts PROPERTIES TIMEOUT 600 LABELS fuzz ENVIRONMENT "KRF_FUZZ_DEFAULT_ASSERT=1")
  if(F_ENVIRONMENT)
    set_property(TEST ${name} ${name}-asserts APPEND PROPERTY ENVIRONMENT ${F_ENVIRONMENT})
  endif()
endfunction()
