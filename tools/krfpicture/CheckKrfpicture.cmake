# Runs krfpicture on the block sample, on the sample archive krfxinfo
# writes, and with cutting planes and an isosurface, and checks each picture
# with krfpicture-check (size, the legend bar's bands, the model inside its
# projected box, every model pixel a colour of the legend); a JPEG picture;
# then warnings for results cut short and for a cutting plane and an
# isosurface that draw nothing, and a table of failures and usage errors
# with their exit codes and their lines; last, pictures at their edges
# (small ones whose legend texts are cut, a large one).
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../CheckToolOutput.cmake)
set(n "(-?[0-9]+)")
# The fringes' bands: the 24 levels krfpicture gives its legend.
set(bands 24)

# Draws a picture (the arguments after the name), checks what krfpicture
# said (where the model and the legend landed: with --verbose) and the
# picture itself; the output in <name>_out.
function(draw_and_check name)
  set(picture ${WORK}/${name}.png)
  file(REMOVE ${picture})
  execute_process(COMMAND ${KRFPICTURE} --verbose ${ARGN} ${picture} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "krfpicture ${ARGN} failed (${rc}):\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "Model viewport in pixels: ${n} 0 ")
    message(FATAL_ERROR "No model viewport in:\n${out}")
  endif()
  set(viewport ${CMAKE_MATCH_1})
  if(NOT out MATCHES "Model box in pixels: ${n} ${n} ${n} ${n}\n")
    message(FATAL_ERROR "No model box in:\n${out}")
  endif()
  set(model ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
  if(NOT out MATCHES "Legend bar in pixels: ${n} ${n} ${n} ${n}\n")
    message(FATAL_ERROR "No legend bar in:\n${out}")
  endif()
  set(bar ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
  if(NOT out MATCHES "Times: open [0-9.]+ s, load and display model [0-9.]+ s, OpenGL context [0-9.]+ s, features [0-9.]+ s, drawing and read back [0-9.]+ s, PNG [0-9.]+ s\n")
    message(FATAL_ERROR "No times in:\n${out}")
  endif()
  execute_process(COMMAND ${CHECKER} ${picture} ${size} ${viewport} ${model} ${bar} ${bands} fringes
                  RESULT_VARIABLE rc OUTPUT_VARIABLE check ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "The picture ${name} fails its checks:\n${check}\n${err}\nkrfpicture said:\n${out}")
  endif()
  message(STATUS "${check}")
  set(${name}_out "${out}" PARENT_SCOPE)
endfunction()

set(size 480 320)
draw_and_check(block ${SAMPLE} --state 3 --scalar 5 --size 480x320)
if(NOT block_out MATCHES "Wrote [^\n]*block.png: 480x320, state 3, scalar 5, 1 render parts drawn, legend drawn\n")
  message(FATAL_ERROR "Unexpected summary:\n${block_out}")
endif()
# A cutting plane across the block and an isosurface of the fringe result:
# two more render parts, the model's outline behind them, all in the
# legend's colours.
draw_and_check(features ${SAMPLE} --state 3 --scalar 5 --size 480x320 --cut 1,0.5,0.2,1,0,0 --cut 0.5,0.5,0.2,0,1,0
               --iso 5:150)
if(NOT features_out MATCHES ", 4 render parts drawn, legend drawn\n")
  message(FATAL_ERROR "Cutting planes and isosurface not drawn:\n${features_out}")
endif()
# The sample archive, through its first case and named by case number.
execute_process(COMMAND ${KRFXINFO} --write-sample ${WORK}/sample.krfx RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "krfxinfo --write-sample failed (${rc}):\n${out}\n${err}")
endif()
set(size 320 240)
draw_and_check(archive ${WORK}/sample.krfx --state 2 --scalar 1 --size 320x240)
draw_and_check(archive-case ${WORK}/sample.krfx --case 1 --state 2 --scalar 1 --size 320x240 --undeformed)

# Results cut short: the block with its directory blocks first and the last
# displacement block cut after 600 vectors. The picture is written; the
# warning says how much of the part the result covers.
file(READ ${SAMPLE} block)
write_block_cut_displacement("${block}" ${WORK}/cut-displacement.krf)
execute_process(COMMAND ${KRFPICTURE} ${WORK}/cut-displacement.krf --state 3 --scalar 5 --size 320x240
                        ${WORK}/cut-displacement.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/cut-displacement.png OR NOT err STREQUAL
   "krfpicture: warning: state 3: displacement 7 \"Displacement\" covers 600 of 1155 nodes of part 1 \"Part 1\"\n")
  message(FATAL_ERROR "A displacement cut short gave ${rc}:\n${out}\n${err}")
endif()

# Failures: the exit code and what stderr says, nothing else: one line for
# a failure; a line naming the mistake, then the usage, for a usage error.
file(WRITE ${WORK}/not-krf.krf "this is not a result file\n")
set(usage "usage: krfpicture FILE --state ID --scalar ID \\[--case N\\] \\[--size WxH\\]\n                  \\[--scale F \\| --undeformed\\] \\[--cut PX,PY,PZ,NX,NY,NZ\\]...\n                  \\[--iso ID:VALUE\\]... \\[--verbose\\] OUT.png\n")
set(p "krfpicture: [^\n]*")
set(none ${WORK}/none.png)
set(scalars "\\(scalar results: 5 \"Stress\"\\)")
function(expect_failure rc text)
  file(REMOVE ${none})
  execute_process(COMMAND ${KRFPICTURE} ${ARGN} RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got EQUAL rc OR NOT err MATCHES "^${text}$" OR EXISTS ${none} OR NOT out STREQUAL "")
    message(FATAL_ERROR "krfpicture ${ARGN} gave ${got}:\n${out}\n${err}\nexpected ${rc} and ${text}")
  endif()
endfunction()
expect_failure(1 "${p}block.krf: no state 9 \\(states: 1, 2, 3\\)\n" ${SAMPLE} --state 9 --scalar 5 ${none})
expect_failure(1 "${p}block.krf: no scalar result 99 ${scalars}\n" ${SAMPLE} --state 1 --scalar 99 ${none})
expect_failure(1 "${p}block.krf: no scalar result 8 for --iso ${scalars}\n" ${SAMPLE} --state 1 --scalar 5 --iso 8:1
               ${none})
expect_failure(1 "${p}not-krf.krf: cannot open: neither a KRF file nor a KRFx archive\n" ${WORK}/not-krf.krf --state 1
               --scalar 5 ${none})
expect_failure(1 "${p}no-such.krf: cannot open: file not found\n" ${WORK}/no-such.krf --state 1 --scalar 5 ${none})
expect_failure(1 "${p}: cannot open: is a directory\n" ${WORK} --state 1 --scalar 5 ${none})
expect_failure(1 "${p}block.krf: a KRF file has no cases; --case is for KRFx archives\n" ${SAMPLE} --case 2 --state 1
               --scalar 5 ${none})
expect_failure(1 "${p}sample.krfx: no case 9 \\(cases: 1\\)\n" ${WORK}/sample.krfx --case 9 --state 1 --scalar 1
               ${none})
# The output is checked before anything is loaded: a file that does not
# exist is not even looked at.
expect_failure(1 "${p}/no-such-folder/out.png: cannot be written: no folder [^\n]*/no-such-folder\n" ${WORK}/no-such.krf
               --state 1 --scalar 5 ${WORK}/no-such-folder/out.png)
file(MAKE_DIRECTORY ${WORK}/folder.png)
expect_failure(1 "${p}/folder.png: cannot be written: is a directory\n" ${SAMPLE} --state 1 --scalar 5 ${WORK}/folder.png)
# Mended: a run without one of what it needs was answered with the usage
# alone; the line names what is missing.
expect_failure(2 "krfpicture: --scalar is missing\n${usage}" ${SAMPLE} --state 1 ${none})
expect_failure(2 "krfpicture: --state and --scalar are missing\n${usage}" ${SAMPLE} ${none})
expect_failure(2 "krfpicture: OUT.png is missing\n${usage}" ${SAMPLE} --state 1 --scalar 5)
expect_failure(2 "krfpicture: FILE, --state and OUT.png are missing\n${usage}" --scalar 5)
expect_failure(2 "krfpicture: --size 63x100: must be WxH, each 64 to 8192\n${usage}" ${SAMPLE} --state 1 --scalar 5
               --size 63x100 ${none})
expect_failure(2 "krfpicture: --cut 1,2,3,0,0,0: must be six numbers PX,PY,PZ,NX,NY,NZ with a normal that is not zero\n${usage}"
               ${SAMPLE} --state 1 --scalar 5 --cut 1,2,3,0,0,0 ${none})
expect_failure(2 "krfpicture: --cut 1,2,3: must be six numbers PX,PY,PZ,NX,NY,NZ with a normal that is not zero\n${usage}"
               ${SAMPLE} --state 1 --scalar 5 --cut 1,2,3 ${none})
expect_failure(2 "krfpicture: --iso 5=1: must be ID:VALUE\n${usage}" ${SAMPLE} --state 1 --scalar 5 --iso 5=1 ${none})
expect_failure(2 "krfpicture: --iso 5:x: must be ID:VALUE\n${usage}" ${SAMPLE} --state 1 --scalar 5 --iso 5:x ${none})
expect_failure(2 "krfpicture: --scale 2x: must be a number\n${usage}" ${SAMPLE} --state 1 --scalar 5 --scale 2x ${none})
expect_failure(2 "krfpicture: --scale and --undeformed exclude each other\n${usage}" ${SAMPLE} --state 1 --scalar 5
               --scale 2 --undeformed ${none})
expect_failure(2 "krfpicture: --case 0: must be a case number from 1\n${usage}" ${SAMPLE} --state 1 --scalar 5 --case 0
               ${none})
expect_failure(2 "krfpicture: --state one: must be a whole number\n${usage}" ${SAMPLE} --state one --scalar 5 ${none})
expect_failure(2 "krfpicture: unknown option --colour\n${usage}" ${SAMPLE} --colour red --state 1 --scalar 5 ${none})
expect_failure(2 "krfpicture: --size needs a value\n${usage}" ${SAMPLE} --state 1 --scalar 5 ${none} --size)
# The picture's name says its format; any other is refused before anything
# is loaded (mended: PNG bytes went into a picture named .jpg).
expect_failure(2 "krfpicture: [^\n]*/none.gif: the picture's name must end in .png, .jpg or .jpeg\n${usage}"
               ${WORK}/no-such.krf --state 1 --scalar 5 ${WORK}/none.gif)
expect_failure(2 "krfpicture: [^\n]*/none: the picture's name must end in .png, .jpg or .jpeg\n${usage}"
               ${WORK}/no-such.krf --state 1 --scalar 5 ${WORK}/none)

# A JPEG picture for a name in .jpg or .jpeg, in any case of letters; a
# plain run says what it wrote and nothing of pixel boxes and times (those
# come with --verbose). The second one has a cutting plane through no
# element and an isosurface at a value the state's stress never takes,
# which draw nothing: the picture is written, and the warnings name each
# with the model's box or the result's range (mended: no word).
function(expect_jpeg name warnings drawn)
  file(REMOVE ${WORK}/${name})
  # (At 160 x 120 the legend's level labels would not fit beside its bar,
  # which a picture warns of: see the pictures at their edges below.)
  execute_process(COMMAND ${KRFPICTURE} ${SAMPLE} --state 3 --scalar 5 --size 180x135 ${ARGN} ${WORK}/${name}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(head "")
  if(EXISTS ${WORK}/${name})
    file(READ ${WORK}/${name} head LIMIT 3 HEX)
  endif()
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "${warnings}" OR NOT head STREQUAL "ffd8ff"
     OR NOT out MATCHES "^Wrote [^\n]*/${name}: 180x135, state 3, scalar 5, ${drawn} render parts drawn, legend drawn\n$")
    message(FATAL_ERROR "krfpicture ${ARGN} ${name} gave ${rc}, begins ${head}:\n${out}\n${err}")
  endif()
endfunction()
expect_jpeg(block.jpg "" 1)
expect_jpeg(empty-features.JPEG
            "krfpicture: warning: --cut 9,0,0,1,0,0 draws nothing: the plane meets no element of the model (its box runs from 0 0 0 to 2 1 0.64)\nkrfpicture: warning: --iso 5:1000 draws nothing: scalar 5 \"Stress\" runs from -300 to 375 in state 3\n"
            3 --cut 9,0,0,1,0,0 --cut 1,0.5,0.2,1,0,0 --iso 5:1000 --iso 5:150)

# Pictures at their edges, of the block with its stress named "Bending
# stress": at 64 x 64 the labels have no room beside the bar and the title
# none in the legend, at 160 x 600 the legend, half the width, holds
# neither the level labels (the boundaries of the 24 levels, "-271.875")
# nor the title; each cut text is warned of with what it needed
# and had (mended: "1" and "-" for the labels, "Bending str" for the title,
# without a word). At 800 x 600 and 3200 x 2400 (where the legend and the
# model's outline grow with the picture) everything fits.
string(REPLACE "%NAME \"Stress\"" "%NAME \"Bending stress\"" bending "${block}")
file(WRITE ${WORK}/bending.krf "${bending}")
set(labels_cut "krfpicture: warning: the legend's labels are cut: the widest needs [0-9]+ pixels and has [0-9]+ beside the bar \\(a wider picture shows them whole\\)\n")
set(title_cut "krfpicture: warning: the legend's title \"Bending stress\" is cut: it needs [0-9]+ pixels and the legend is [0-9]+ wide \\(a wider picture shows it whole\\)\n")
foreach(case "64x64|^${labels_cut}${title_cut}$" "160x600|^${labels_cut}${title_cut}$" "800x600|^$" "3200x2400|^$")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 picture_size)
  list(GET parts 1 warnings)
  file(REMOVE ${WORK}/edge.png)
  execute_process(COMMAND ${KRFPICTURE} ${WORK}/bending.krf --state 3 --scalar 5 --size ${picture_size}
                          --cut 1,0.5,0.2,1,0,0 ${WORK}/edge.png
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/edge.png OR NOT err MATCHES "${warnings}"
     OR NOT out MATCHES "^Wrote [^\n]*/edge.png: ${picture_size}, state 3, scalar 5, 2 render parts drawn, legend drawn\n$")
    message(FATAL_ERROR "krfpicture at ${picture_size} gave ${rc}:\n${out}\n${err}\nexpected the warnings ${warnings}")
  endif()
endforeach()
file(REMOVE ${WORK}/edge.png)
