# Runs krfinfo on the text sample and on the binary twin it writes, and
# checks the main lines of what it prints; then on a file that is not a
# native file, on a directory, on files whose state cannot be loaded and on
# a compressed-section bomb, which must fail with a message; last the usage
# error and a binary twin that cannot be written, with their messages and
# exit codes.
file(MAKE_DIRECTORY ${WORK})

function(run_krfinfo out_var)
  execute_process(COMMAND ${KRFINFO} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "krfinfo ${ARGN} failed (${rc}):\n${out}\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

function(expect_lines text)
  foreach(line IN LISTS ARGN)
    if(NOT text MATCHES "${line}")
      message(FATAL_ERROR "Missing line matching '${line}' in:\n${text}")
    endif()
  endforeach()
endfunction()

set(main_lines
    "Model 0 "
    "Part 1 "
    "Part 2 "
    "States: 3\n"
    "State 2 \"Loaded\" reference 0.5\n"
    "Scalar 5 \"Pressure\"\n"
    "Vector 6 \"Velocity\"\n"
    "Displacement 7 \"Displacement\"\n"
    "Set 4 \"Top\"\n"
    "State 1 \"Initial\"\n    geometry 1: 2 parts, 8 nodes, 3 elements\n"
    "scalar +5 \"Pressure\": min 1000 max 1000.62\n"
    "scalar +5 \"Pressure\": min 3000 max 3000.62\n"
    "vector +6 \"Velocity\": min 0.674125 max 61.7321\n"
    "vector +6 \"Velocity\": min 2.02237 max 185.196\n"
    "displacement +7 \"Displacement\": min 0.674125 max 61.7321\n"
    "open\\+metadata +[0-9.]+ ms +[0-9.]+ MB +[0-9.]+ MB/s"
    "state 3 +[0-9.]+ ms")

run_krfinfo(text ${SAMPLE})
expect_lines("${text}" "Description: KRF ASCII file\n" ${main_lines})

run_krfinfo(written --write-binary ${SAMPLE} ${WORK}/plate-binary.krf)
run_krfinfo(binary ${WORK}/plate-binary.krf)
expect_lines("${binary}" "Description: KRF Binary file\n" ${main_lines})

file(WRITE ${WORK}/not-krf.krf "this is not a result file\n")
execute_process(COMMAND ${KRFINFO} ${WORK}/not-krf.krf RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "krfinfo: .*not-krf.krf: cannot open: ")
  message(FATAL_ERROR "A file that is not a KRF file gave ${rc}:\n${out}\n${err}")
endif()

# The sample without the scalar values of state 2: the state cannot be
# loaded, and krfinfo says which one and why.
file(READ ${SAMPLE} sample)
string(FIND "${sample}" "*RESULTS 12\n" cut_from)
string(FIND "${sample}" "*RESULTS 22\n" cut_to)
string(SUBSTRING "${sample}" 0 ${cut_from} head)
string(SUBSTRING "${sample}" ${cut_to} -1 tail)
file(WRITE ${WORK}/missing-values.krf "${head}${tail}")
execute_process(COMMAND ${KRFINFO} ${WORK}/missing-values.krf RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "missing-values.krf: cannot load state 2: data missing \\(code 9\\)")
  message(FATAL_ERROR "A state whose values are missing gave ${rc}:\n${out}\n${err}")
endif()

# Mended fault: a directory was "not a KRF file (code 8)".
execute_process(COMMAND ${KRFINFO} ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "krfinfo: [^\n]*: cannot open: Error opening file, '[^\n]*' is a directory\n")
  message(FATAL_ERROR "A directory gave ${rc}:\n${out}\n${err}")
endif()

# Mended fault: a state without geometry failed with "failed (code 0)".
string(REPLACE "*TOVREXGEOMETRY 1\n%STEP 1\n" "*TOVREXGEOMETRY 1\n%STEP 2\n" no_geometry "${sample}")
file(WRITE ${WORK}/no-geometry.krf "${no_geometry}")
execute_process(COMMAND ${KRFINFO} ${WORK}/no-geometry.krf RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "no-geometry.krf: cannot load state 1: No geometry found or specified\\.")
  message(FATAL_ERROR "A state without geometry gave ${rc}:\n${out}\n${err}")
endif()

# Mended fault: a node section whose size word (2^31 - 1) no stream of its
# length can unpack to was unpacked as far as the stream went (1.35 GB).
execute_process(COMMAND ${KRFINFO} ${BOMB} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "Compressed data section declares more bytes than its stream can hold")
  message(FATAL_ERROR "A compressed-section bomb gave ${rc}:\n${out}\n${err}")
endif()

# No file named: the usage, exit code 2.
execute_process(COMMAND ${KRFINFO} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err STREQUAL "usage: krfinfo FILE\n       krfinfo --write-binary IN OUT\n")
  message(FATAL_ERROR "krfinfo without a file gave ${rc}:\n${out}\n${err}")
endif()

# A binary twin into a folder that does not exist: nothing is written, and
# krfinfo names the output and fails with exit code 1.
execute_process(COMMAND ${KRFINFO} --write-binary ${SAMPLE} ${WORK}/no-such-folder/twin.krf
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "krfinfo: [^\n]*/no-such-folder/twin.krf: cannot be written\n"
   OR out MATCHES "Wrote")
  message(FATAL_ERROR "A binary twin into a missing folder gave ${rc}:\n${out}\n${err}")
endif()
