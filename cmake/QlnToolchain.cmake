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

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(QLN_WERROR)
  add_compile_options(-Werror)
endif()

# The sanitizers are options of this build, not usage requirements of the
# libraries: a host of a sanitized build must be given QLN_SANITIZE_FLAGS
# itself (the install-host-example test does).
if(QLN_SANITIZE)
  set(QLN_SANITIZE_FLAGS -fsanitize=address,undefined)
  add_compile_options(${QLN_SANITIZE_FLAGS} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(${QLN_SANITIZE_FLAGS})
endif()

# Fuzz harnesses need clang's libFuzzer; every library is instrumented for
# coverage, and only the harnesses link the fuzzer's main. The libraries of
# such a build serve the harnesses only: FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
# lets them skip checks that no mutated input passes (the zip kit's CRC), so
# the fuzzer reaches what lies behind them.
if(QLN_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QLN_BUILD_FUZZERS needs clang (the clang preset)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_compile_definitions(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
endif()
