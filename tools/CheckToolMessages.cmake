# What every tool says alike: a table of bad inputs, each run through every
# tool that reads it, comparing the one line on stderr and the exit code:
# the same failure reads the same in every tool, only the step ("cannot
# load state 1", "cannot show state 1") and the formats a tool reads
# differ. Then an output in a folder that does not exist, for every tool.
# (--help and --version: CheckToolHelp.cmake.)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/out ${WORK}/folder ${WORK}/tmp)
set(ENV{TMPDIR} ${WORK}/tmp)
include(${CMAKE_CURRENT_LIST_DIR}/CheckToolOutput.cmake)
tool_programs()

# ---- Bad inputs ----------------------------------------------------------
# An element that names node 9 of a node block of 8, in a file with a
# state and a stress, so that every tool gets as far as loading it.
set(nodes "0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n")
file(WRITE ${WORK}/bad_node_ref.krf
     "*KRF-1.00\n*NODES 1\n${nodes}*ELEMENTS 1\n%NODES #1\n%PART_ID 1\n%HEXAHEDRONS\n1 2 3 4 5 6 7 9\n"
     "*TOVREXGEOMETRY 1\n%STEP 1\n%ELEMENTS\n1\n"
     "*TOVREXSTATEINFO 1\n%STATE_ID 1\n%STEP 1\n%STATE_NAME \"One\"\n%REF_VALUE 0\n%REF_TIME\n"
     "*RESULTS 11\n%NO_ID\n%DIMENSION 1\n%PER_NODE #1\n1\n2\n3\n4\n5\n6\n7\n8\n"
     "*TOVREXSCALAR 5\n%NAME \"Stress\"\n%STEP 1\n11\n")
file(WRITE ${WORK}/empty.krf "")
# A fifo no one writes to: a tool that opened it to probe its format would
# wait for ever.
execute_process(COMMAND mkfifo ${WORK}/fifo.krf RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mkfifo failed (${rc}): ${err}")
endif()
file(WRITE ${WORK}/text.krf "this is not a result file\n")
execute_process(COMMAND ${KRFXINFO} --write-sample ${WORK}/sample.krfx RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "krfxinfo --write-sample failed (${rc}):\n${err}")
endif()

# Runs the tool on the input as it takes one (krfpicture draws state 1 of
# scalar 5, krfxinfo takes a case after a bar, the writers write into
# out/) and compares stderr with the one line "TOOL: SUBJECT: TEXT".
function(expect_line tool input case subject text)
  set(arguments ${input})
  if(tool STREQUAL "krfxinfo" AND case)
    set(arguments "${input}|${case}")
  elseif(tool STREQUAL "krfpicture")
    if(case)
      list(APPEND arguments --case ${case})
    endif()
    list(APPEND arguments --state 1 --scalar 5 ${WORK}/out/picture.png)
  elseif(tool STREQUAL "krfexport" OR tool STREQUAL "krfreport")
    list(APPEND arguments ${WORK}/out)
  endif()
  execute_process(COMMAND ${program_${tool}} ${arguments} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err STREQUAL "${tool}: ${subject}: ${text}\n")
    message(FATAL_ERROR "${tool} ${arguments} gave ${rc}:\n${err}\nexpected 1 and the one line\n"
                        "${tool}: ${subject}: ${text}")
  endif()
endfunction()

# The tools of a case are separated by commas: a list of them would split
# the case.
string(REPLACE ";" "," all_tools "${tools}")
set(krf_tools "krfinfo,krfexport,krfreport")
set(node9 "Element block 1 with Node block 1 has a reference to node 9 which does not exist.")
set(crc "cannot open: Error returned from file access library : CRC error")
# input | case | tools | text
set(cases
    "no-such.krf||${all_tools}|cannot open: file not found"
    "folder||${all_tools}|cannot open: is a directory"
    "empty.krf||${all_tools}|cannot open: empty file"
    "fifo.krf||${all_tools}|cannot open: not a regular file"
    "text.krf||${krf_tools}|cannot open: not a KRF file"
    "text.krf||krfpicture|cannot open: neither a KRF file nor a KRFx archive"
    "text.krf||krfxinfo|cannot open: not a KRFx archive: its name does not end in .krfx"
    "sample.krfx||${krf_tools}|cannot open: a KRFx archive, not a KRF file"
    "bad_node_ref.krf||krfxinfo|cannot open: a KRF file, not a KRFx archive"
    "bad_node_ref.krf||krfinfo,krfreport|cannot load state 1: ${node9}"
    "bad_node_ref.krf||krfexport|cannot show state 1: ${node9}"
    "bad_node_ref.krf||krfpicture|cannot build the display model of state 1: ${node9}"
    "sample.krfx|7|krfxinfo,krfpicture|no case 7 (cases: 1)"
    "${SEEDS}/hostile-main-document-crc.krfx||krfxinfo,krfpicture|${crc}")

foreach(case IN LISTS cases)
  if(NOT case MATCHES "^([^|]+)\\|([^|]*)\\|([^|]+)\\|(.+)$")
    message(FATAL_ERROR "Malformed case: ${case}")
  endif()
  set(input "${CMAKE_MATCH_1}")
  set(case_id "${CMAKE_MATCH_2}")
  string(REPLACE "," ";" case_tools "${CMAKE_MATCH_3}")
  set(text "${CMAKE_MATCH_4}")
  if(NOT IS_ABSOLUTE ${input})
    set(input ${WORK}/${input})
  endif()
  foreach(tool IN LISTS case_tools)
    expect_line(${tool} ${input} "${case_id}" ${input} "${text}")
  endforeach()
endforeach()


# ---- An output folder that does not exist --------------------------------
# Every tool names the folder (mended: krfexport named the archive it could
# not write, krfinfo and krfxinfo gave the system's words for a missing
# file), and before the input is read: the input does not exist either.
set(missing ${WORK}/no-such-folder)
set(in ${WORK}/no-such.krf)
foreach(run "krfinfo|--write-binary;${in};${missing}/twin.krf|${missing}/twin.krf"
            "krfxinfo|--write-sample;${missing}/sample.krfx|${missing}/sample.krfx"
            "krfpicture|${in};--state;1;--scalar;5;${missing}/picture.png|${missing}/picture.png"
            "krfexport|${in};${missing}|${missing}/no-such.krfx"
            "krfreport|${in};${missing}|${missing}/no-such-report.html")
  if(NOT run MATCHES "^([^|]+)\\|([^|]+)\\|(.+)$")
    message(FATAL_ERROR "Malformed run: ${run}")
  endif()
  set(tool ${CMAKE_MATCH_1})
  set(arguments "${CMAKE_MATCH_2}")
  set(subject "${CMAKE_MATCH_3}")
  execute_process(COMMAND ${program_${tool}} ${arguments} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err STREQUAL "${tool}: ${subject}: cannot be written: no folder ${missing}\n")
    message(FATAL_ERROR "${tool} ${arguments} gave ${rc}:\n${err}")
  endif()
endforeach()

# No failed run left anything of its own in the output folder.
file(GLOB left LIST_DIRECTORIES true ${WORK}/out/* ${WORK}/out/.* ${WORK}/tmp/*)
if(left)
  message(FATAL_ERROR "Failed runs left files behind: ${left}")
endif()
