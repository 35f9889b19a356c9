# Every tool answers --help and -h with what it does, its usage and its
# options on stdout and exit code 0 (krfpicture also where the flag stands
# among other arguments), --version with the kit's version, and a usage
# error with its usage on stderr and exit code 2.
include(${CMAKE_CURRENT_LIST_DIR}/CheckToolOutput.cmake)
tool_programs()

# Mended: every tool printed a bare usage line and exited 2, krfpicture
# said "--help needs a value".
foreach(tool IN LISTS tools)
  set(program ${program_${tool}})
  execute_process(COMMAND ${program} --help RESULT_VARIABLE rc OUTPUT_VARIABLE help ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT help MATCHES "^${tool} [a-z]+s [^\n]*\n"
     OR NOT help MATCHES "\n\nusage: ${tool} " OR NOT help MATCHES "\n\noptions:\n"
     OR NOT help MATCHES "\n  -h, --help +show this help and exit\n" OR NOT help MATCHES "\n  --version +show the kit's version"
     OR NOT help MATCHES "Exit code 0 ")
    message(FATAL_ERROR "${tool} --help gave ${rc}:\n${help}\n${err}")
  endif()
  # Runs of arguments separated by "|".
  set(same_as_help "-h")
  if(tool STREQUAL "krfpicture")
    list(APPEND same_as_help "--verbose|--help" "no-such.krf|--help|--state")
  endif()
  foreach(run IN LISTS same_as_help)
    string(REPLACE "|" ";" arguments "${run}")
    execute_process(COMMAND ${program} ${arguments} RESULT_VARIABLE rc OUTPUT_VARIABLE same ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT same STREQUAL help)
      message(FATAL_ERROR "${tool} ${arguments} gave ${rc}, not the help of --help:\n${same}\n${err}")
    endif()
  endforeach()
  execute_process(COMMAND ${program} --version RESULT_VARIABLE rc OUTPUT_VARIABLE version ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT version STREQUAL "${VERSION}\n")
    message(FATAL_ERROR "${tool} --version gave ${rc}:\n${version}\n${err}\nexpected ${VERSION}")
  endif()
  # A usage error still exits 2, with the usage on stderr.
  execute_process(COMMAND ${program} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "^usage: ${tool} ")
    message(FATAL_ERROR "${tool} without arguments gave ${rc}:\n${out}\n${err}")
  endif()
endforeach()
