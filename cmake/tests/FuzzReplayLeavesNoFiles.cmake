# cmake -DHARNESS=<exe> -DTEMP=<folder> -DARGS=<arg|...> -P FuzzReplayLeavesNoFiles.cmake
# runs a fuzz harness with TEMP as its temporary folder and fails when the
# harness fails or leaves anything there: each harness process works in a
# folder of its own inside it and removes it when the fuzzer ends.
file(REMOVE_RECURSE ${TEMP})
file(MAKE_DIRECTORY ${TEMP})
set(ENV{TMPDIR} ${TEMP})
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${HARNESS} ${args} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${HARNESS} failed: ${result}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true ${TEMP}/*)
if(left)
  message(FATAL_ERROR "${HARNESS} left files in its temporary folder: ${left}")
endif()
