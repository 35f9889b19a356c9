# Compiler cache, fast linker and sanitizers, when the machine has them.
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

if(QLN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
