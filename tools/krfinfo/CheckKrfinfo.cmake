# Runs krfinfo on the text sample and on the binary twin it writes, and
# checks the main lines of what it prints; then a table of failures (a file
# that is not a native file, a missing file, a directory, files whose state
# cannot be loaded, each with the reader's own reason, a compressed-section
# bomb, a binary twin that cannot be written, usage errors), each with its
# exit code and its one line; the engine's log lines with --verbose;
# warnings for results cut short and for a text file cut off in a block;
# a state without a reference value. (The failures every tool shares are
# in tools/CheckToolMessages.cmake.)
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../CheckToolOutput.cmake)

function(run_krfinfo out_var)
  execute_process(COMMAND ${KRFINFO} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "krfinfo ${ARGN} failed (${rc}):\n${out}\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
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

# Failures: the exit code and one line on stderr saying why, in words; the
# engine's log lines only with --verbose.
function(expect_failure rc line)
  execute_process(COMMAND ${KRFINFO} ${ARGN} RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got EQUAL rc OR NOT err MATCHES "^${line}\n$" OR out MATCHES "Wrote")
    message(FATAL_ERROR "krfinfo ${ARGN} gave ${got}:\n${out}\n${err}\nexpected ${rc} and the one line ${line}")
  endif()
endfunction()

file(WRITE ${WORK}/not-krf.krf "this is not a result file\n")
# The sample without the scalar values of state 2: the state cannot be
# loaded.
file(READ ${SAMPLE} sample)
string(FIND "${sample}" "*RESULTS 12\n" cut_from)
string(FIND "${sample}" "*RESULTS 22\n" cut_to)
string(SUBSTRING "${sample}" 0 ${cut_from} head)
string(SUBSTRING "${sample}" ${cut_to} -1 tail)
file(WRITE ${WORK}/missing-values.krf "${head}${tail}")
# A state without geometry (mended: it failed with "failed (code 0)").
string(REPLACE "*TOVREXGEOMETRY 1\n%STEP 1\n" "*TOVREXGEOMETRY 1\n%STEP 2\n" no_geometry "${sample}")
file(WRITE ${WORK}/no-geometry.krf "${no_geometry}")

set(p "krfinfo: [^\n]*")
expect_failure(1 "${p}not-krf.krf: cannot open: not a KRF file" ${WORK}/not-krf.krf)
expect_failure(1 "${p}no-such.krf: cannot open: file not found" ${WORK}/no-such.krf)
# Mended: a state that could not be loaded said "data missing", where the
# reader had logged which block was missing.
expect_failure(1 "${p}missing-values.krf: cannot load state 2: Could not find \\*RESULTS block with ID #12\\. Referenced by \\*TOVREXSCALAR block with ID #5"
               ${WORK}/missing-values.krf)
# Mended fault: a directory was "not a KRF file (code 8)".
expect_failure(1 "${p}: cannot open: is a directory" ${WORK})
expect_failure(1 "${p}no-geometry.krf: cannot load state 1: No geometry found or specified\\." ${WORK}/no-geometry.krf)
# Mended fault: a node section whose size word (2^31 - 1) no stream of its
# length can unpack to was unpacked as far as the stream went (1.35 GB). The
# reader's check names itself, after the reader's warning of the file's
# geometry ids.
expect_failure(1 "krfinfo: warning: Non-unique Geometry IDs used\\. +IDs are reassigned\\.\n${p}model-section-bomb.krf: cannot load state 1: Compressed data section declares more bytes than its stream can hold"
               ${BOMB})
# A binary twin into a folder that does not exist: nothing is written, and
# the input is not even read.
expect_failure(1 "${p}/no-such-folder/twin.krf: cannot be written: no folder [^\n]*/no-such-folder"
               --write-binary ${WORK}/no-such.krf ${WORK}/no-such-folder/twin.krf)
# Mended fault: a block that has no binary form (colours) failed the twin
# with exit code 1, but the blocks written before it were put in the twin's
# place all the same. Now the name keeps what it named, a file as much as
# nothing.
file(WRITE ${WORK}/colours.krf "*KRF-1.00\n*NODES 1\n0 0 0\n1 0 0\n*COLORS 2\n%WITH_ID\n1 255 128 0\n")
file(REMOVE ${WORK}/colours-twin.krf)
expect_failure(1 "${p}colours-twin.krf: block 2 cannot be written" --write-binary ${WORK}/colours.krf
               ${WORK}/colours-twin.krf)
if(EXISTS ${WORK}/colours-twin.krf)
  message(FATAL_ERROR "a twin that failed was left as ${WORK}/colours-twin.krf")
endif()
file(WRITE ${WORK}/colours-kept.krf "kept\n")
expect_failure(1 "${p}colours-kept.krf: block 2 cannot be written" --write-binary ${WORK}/colours.krf
               ${WORK}/colours-kept.krf)
file(READ ${WORK}/colours-kept.krf kept)
if(NOT kept STREQUAL "kept\n")
  message(FATAL_ERROR "a twin that failed replaced what its name held: ${kept}")
endif()
set(usage "usage: krfinfo \\[--verbose\\] FILE\n       krfinfo \\[--verbose\\] --write-binary IN OUT")
expect_failure(2 "${usage}")
# Mended: an unknown option, and a missing or an extra file, were answered
# with the usage alone.
expect_failure(2 "krfinfo: unknown option --quiet\n${usage}" --quiet ${SAMPLE})
expect_failure(2 "krfinfo: FILE is missing\n${usage}" --verbose)
expect_failure(2 "krfinfo: unexpected argument ${WORK}/b\\.krf\n${usage}" ${SAMPLE} ${WORK}/b.krf)
expect_failure(2 "krfinfo: OUT is missing\n${usage}" --write-binary ${SAMPLE})
expect_failure(2 "krfinfo: IN and OUT are missing\n${usage}" --write-binary)

# --verbose adds the engine's log lines before the one line.
foreach(case "${WORK}/missing-values.krf|Could not find \\*RESULTS block with ID #12|cannot load state 2: Could not find"
             "${BOMB}|Compressed data section declares more bytes than its stream can hold|cannot load state 1: Compressed")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 logged)
  list(GET parts 2 line)
  execute_process(COMMAND ${KRFINFO} --verbose ${file} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "ERROR: [^\n]*${logged}[^\n]*\n[^\n]*-func: " OR NOT err MATCHES "${line}[^\n]*\n$")
    message(FATAL_ERROR "krfinfo --verbose ${file} gave ${rc}:\n${out}\n${err}")
  endif()
endforeach()

# Results cut short load as they are (the nodes past the displacement
# values stay where they are, the scalar values past the block are
# undefined); krfinfo says so and succeeds. The block sample with its
# directory blocks first, cut after 600 vectors of the last displacement
# block, and with the last state's scalar block cut after 500 values.
file(READ ${BLOCK} block)
string(FIND "${block}" "*RESULTS 11\n" results_from)
string(FIND "${block}" "*TOVREXSCALAR 5\n" directory_from)
string(SUBSTRING "${block}" 0 ${results_from} model)
math(EXPR results_length "${directory_from} - ${results_from}")
string(SUBSTRING "${block}" ${results_from} ${results_length} results)
string(SUBSTRING "${block}" ${directory_from} -1 directory)
string(FIND "${results}" "*RESULTS 13\n" scalar_from)
string(FIND "${results}" "*RESULTS 23\n" last_from)
string(SUBSTRING "${results}" ${last_from} -1 last)
write_block_cut_displacement("${block}" ${WORK}/cut-displacement.krf)
string(SUBSTRING "${results}" 0 ${scalar_from} before_scalar)
math(EXPR scalar_length "${last_from} - ${scalar_from}")
string(SUBSTRING "${results}" ${scalar_from} ${scalar_length} scalar)
first_lines("${scalar}" 504 scalar_cut)
file(WRITE ${WORK}/cut-scalar.krf "${model}${directory}\n${before_scalar}${scalar_cut}\n${last}")

# A text file cut off inside a block loads what is left without a word
# from the reader, the blocks after the cut lost: krfinfo warns and
# succeeds. Cut in a data line of the second state's stress values, and
# in the keyword line of the stress's directory block.
string(FIND "${block}" "*RESULTS 12\n" values_at)
math(EXPR cut_at "${values_at} + 200")
string(SUBSTRING "${block}" 0 ${cut_at} cut_in_values)
string(FIND "${block}" "*TOVREXSCALAR 5\n" keyword_at)
math(EXPR keyword_cut "${keyword_at} + 9")
string(SUBSTRING "${block}" 0 ${keyword_cut} cut_in_keyword)
file(WRITE ${WORK}/cut-in-values.krf "${cut_in_values}")
file(WRITE ${WORK}/cut-in-keyword.krf "${cut_in_keyword}")
set(cut_text "(its last line has no line end): it seems cut short, and whatever followed is missing")
foreach(case
        "cut-displacement|state 3: displacement 7 \"Displacement\" covers 600 of 1155 nodes of part 1 \"Part 1\""
        "cut-scalar|state 3: scalar 5 \"Stress\" covers 500 of 1155 nodes of part 1 \"Part 1\""
        "cut-in-values|${WORK}/cut-in-values.krf: the file ends inside block \"*RESULTS 12\" ${cut_text}"
        # The reader passes the broken keyword's block over, and says so.
        "cut-in-keyword|An unknown block was found in the file. Line: 8950: '*TOVREXSC'\nkrfinfo: warning: ${WORK}/cut-in-keyword.krf: the file ends inside block \"*TOVREXSC\" ${cut_text}")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 warning)
  execute_process(COMMAND ${KRFINFO} ${WORK}/${name}.krf RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "krfinfo: warning: ${warning}\n" OR NOT out MATCHES "State 3 ")
    message(FATAL_ERROR "${name}.krf gave ${rc}:\n${out}\n${err}")
  endif()
endforeach()

# A file without a geometry opens with no state: krfinfo says so in one
# warning and succeeds; the sample, which has states, gets none.
file(WRITE ${WORK}/nodes-only.krf "*KRF-1.00\n*NODES 1\n0 0 0\n1 0 0\n")
execute_process(COMMAND ${KRFINFO} ${WORK}/nodes-only.krf RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "krfinfo: warning: no geometry, so no state to load\n"
   OR NOT out MATCHES "States: 0\n")
  message(FATAL_ERROR "nodes-only.krf gave ${rc}:\n${out}\n${err}")
endif()
execute_process(COMMAND ${KRFINFO} ${SAMPLE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the sample gave ${rc} and warned:\n${err}")
endif()

# A state without a reference value: the reader gives it the largest
# double, which is no value to print (mended: "reference 1.79769e+308").
string(REPLACE "%REF_VALUE 0.5\n" "" no_reference "${sample}")
file(WRITE ${WORK}/no-reference.krf "${no_reference}")
run_krfinfo(text ${WORK}/no-reference.krf)
expect_lines("${text}" "  State 1 \"Initial\" reference 0.25\n  State 2 \"Loaded\" reference undefined\n")

# The same file whole but for its last line end, with lines ended by CR LF:
# whole, so no warning.
string(REPLACE "\n" "\r\n" crlf "${cut_in_values}")
string(FIND "${crlf}" "\r\n" last_end REVERSE)
string(SUBSTRING "${crlf}" 0 ${last_end} crlf)
file(WRITE ${WORK}/crlf.krf "${crlf}\r\n")
execute_process(COMMAND ${KRFINFO} ${WORK}/crlf.krf RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "crlf.krf, ended by its line end, gave ${rc} and warned:\n${err}")
endif()
