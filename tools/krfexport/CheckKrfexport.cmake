# Runs krfexport on the text sample and checks the main lines of what it
# prints and that every output file is there, the web bundle read back by
# its framing and its model description; then its failures: an output
# folder that does not exist, a file whose first state cannot be shown
# (which leaves the outputs of an earlier run as they were, and nothing of
# its own), usage errors, each with its exit code and its one line; the
# warning of a text file cut short; the outputs' names for inputs named
# with dots, a leading dot and a blank (the OBJ file's material library and
# texture found from its lines); last, a KRFx archive, its first case and
# a case named. (The failures every tool shares are
# in tools/CheckToolMessages.cmake.)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../CheckToolOutput.cmake)

execute_process(COMMAND ${KRFEXPORT} ${SAMPLE} ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "krfexport failed (${rc}):\n${out}\n${err}")
endif()
foreach(line IN ITEMS
        "Shown: state 1, fringes scalar 5\n"
        "Archive: [^\n]*/plate.krfx\n"
        "Archive: [^\n]*/plate-display.krfx\n"
        "Part 1 "
        "Part 2 "
        "States: 3\n"
        "States: 1\n"
        "Scalar 5 \"Pressure\"\n"
        "database KRFx +[0-9.]+ ms +[0-9.]+ MB +[0-9.]+ MB/s"
        "display-model KRFx +[0-9.]+ ms +[0-9.]+ MB +[0-9.]+ MB/s"
        "Wavefront OBJ +[0-9.]+ ms +[0-9.]+ MB +[0-9.]+ MB/s"
        "compact geometry +[0-9.]+ ms +[0-9.]+ MB +[0-9.]+ MB/s"
        "web bundle +[0-9.]+ ms +[0-9.]+ MB +[0-9.]+ MB/s\n    [^\n]*/plate.wpx\n")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "Missing line matching '${line}' in:\n${out}")
  endif()
endforeach()
foreach(file IN ITEMS plate.krfx plate-display.krfx plate.obj plate.mtl plate_Scalar5.png plate.qgeo plate.wpx)
  if(NOT EXISTS ${WORK}/${file})
    message(FATAL_ERROR "krfexport did not write ${file}")
  endif()
endforeach()
file(READ ${WORK}/plate.mtl mtl)
if(NOT mtl MATCHES "\nnewmtl plate_Scalar5\nmap_Kd plate_Scalar5.png\n")
  message(FATAL_ERROR "The MTL file names no legend texture:\n${mtl}")
endif()

# The web bundle (mended: krfexport wrote no web export), read back as a
# viewer reads it: the magic and the file's size in the 40-byte header,
# then blocks back to back, each a 12-byte head (its size with the head,
# its type) and its payload, to the file's end; the model description
# first, a frame after it. The description is JSON: the first state shown
# is the one frame, of the sample's two parts.
function(little_endian path offset count out_var)
  file(READ ${path} hex OFFSET ${offset} LIMIT ${count} HEX)
  set(value "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last} 0 -1)
    math(EXPR at "${i} * 2")
    string(SUBSTRING "${hex}" ${at} 2 byte)
    string(APPEND value "${byte}")
  endforeach()
  math(EXPR value "0x${value}")
  set(${out_var} ${value} PARENT_SCOPE)
endfunction()
set(bundle ${WORK}/plate.wpx)
file(SIZE ${bundle} bundle_size)
# "wpxbundle_ver001"
file(READ ${bundle} magic LIMIT 16 HEX)
little_endian(${bundle} 16 8 header_size)
if(NOT magic STREQUAL "77707862756e646c655f766572303031" OR NOT header_size EQUAL bundle_size)
  message(FATAL_ERROR "plate.wpx is no web bundle: magic ${magic}, size ${header_size} of ${bundle_size} bytes")
endif()
set(at 40)
set(types)
while(at LESS bundle_size)
  little_endian(${bundle} ${at} 4 block_size)
  math(EXPR type_at "${at} + 4")
  little_endian(${bundle} ${type_at} 1 type)
  if(block_size LESS 12)
    message(FATAL_ERROR "plate.wpx: a block of ${block_size} bytes at ${at}")
  endif()
  if(NOT types)
    math(EXPR payload_at "${at} + 12")
    math(EXPR payload_size "${block_size} - 12")
    file(READ ${bundle} description OFFSET ${payload_at} LIMIT ${payload_size})
  endif()
  list(APPEND types ${type})
  math(EXPR at "${at} + ${block_size}")
endwhile()
list(GET types 0 first_type)
list(FIND types 11 frame_at)
string(JSON frames ERROR_VARIABLE json_error GET "${description}" frameCount)
string(JSON parts ERROR_VARIABLE json_error LENGTH "${description}" partInfoArr)
if(NOT at EQUAL bundle_size OR NOT first_type EQUAL 1 OR frame_at LESS 1 OR NOT frames EQUAL 1
   OR NOT parts EQUAL 2)
  message(FATAL_ERROR "plate.wpx does not read back: blocks end at ${at} of ${bundle_size} bytes, types ${types}, "
                      "${frames} frames and ${parts} parts (${json_error})")
endif()

function(expect_failure rc line)
  execute_process(COMMAND ${KRFEXPORT} ${ARGN} RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got EQUAL rc OR NOT err MATCHES "^${line}\n$")
    message(FATAL_ERROR "krfexport ${ARGN} gave ${got}:\n${out}\n${err}\nexpected ${rc} and the one line ${line}")
  endif()
endfunction()

# Mended: the folder was named only as the archive that could not be
# written; now it is checked before anything is read.
expect_failure(1 "krfexport: [^\n]*/no-such-folder/no-such.krfx: cannot be written: no folder [^\n]*/no-such-folder"
               ${WORK}/no-such.krf ${WORK}/no-such-folder)

# Every entry of the folder, hidden ones too, with the digest of each file.
function(folder_sums out_var)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${WORK} ${WORK}/* ${WORK}/.*)
  list(SORT entries)
  set(sums)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${WORK}/${entry})
      list(APPEND sums "${entry}=folder")
    else()
      file(SHA256 ${WORK}/${entry} sum)
      list(APPEND sums "${entry}=${sum}")
    endif()
  endforeach()
  set(${out_var} "${sums}" PARENT_SCOPE)
endfunction()

# A file whose first state cannot be shown, an element naming a node its
# node block lacks, under the sample's name: the reader's reason, and the
# folder as the earlier run left it (mended: an archive of an empty state
# was written first and left behind).
file(READ ${SAMPLE} sample)
string(REPLACE "\n11 1 2 5 4 \n" "\n11 1 2 5 9 \n" bad_node_ref "${sample}")
if(bad_node_ref STREQUAL sample)
  message(FATAL_ERROR "The sample's first element block was not found to break")
endif()
file(MAKE_DIRECTORY ${WORK}/bad)
file(WRITE ${WORK}/bad/plate.krf "${bad_node_ref}")
folder_sums(sums)
expect_failure(1 "krfexport: [^\n]*/bad/plate.krf: cannot show state 1: Element block 2 with Node block 1 has a reference to node 9 which does not exist\\."
               ${WORK}/bad/plate.krf ${WORK})
folder_sums(sums_after)
if(NOT sums_after STREQUAL sums)
  message(FATAL_ERROR "A failed run changed the output folder:\nbefore ${sums}\nafter ${sums_after}")
endif()
set(usage "usage: krfexport \\[--verbose\\] \\[--case N\\] FILE OUTDIR")
expect_failure(2 "${usage}")
# Mended: an unknown option, a missing or an extra argument were answered
# with the usage alone.
expect_failure(2 "krfexport: OUTDIR is missing\n${usage}" ${SAMPLE})
expect_failure(2 "krfexport: unexpected argument extra\n${usage}" ${SAMPLE} ${WORK} extra)
expect_failure(2 "krfexport: unknown option --quiet\n${usage}" --quiet ${SAMPLE} ${WORK})
expect_failure(2 "krfexport: --case 0: must be a case number from 1\n${usage}" --case 0 ${SAMPLE} ${WORK})
expect_failure(1 "krfexport: [^\n]*plate\\.krf: a KRF file has no cases; --case is for KRFx archives"
               --case 1 ${SAMPLE} ${WORK})

# A text file cut off inside a block (here in the values of the last
# state's displacement, so that no scalar is left to show) is exported as
# far as it goes, with the warning that it seems cut short.
string(FIND "${sample}" "*RESULTS 33\n" last_at)
math(EXPR cut_at "${last_at} + 60")
string(SUBSTRING "${sample}" 0 ${cut_at} cut)
file(MAKE_DIRECTORY ${WORK}/cut)
file(WRITE ${WORK}/cut/plate.krf "${cut}")
execute_process(COMMAND ${KRFEXPORT} ${WORK}/cut/plate.krf ${WORK}/cut RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/cut/plate.krfx OR NOT out MATCHES "Shown: state 1, fringes none\n" OR NOT err STREQUAL
   "krfexport: warning: ${WORK}/cut/plate.krf: the file ends inside block \"*RESULTS 33\" (its last line has no line end): it seems cut short, and whatever followed is missing\n")
  message(FATAL_ERROR "A file cut short gave ${rc}:\n${out}\n${err}")
endif()

# The outputs are named after the input without its last extension (mended:
# without all from its first dot, so that block.v1.krf and block.v2.krf
# wrote over each other, and .block.krf gave .krfx, .obj and -display.krfx):
# input | the name of its outputs | the name of the OBJ file's material
# library and texture, in which OBJ readers find no blank (mended: "my
# model.krf" wrote "mtllib my model.mtl", which readers take for two
# libraries, neither there, and drew the model without its texture).
set(names_dir ${WORK}/names)
file(MAKE_DIRECTORY ${names_dir}/out)
foreach(case "plate.v1.krf|plate.v1|plate.v1" "plate.v2.krf|plate.v2|plate.v2" ".plate.krf|.plate|.plate"
             "my plate.krf|my plate|my_plate" ".krf|.krf|.krf")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 input)
  list(GET parts 1 base)
  list(GET parts 2 material)
  file(COPY_FILE ${SAMPLE} "${names_dir}/${input}")
  execute_process(COMMAND ${KRFEXPORT} "${names_dir}/${input}" ${names_dir}/out RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "krfexport \"${input}\" failed (${rc}):\n${out}\n${err}")
  endif()
  foreach(file "${base}.krfx" "${base}-display.krfx" "${base}.obj" "${base}.qgeo" "${base}.wpx" "${material}.mtl"
               "${material}_Scalar5.png")
    if(NOT EXISTS "${names_dir}/out/${file}")
      message(FATAL_ERROR "krfexport \"${input}\" did not write \"${file}\":\n${out}")
    endif()
    string(FIND "${out}" "\n    ${names_dir}/out/${file}\n" listed)
    if(listed LESS 0)
      message(FATAL_ERROR "krfexport \"${input}\" does not list \"${file}\" among its outputs:\n${out}")
    endif()
  endforeach()
  # The material library and the texture as an OBJ reader finds them: the
  # words of the OBJ file's mtllib line, split at blanks, name one file
  # beside it; the material its fringed group uses is one word that the
  # library defines, with a map_Kd line of one word naming a picture
  # beside it.
  file(STRINGS "${names_dir}/out/${base}.obj" mtllib REGEX "^mtllib ")
  string(REGEX MATCHALL "[^ \t]+" words "${mtllib}")
  list(LENGTH words count)
  list(GET words -1 library)
  if(NOT count EQUAL 2 OR NOT EXISTS "${names_dir}/out/${library}")
    message(FATAL_ERROR "\"${base}.obj\" names its material library as \"${mtllib}\", which a reader does not find")
  endif()
  file(STRINGS "${names_dir}/out/${base}.obj" usemtl REGEX "^usemtl [^ ]*_Scalar5$")
  string(REGEX REPLACE "^usemtl " "" texture_material "${usemtl}")
  file(READ "${names_dir}/out/${library}" mtl)
  if(NOT usemtl OR NOT mtl MATCHES "\nnewmtl ${texture_material}\nmap_Kd ([^ \t\n]+)\n")
    message(FATAL_ERROR "The material \"${texture_material}\" has no texture in \"${library}\":\n${mtl}")
  endif()
  if(NOT EXISTS "${names_dir}/out/${CMAKE_MATCH_1}")
    message(FATAL_ERROR "\"${library}\" names the texture \"${CMAKE_MATCH_1}\", which is not there")
  endif()
endforeach()
# Nothing is named after an empty base, and the versions keep apart.
foreach(file "-display.krfx" ".obj" ".wpx")
  if(EXISTS "${names_dir}/out/${file}")
    message(FATAL_ERROR "krfexport wrote \"${file}\", named after an empty base")
  endif()
endforeach()
file(READ ${names_dir}/out/plate.v1.mtl v1)
if(NOT v1 MATCHES "map_Kd plate\\.v1_Scalar5\\.png\n")
  message(FATAL_ERROR "plate.v1.mtl names another texture:\n${v1}")
endif()

# A KRFx archive, as krfpicture reads one (mended: refused as "a KRFx
# archive, not a KRF file"): its first case, or the case --case names; a
# case it lacks is named with those it has.
run_on_sample_archive(${KRFEXPORT} ${WORK}/archive.krfx ${WORK})
foreach(name first named)
  expect_lines("${archive_out_${name}}" "Shown: state 1, fringes scalar 1\n"
               "Archive: [^\n]*/archive-${name}/archive\\.krfx\n" "  Part 1 \"Solid\"\n  Part 2 \"Skin\"\n"
               "States: 2\n" "Scalar 1 \"Pressure\"\n" "Archive: [^\n]*/archive-${name}/archive-display\\.krfx\n"
               "States: 1\n" "\n    [^\n]*/archive-${name}/archive_Scalar1\\.png\n"
               "\n    [^\n]*/archive-${name}/archive\\.wpx\n")
endforeach()
expect_failure(1 "krfexport: [^\n]*/archive\\.krfx: no case 2 \\(cases: 1\\)" --case 2 ${WORK}/archive.krfx ${WORK}/archive-named)
