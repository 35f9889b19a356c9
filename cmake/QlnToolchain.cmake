# Compiler cache, fast linker, warnings and sanitizers, when the machine has them.
find_program(QLN_CCACHE ccache)
if(QLN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${QLN_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${QLN_CCACHE}")
endif()

find_program(QLN_LLD ld.lld)
if(QLN_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The same options serve the examples that the install test builds against
# the prefix (QLN_WARNING_FLAGS).
set(QLN_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter)
if(QLN_WERROR)
  list(APPEND QLN_WARNING_FLAGS -Werror)
endif()
add_compile_options(${QLN_WARNING_FLAGS})

# The sanitizers are options of this build, not usage requirements of the
# libraries: a host of a sanitized build must be given QLN_SANITIZE_FLAGS
# itself (the install-host-example test does).
if(QLN_SANITIZE)
  set(QLN_SANITIZE_FLAGS -fsanitize=address,undefined)
  add_compile_options(${QLN_SANITIZE_FLAGS} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(${QLN_SANITIZE_FLAGS})
endif()

# Fuzz harnesses need clang's libFuzzer; the libraries and the harnesses are
# instrumented for coverage, and only the harnesses link the fuzzer's main.
# Tests, benchmarks and tools of the same build leave the instrumentation out
# (target property QLN_NO_FUZZ_COVERAGE): no fuzzer runs them, and it costs
# about a third of their compile time. The libraries stay the same for every
# program: a harness tells them at start-up to take stored checksums as
# matching (testsupport/QlnFuzzStartup.cpp), so the tests of this build still
# see every checksum checked.
if(QLN_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QLN_BUILD_FUZZERS needs clang (the clang preset)")
  endif()
  # The libraries' coverage instrumentation takes its runtime from the
  # sanitizers in every program that is no harness (tests, tools,
  # benchmarks): without them those fail to link.
  if(NOT QLN_SANITIZE)
    message(FATAL_ERROR "QLN_BUILD_FUZZERS needs QLN_SANITIZE (the ci preset)")
  endif()
  add_compile_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:QLN_NO_FUZZ_COVERAGE>>>:-fsanitize=fuzzer-no-link>")
endif()
