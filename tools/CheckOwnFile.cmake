# A KRF file written from the README alone: the example file that the
# README's section on files of one's own shows (between its krf-example
# markers) loads with its two parts, two states, scalar and displacement,
# and draws without a warning. Then what the reader passes over of such a
# file is a warning that names the line, in every tool that reads it, and a
# displacement read as positions (no %RELATIVE line) is told as such.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/out ${WORK}/tmp)
set(ENV{TMPDIR} ${WORK}/tmp)
include(${CMAKE_CURRENT_LIST_DIR}/CheckToolOutput.cmake)
tool_programs()

file(READ ${README} readme)
string(FIND "${readme}" "<!-- krf-example begin -->\n" from)
string(FIND "${readme}" "<!-- krf-example end -->" to)
if(from LESS 0 OR to LESS from)
  message(FATAL_ERROR "The README shows no example file between its krf-example markers")
endif()
math(EXPR from "${from} + 27")
math(EXPR length "${to} - ${from}")
string(SUBSTRING "${readme}" ${from} ${length} example)
# The file as a reader copies it out of the README: without the indent.
string(REGEX REPLACE "(^|\n)    " "\\1" example "${example}")
file(WRITE ${WORK}/own.krf "${example}")

execute_process(COMMAND ${KRFINFO} ${WORK}/own.krf RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "krfinfo on the README's file gave ${rc}:\n${err}")
endif()
expect_lines("${out}" "Geometry \"\" ids 1, 2 parts\n  Part 1 \"Block\"\n  Part 2 \"Roof\"\n"
             "States: 2\n  State 1 \"Unloaded\" reference 0\n  State 2 \"Loaded\" reference 1\n"
             "State 1 \"Unloaded\"\n    geometry 1: 2 parts, 12 nodes, 2 elements\n"
             "    scalar       5 \"Stress\": min 0 max 0\n    displacement 7 \"Displacement\": min 0 max 0\n"
             "    scalar       5 \"Stress\": min 0 max 30\n    displacement 7 \"Displacement\": min 0 max 0.316228\n")
execute_process(COMMAND ${KRFPICTURE} ${WORK}/own.krf --state 2 --scalar 5 ${WORK}/out/own.png RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "2 render parts drawn")
  message(FATAL_ERROR "krfpicture on the README's file gave ${rc}:\n${out}${err}")
endif()

# ---- What the reader passes over -------------------------------------------
# Each variant changes one thing of the README's file: FROM replaced by TO
# (\n for a line end), and the warning every reading tool then gives
# before it goes on. The line numbers are the variant's own. (Mended:
# krfexport of a first state whose fringes scalar has no values stopped at
# an assertion of the OBJ export, which asked such a part for its legend.)
set(flat "the displaced model is flat along y, where the undeformed one is not (its box runs from 0 0 0 to 0.1 0 0.3)")
set(relative "a displacement of values relative to the nodes needs the line %RELATIVE in its *TOVREXDISPLACEMENT block")
# name | from | to | the tools | the warning
set(variants
    "stray|%STATE_ID 2|1 2 3\\n%BOGUS 3\\n%STATE_ID 2|krfinfo,krfexport,krfreport,krfpicture|line 35: \"1 2 3\" in *TOVREXSTATEINFO 1 is passed over\nTOOL: warning: line 36: \"%BOGUS 3\" in *TOVREXSTATEINFO 1 is passed over"
    "no-mapping|%DIMENSION 1\\n%PER_NODE #1\\n0\\n0|%DIMENSION 1\\n0\\n0|krfinfo,krfpicture,krfexport|line 39: *RESULTS 11 without %PER_NODE (or another %PER_ line) is passed over"
    "scalar-displacement|*RESULTS 22\\n%DIMENSION 3|*RESULTS 22\\n%DIMENSION 1|krfinfo|line 75: *RESULTS 22 as a displacement without %DIMENSION 3 and %PER_NODE is passed over"
    "unknown-block|*TOVREXSCALAR 5|*FOOBAR 3\\nsome words\\n*TOVREXSCALAR 5|krfinfo,krfpicture|An unknown block was found in the file. Line: 87: '*FOOBAR 3'"
    "absolute|%RELATIVE\\n|none|krfpicture|${flat}: ${relative}")
foreach(variant IN LISTS variants)
  table_row("${variant}" 5)
  set(name ${row_1})
  string(REPLACE "\\n" "\n" from "${row_2}")
  string(REPLACE "\\n" "\n" to "${row_3}")
  if(to STREQUAL "none")
    set(to "")
  endif()
  string(REPLACE "," ";" variant_tools "${row_4}")
  string(FIND "${example}" "${from}" at)
  if(at LESS 0)
    message(FATAL_ERROR "Variant ${name}: the README's file holds no '${from}'")
  endif()
  string(REPLACE "${from}" "${to}" text "${example}")
  file(WRITE ${WORK}/${name}.krf "${text}")
  foreach(tool IN LISTS variant_tools)
    string(REPLACE "TOOL" "${tool}" warning "${tool}: warning: ${row_5}\n")
    set(arguments ${WORK}/${name}.krf)
    if(tool STREQUAL "krfpicture")
      list(APPEND arguments --state 2 --scalar 5 ${WORK}/out/${name}.png)
    elseif(tool STREQUAL "krfexport" OR tool STREQUAL "krfreport")
      list(APPEND arguments ${WORK}/out)
    endif()
    execute_process(COMMAND ${program_${tool}} ${arguments} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "${warning}")
      message(FATAL_ERROR "${tool} on variant ${name} gave ${rc}:\n${err}\nexpected 0 and the warning\n${warning}")
    endif()
  endforeach()
endforeach()

# The demonstration's block, read as positions: every node lands on the z
# axis and the picture shows no pixel of the model.
file(READ ${BLOCK} block)
string(REPLACE "%RELATIVE\n" "" block "${block}")
file(WRITE ${WORK}/block-absolute.krf "${block}")
execute_process(COMMAND ${KRFPICTURE} ${WORK}/block-absolute.krf --state 3 --scalar 5 ${WORK}/out/block.png
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
set(warning "krfpicture: warning: the model is out of the picture: the displaced model is flat along x and y, where "
            "the undeformed one is not (its box runs from 0 0 0 to 0 0 0.24): ${relative}\n")
string(JOIN "" warning ${warning})
if(NOT rc EQUAL 0 OR NOT err STREQUAL "${warning}")
  message(FATAL_ERROR "krfpicture on the block read as positions gave ${rc}:\n${err}\nexpected 0 and\n${warning}")
endif()
