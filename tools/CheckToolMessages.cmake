# What every tool says alike: a table of bad inputs, each run through every
# tool that reads it, comparing the one line on stderr and the exit code:
# the same failure reads the same in every tool, only the step ("cannot
# load state 1", "cannot show state 1") and the formats a tool reads
# differ. Then an output in a folder that does not exist, an output that is
# the input, usage errors and --verbose anywhere, for every tool. (--help
# and --version: CheckToolHelp.cmake.)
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
file(READ ${WORK}/bad_node_ref.krf bad_node_ref_text)
string(REPLACE "1 2 3 4 5 6 7 9" "1 2 3 4 5 6 7 8" bad_node_ref_text "${bad_node_ref_text}")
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
    if(case)
      list(APPEND arguments --case ${case})
    endif()
    list(APPEND arguments ${WORK}/out)
  endif()
  execute_process(COMMAND ${program_${tool}} ${arguments} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err STREQUAL "${tool}: ${subject}: ${text}\n")
    message(FATAL_ERROR "${tool} ${arguments} gave ${rc}:\n${err}\nexpected 1 and the one line\n"
                        "${tool}: ${subject}: ${text}")
  endif()
endfunction()

# The first bytes of a file, as a copy or a download broken off leaves it.
function(cut_file from bytes to)
  execute_process(COMMAND head -c ${bytes} ${from} OUTPUT_FILE ${to} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "head -c ${bytes} ${from} failed (${rc}): ${err}")
  endif()
endfunction()

# The binary twin of bad_node_ref.krf (980 bytes: a 16-byte header, then
# blocks of 124 bytes for the nodes, ..., 136 for the state information
# last), cut at the end of its header, in the first block's head, one byte
# before the first block's end, in the second block's head, inside the
# nodes and one byte before the file's end (mended: each said "Position
# beyond the end of the file" or "Error reading one int from KRF file", the
# engine's words for a read past the end). Cut exactly at the end of the
# first block it is a file of fewer blocks, as a text file cut at a line
# end is (below). One to three bytes past a block's end (or the header's)
# it ends inside the next block's type (mended: the block scan took the
# broken word for the file's end, and the file read as whole).
execute_process(COMMAND ${KRFINFO} --write-binary ${WORK}/bad_node_ref.krf ${WORK}/bnr.krfb RESULT_VARIABLE rc
                OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "krfinfo --write-binary failed (${rc}):\n${err}")
endif()
file(SIZE ${WORK}/bnr.krfb bnr_size)
if(NOT bnr_size EQUAL 980)
  message(FATAL_ERROR "The binary twin of bad_node_ref.krf has ${bnr_size} bytes, not the 980 the cuts expect")
endif()
foreach(bytes 14 15 16 17 19 20 100 139 140 141 143 144 979)
  cut_file(${WORK}/bnr.krfb ${bytes} ${WORK}/bnr-${bytes}.krfb)
endforeach()
# A geometry whose range "1-2" names element block 2, which the file lacks:
# refused as the single id 2 would be, and its binary twin keeps the id
# (mended: a range named only the blocks the file holds, so the file loaded
# as one part, and the twin lost the reference).
string(REPLACE "%ELEMENTS\n1\n" "%ELEMENTS\n1-2\n" range_text "${bad_node_ref_text}")
file(WRITE ${WORK}/range_missing.krf "${range_text}")
execute_process(COMMAND ${KRFINFO} --write-binary ${WORK}/range_missing.krf ${WORK}/range_missing.krfb
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "krfinfo --write-binary range_missing.krf failed (${rc}):\n${err}")
endif()
# The sample archive without its second half: its directory at the end is
# gone.
file(SIZE ${WORK}/sample.krfx sample_size)
math(EXPR half "${sample_size} / 2")
cut_file(${WORK}/sample.krfx ${half} ${WORK}/cut.krfx)

# The tools of a case are separated by commas: a list of them would split
# the case.
string(REPLACE ";" "," all_tools "${tools}")
# krfinfo reads KRF files alone; krfpicture, krfexport and krfreport read
# KRF files and KRFx archives alike (mended: krfexport and krfreport
# refused an archive).
set(krf_readers "krfinfo,krfexport,krfreport,krfpicture")
set(both_readers "krfpicture,krfexport,krfreport")
set(node9 "Element block 1 with Node block 1 has a reference to node 9 which does not exist.")
set(crc "cannot open: Error returned from file access library : CRC error")
set(cut "it seems cut short")
set(missing2 "The geometry refers to an Element block with ID: 2, which does not exist.")
# input | case | tools | text
set(cases
    "no-such.krf||${all_tools}|cannot open: file not found"
    "folder||${all_tools}|cannot open: is a directory"
    "empty.krf||${all_tools}|cannot open: empty file"
    "fifo.krf||${all_tools}|cannot open: not a regular file"
    "text.krf||krfinfo|cannot open: not a KRF file"
    "text.krf||${both_readers}|cannot open: neither a KRF file nor a KRFx archive"
    "text.krf||krfxinfo|cannot open: not a KRFx archive: its name does not end in .krfx"
    "sample.krfx||krfinfo|cannot open: a KRFx archive, not a KRF file"
    "bad_node_ref.krf||krfxinfo|cannot open: a KRF file, not a KRFx archive"
    "bad_node_ref.krf||krfinfo,krfreport|cannot load state 1: ${node9}"
    "bad_node_ref.krf||krfexport|cannot show state 1: ${node9}"
    "bad_node_ref.krf||krfpicture|cannot build the display model of state 1: ${node9}"
    "sample.krfx|7|krfxinfo,${both_readers}|no case 7 (cases: 1)"
    "${SEEDS}/hostile-main-document-crc.krfx||krfxinfo,${both_readers}|${crc}"
    # Mended: krfpicture said "neither a KRF file nor a KRFx archive" of an
    # archive cut short.
    "cut.krfx||krfxinfo,${both_readers}|cannot open: not a KRFx archive: it is a damaged or truncated zip archive (Not a zip archive)"
    "cut.krfx||krfinfo|cannot open: not a KRF file"
    "bnr.krfb||krfinfo,krfreport|cannot load state 1: ${node9}"
    "bnr.krfb||krfpicture|cannot build the display model of state 1: ${node9}"
    "bnr-14.krfb||${krf_readers}|cannot open: the file ends inside its header: ${cut}"
    "bnr-15.krfb||${krf_readers}|cannot open: the file ends inside its header: ${cut}"
    # The header whole and no block: the reader's own words.
    "bnr-16.krfb||${krf_readers}|cannot open: No blocks found in KRF file"
    "bnr-17.krfb||${krf_readers}|cannot open: the file ends inside the first block: ${cut}"
    "bnr-19.krfb||${krf_readers}|cannot open: the file ends inside the first block: ${cut}"
    "bnr-20.krfb||${krf_readers}|cannot open: the file ends inside the first block: ${cut}"
    "bnr-100.krfb||${krf_readers}|cannot open: the file ends inside block \"*NODES 1\" (it holds 84 of its 124 bytes): ${cut}"
    "bnr-139.krfb||${krf_readers}|cannot open: the file ends inside block \"*NODES 1\" (it holds 123 of its 124 bytes): ${cut}"
    "bnr-141.krfb||${krf_readers}|cannot open: the file ends inside the block after \"*NODES 1\": ${cut}"
    "bnr-143.krfb||${krf_readers}|cannot open: the file ends inside the block after \"*NODES 1\": ${cut}"
    "bnr-144.krfb||${krf_readers}|cannot open: the file ends inside the block after \"*NODES 1\": ${cut}"
    "bnr-979.krfb||${krf_readers}|cannot open: the file ends inside block \"*TOVREXSTATEINFO 1\" (it holds 135 of its 136 bytes): ${cut}"
    "bnr-979.krfb||krfxinfo|cannot open: a KRF file, not a KRFx archive"
    "range_missing.krf||krfinfo,krfreport|cannot load state 1: ${missing2}"
    "range_missing.krf||krfexport|cannot show state 1: ${missing2}"
    "range_missing.krfb||krfinfo,krfreport|cannot load state 1: ${missing2}"
    "range_missing.krfb||krfpicture|cannot build the display model of state 1: ${missing2}")

foreach(case IN LISTS cases)
  table_row("${case}" 4)
  set(input "${row_1}")
  set(case_id "${row_2}")
  string(REPLACE "," ";" case_tools "${row_3}")
  set(text "${row_4}")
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
  table_row("${run}" 3)
  set(tool ${row_1})
  set(arguments "${row_2}")
  set(subject "${row_3}")
  execute_process(COMMAND ${program_${tool}} ${arguments} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err STREQUAL "${tool}: ${subject}: cannot be written: no folder ${missing}\n")
    message(FATAL_ERROR "${tool} ${arguments} gave ${rc}:\n${err}")
  endif()
endforeach()

# Cut exactly at the end of a block, the file reads as one of fewer blocks
# (here the nodes alone, so no geometry): not "cut short".
execute_process(COMMAND ${KRFINFO} ${WORK}/bnr-140.krfb RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "krfinfo: warning: no geometry, so no state to load\n")
  message(FATAL_ERROR "krfinfo on a binary file of whole blocks gave ${rc}:\n${err}")
endif()

# ---- Pictures that show less than asked ---------------------------------
# The picture is written and the exit code is 0, but a warning says what it
# lacks. Mended: a displacement scaled far beyond the model's size made the
# block thinner than a pixel across the view, and krfpicture wrote a picture
# of the legend alone without a word.
set(scaled "the model is out of the picture: it covers no pixel of it (its box runs from")
# tool | arguments, "," between them | the warning, or none
set(runs "krfpicture|${BLOCK},--state,3,--scalar,5,--scale,1e3|none"
         "krfpicture|${BLOCK},--state,3,--scalar,5,--scale,1e4|${scaled} 0 0 0 to 2 1 2400.4, displaced at --scale 10000)"
         "krfpicture|${BLOCK},--state,3,--scalar,5,--scale,-1e4|${scaled} 0 0 -2400 to 2 1 0.4, displaced at --scale -10000)")
foreach(run IN LISTS runs)
  table_row("${run}" 3)
  set(tool ${row_1})
  string(REPLACE "," ";" arguments "${row_2}")
  set(expected "")
  if(NOT row_3 STREQUAL "none")
    set(expected "${tool}: warning: ${row_3}\n")
  endif()
  file(REMOVE ${WORK}/out/warned.png)
  execute_process(COMMAND ${program_${tool}} ${arguments} ${WORK}/out/warned.png RESULT_VARIABLE rc OUTPUT_QUIET
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "${expected}" OR NOT EXISTS ${WORK}/out/warned.png)
    message(FATAL_ERROR "${tool} ${arguments} gave ${rc}:\n${err}\nexpected 0, the picture and the warnings\n"
                        "${expected}")
  endif()
endforeach()
file(REMOVE ${WORK}/out/warned.png)

# ---- An output that is the input -----------------------------------------
# Mended: krfinfo --write-binary same.krf same.krf replaced its text input
# with its binary twin without a word. Every tool that reads a file refuses
# an output that is it: by the same name, another path to it, a symbolic
# or a hard link, before anything is read, and the input stays as it was.
# (krfxinfo --write-sample reads nothing.) A copy of the input is another
# file, and is written.
set(same ${WORK}/same)
file(MAKE_DIRECTORY ${same}/out ${same}/templates ${same}/templates-out)
file(COPY_FILE ${WORK}/bad_node_ref.krf ${same}/in.krf)
file(CREATE_LINK ${same}/in.krf ${same}/link.krf SYMBOLIC)
file(CREATE_LINK ${same}/in.krf ${same}/hard.krf)
file(COPY_FILE ${same}/in.krf ${same}/copy.krf)
file(COPY_FILE ${same}/in.krf ${same}/picture.png)
file(COPY_FILE ${same}/in.krf ${same}/in.krfx)
file(WRITE ${same}/templates/report.html "<html></html>\n")
file(MAKE_DIRECTORY ${same}/templates/presentation ${same}/templates/document)
file(CREATE_LINK ${same}/in.krf ${same}/out/in-report.html SYMBOLIC)
file(CREATE_LINK ${same}/templates/report.html ${same}/templates-out/in-report.html SYMBOLIC)
file(SHA256 ${same}/in.krf in_sum)
# tool | arguments, "," between them | the output named | the input named
set(runs
    "krfinfo|--write-binary,${same}/in.krf,${same}/in.krf|${same}/in.krf|${same}/in.krf"
    "krfinfo|--write-binary,${same}/in.krf,${same}/out/../in.krf|${same}/out/../in.krf|${same}/in.krf"
    "krfinfo|--write-binary,${same}/in.krf,${same}/link.krf|${same}/link.krf|${same}/in.krf"
    "krfinfo|--write-binary,${same}/link.krf,${same}/hard.krf|${same}/hard.krf|${same}/link.krf"
    "krfpicture|${same}/picture.png,--state,1,--scalar,5,${same}/picture.png|${same}/picture.png|${same}/picture.png"
    "krfexport|${same}/in.krfx,${same}|${same}/in.krfx|${same}/in.krfx"
    "krfreport|${same}/in.krf,${same}/out|${same}/out/in-report.html|${same}/in.krf"
    "krfreport|--templates,${same}/templates,${same}/in.krf,${same}/templates-out|${same}/templates-out/in-report.html|${same}/templates/report.html")
foreach(run IN LISTS runs)
  table_row("${run}" 4)
  set(tool ${row_1})
  string(REPLACE "," ";" arguments "${row_2}")
  set(line "${tool}: ${row_3}: cannot be written: it is the input file ${row_4}\n")
  execute_process(COMMAND ${program_${tool}} ${arguments} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  file(SHA256 ${same}/in.krf sum)
  if(NOT rc EQUAL 1 OR NOT err STREQUAL "${line}" OR NOT sum STREQUAL in_sum)
    message(FATAL_ERROR "${tool} ${arguments} gave ${rc}:\n${err}\nexpected 1 and the one line\n${line}"
                        "(the input's digest ${sum}, before ${in_sum})")
  endif()
endforeach()
file(GLOB left LIST_DIRECTORIES true RELATIVE ${same} ${same}/* ${same}/.* ${same}/out/.* ${same}/templates-out/.*)
list(SORT left)
set(expected copy.krf hard.krf in.krf in.krfx link.krf out picture.png templates templates-out)
if(NOT left STREQUAL expected)
  message(FATAL_ERROR "The refused runs changed the folder: ${left}")
endif()
execute_process(COMMAND ${KRFINFO} --write-binary ${same}/in.krf ${same}/copy.krf RESULT_VARIABLE rc OUTPUT_QUIET
                ERROR_VARIABLE err)
file(SHA256 ${same}/copy.krf copy_sum)
if(NOT rc EQUAL 0 OR copy_sum STREQUAL in_sum)
  message(FATAL_ERROR "krfinfo refused to write over a copy of its input (${rc}):\n${err}")
endif()

# ---- Options -------------------------------------------------------------
# Every tool names an option it does not know before its usage (mended:
# krfinfo, krfxinfo, krfexport and krfreport printed the usage alone), and
# takes --verbose anywhere among its arguments (mended: krfinfo and
# krfxinfo took it only first), the engine's log lines then before the one
# line.
set(bad ${WORK}/bad_node_ref.krf)
set(crc_archive ${SEEDS}/hostile-main-document-crc.krfx)
set(picture ${WORK}/out/picture.png)
# tool | arguments, "," between them
set(runs "krfinfo|--bogus,${bad}" "krfinfo|${bad},--bogus" "krfinfo|--write-binary,${bad},--bogus,${WORK}/out/x.krf"
         "krfxinfo|${crc_archive},--bogus" "krfxinfo|--write-sample,${WORK}/out/x.krfx,--bogus"
         "krfpicture|${bad},--state,1,--scalar,5,--bogus,${picture}"
         "krfexport|--bogus,${bad},${WORK}/out" "krfexport|${bad},${WORK}/out,--bogus"
         "krfreport|${bad},--bogus,${WORK}/out")
foreach(run IN LISTS runs)
  string(REPLACE "|" ";" arguments "${run}")
  list(POP_FRONT arguments tool)
  string(REPLACE "," ";" arguments "${arguments}")
  execute_process(COMMAND ${program_${tool}} ${arguments} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "^${tool}: unknown option --bogus\nusage: ${tool} ")
    message(FATAL_ERROR "${tool} ${arguments} gave ${rc}:\n${out}${err}\nexpected 2, the line "
                        "\"${tool}: unknown option --bogus\" and the usage")
  endif()
endforeach()
set(runs "krfinfo|${bad},--verbose|${bad}: cannot load state 1: ${node9}"
         "krfxinfo|${crc_archive},--verbose|${crc_archive}: ${crc}"
         "krfpicture|${bad},--state,1,--scalar,5,${picture},--verbose|${bad}: cannot build the display model of state 1: ${node9}"
         "krfexport|${bad},${WORK}/out,--verbose|${bad}: cannot show state 1: ${node9}"
         "krfreport|${bad},${WORK}/out,--verbose|${bad}: cannot load state 1: ${node9}")
foreach(run IN LISTS runs)
  table_row("${run}" 3)
  set(tool ${row_1})
  string(REPLACE "," ";" parts "${row_2}")
  set(line "${row_3}")
  execute_process(COMMAND ${program_${tool}} ${parts} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  string(LENGTH "${tool}: ${line}\n" line_length)
  string(LENGTH "${err}" err_length)
  math(EXPR from "${err_length} - ${line_length}")
  set(last "")
  if(from GREATER 0)
    string(SUBSTRING "${err}" ${from} -1 last)
  endif()
  if(NOT rc EQUAL 1 OR NOT err MATCHES "ERROR: [^\n]*\n[^\n]*-func: " OR NOT last STREQUAL "${tool}: ${line}\n")
    message(FATAL_ERROR "${tool} ${parts} gave ${rc}:\n${err}\nexpected 1, the engine's log lines and last the line\n"
                        "${tool}: ${line}")
  endif()
endforeach()

# No failed run left anything of its own in the output folder.
file(GLOB left LIST_DIRECTORIES true ${WORK}/out/* ${WORK}/out/.* ${WORK}/tmp/*)
if(left)
  message(FATAL_ERROR "Failed runs left files behind: ${left}")
endif()
