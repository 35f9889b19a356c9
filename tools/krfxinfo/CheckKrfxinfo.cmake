# Writes the sample archive deflated and stored, runs krfxinfo on both and
# checks the main lines of what it prints; then the cases that the case
# writer wrote for the fuzz seeds; then a table of failures (a file that is
# not a KRFx archive, a case the archive lacks, an archive that cannot be
# written, hostile archives with the reader's reason, usage errors), each
# with its exit code and its one line, and the engine's log lines with
# --verbose; and a sample written over a symbolic
# link, which must replace the link and leave the file it named alone.
file(MAKE_DIRECTORY ${WORK})

function(run_krfxinfo out_var)
  execute_process(COMMAND ${KRFXINFO} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "krfxinfo ${ARGN} failed (${rc}):\n${out}\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/../CheckToolOutput.cmake)

set(main_lines
    "Cases: 1, current case ID 1\n"
    "  Case 1 \"Sample case\" database 1\n"
    "Description: A plate sample\n"
    "  Part 1 \"Solid\"\n"
    "  Part 2 \"Skin\"\n"
    "States: 2\n"
    "  State 2 \"Loaded\" reference 0.5\n"
    "Scalar 1 \"Pressure\"\n"
    "Scalar 17 \"vonMises Stress\"\n"
    "Vector 2 \"Velocity\"\n"
    "Displacement 3 \"Displacement\"\n"
    "Tensor 4 \"Stress\"\n"
    "Set 4 \"Top\"\n"
    "State 1 \"Initial\"\n    geometry 0: 2 parts, 16 nodes, 3 elements\n"
    "scalar +1 \"Pressure\": min 110 max 110.875\n"
    "scalar +1 \"Pressure\": min 210 max 210.875\n"
    "scalar +8 \"XX Stress\": min 240 max 240.75\n"
    "vector +2 \"Velocity\": min 208.063 max 212.609\n"
    "tensor +4 \"Stress\": min 240 max 241.375\n"
    "Set 4: 2 items\n"
    "open\\+metadata +[0-9.]+ ms +[0-9.]+ MB +[0-9.]+ MB/s"
    "state 2 +[0-9.]+ ms")

foreach(form deflated stored)
  if(form STREQUAL "stored")
    run_krfxinfo(written --write-sample ${WORK}/sample-${form}.krfx stored)
    set(compressed "No")
  else()
    run_krfxinfo(written --write-sample ${WORK}/sample-${form}.krfx)
    set(compressed "Yes")
  endif()
  run_krfxinfo(text ${WORK}/sample-${form}.krfx|1)
  expect_lines("${text}" "KRFx: Filename : [^\n]*sample-${form}.krfx Compressed : ${compressed} " ${main_lines})
endforeach()

# The cases that the case writer wrote for the fuzz seeds (a 3 x 3 shell):
# the full element model and the display model only, and the display model
# with results.
foreach(seed full display)
  run_krfxinfo(text ${SEEDS}/case-${seed}.krfx)
  expect_lines("${text}" "Cases: 1, current case ID 1\n" "  Case 1 \"Case 1\" database 1\n" "States: 1\n"
               "    geometry [0-9]+: 1 parts, [0-9]+ nodes, 9 elements\n")
endforeach()
# The display model of the shell with results: the element-node fringes and
# node vectors it shows, and the scalar its cutting plane maps (no values of
# its own: the case stores the plane ready-made).
run_krfxinfo(text ${SEEDS}/case-results.krfx)
expect_lines("${text}" "Scalar 3 \"Strain\"\n" "Scalar 1 \"Temperature\"\n" "Vector 4 \"Velocity\"\n"
             "    scalar +3 \"Strain\": min 4.875 max 35.5\n" "    scalar +1 \"Temperature\": no values\n"
             "    vector +4 \"Velocity\": min [0-9.]+ max [0-9.]+\n")

# Loads that succeed with less than the archive seems to hold are warned of
# in one line each: a part whose only element group has a type the reader
# does not know loads empty, and a database without a geometry opens with
# no state. The sample, which has neither, gets no warning.
foreach(case "hostile-element-type-blob|krfxinfo: warning: state 1: part 1 \"Solid\" holds no elements\n"
             "stored|krfxinfo: warning: no geometry, so no state to load\n")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 warning)
  execute_process(COMMAND ${KRFXINFO} ${SEEDS}/${name}.krfx RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "${warning}")
    message(FATAL_ERROR "${name}.krfx gave ${rc}:\n${out}\n${err}\nexpected the one warning ${warning}")
  endif()
endforeach()
execute_process(COMMAND ${KRFXINFO} ${WORK}/sample-stored.krfx RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the sample gave ${rc} and warned:\n${err}")
endif()

# Failures: the exit code and one line on stderr saying why, in words; the
# engine's log lines only with --verbose.
function(expect_failure rc line)
  execute_process(COMMAND ${KRFXINFO} ${ARGN} RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got EQUAL rc OR NOT err MATCHES "^${line}\n$")
    message(FATAL_ERROR "krfxinfo ${ARGN} gave ${got}:\n${out}\n${err}\nexpected ${rc} and the one line ${line}")
  endif()
endfunction()

file(WRITE ${WORK}/not-krfx.krfx "this is not an archive\n")
set(p "krfxinfo: [^\n]*")
expect_failure(1 "${p}not-krfx.krfx: cannot open: not a KRFx archive: it is not a zip archive \\(Not a zip archive\\)"
               ${WORK}/not-krfx.krfx)
# Mended: a case the archive lacks was "cannot open: data missing"; it is
# named with the cases there are, as krfpicture names it.
expect_failure(1 "${p}sample-stored.krfx: no case 9 \\(cases: 1\\)" "${WORK}/sample-stored.krfx|9")
expect_failure(1 "${p}sample-stored.krfx\\|two: cannot open: no case number from 1 after the '\\|'"
               "${WORK}/sample-stored.krfx|two")
expect_failure(1 "${p}/no-such-folder/sample.krfx: cannot be written: no folder [^\n]*/no-such-folder"
               --write-sample ${WORK}/no-such-folder/sample.krfx)
# Mended: hostile archives all ended in "cannot open: data missing"; the
# line names what the reader found.
expect_failure(1 "${p}hostile-main-document-crc.krfx: cannot open: Error returned from file access library : CRC error"
               ${SEEDS}/hostile-main-document-crc.krfx)
expect_failure(1 "${p}hostile-nested-after-declaration.krfx: cannot open: Xml file 'KRF.xml' refused: it nests elements deeper than 256 levels"
               ${SEEDS}/hostile-nested-after-declaration.krfx)
expect_failure(1 "${p}hostile-attribute-32mib-forged.krfx: cannot open: Xml file 'KRF.xml' declares 33554468 bytes, more than the 33554432 an Xml document may hold"
               ${SEEDS}/hostile-attribute-32mib-forged.krfx)
set(usage "usage: krfxinfo \\[--verbose\\] FILE\\[\\|CASE\\]\n       krfxinfo \\[--verbose\\] --write-sample OUT \\[stored\\]")
expect_failure(2 "${usage}")
# Mended: a wrong word after the sample's name, a missing name or file,
# were answered with the usage alone.
expect_failure(2 "krfxinfo: unexpected argument zipped\n${usage}" --write-sample ${WORK}/x.krfx zipped)
expect_failure(2 "krfxinfo: OUT is missing\n${usage}" --write-sample)
expect_failure(2 "krfxinfo: FILE is missing\n${usage}" --verbose)
# Mended: the sample was written under any name, which krfxinfo then
# refused to read as an archive; the name is refused first, in the archive
# check's words, on the limit of the rule and one past it, and nothing is
# written.
expect_failure(2 "krfxinfo: [^\n]*/s\\.txt: not an archive's name: its name does not end in \\.krfx\n${usage}"
               --write-sample ${WORK}/s.txt)
expect_failure(2 "krfxinfo: [^\n]*/s\\.krfx\\.txt: not an archive's name: its name does not end in \\.krfx\n${usage}"
               --write-sample ${WORK}/s.krfx.txt stored)
expect_failure(2 "krfxinfo: stored: not an archive's name: its name does not end in \\.krfx\n${usage}"
               --write-sample stored)
if(EXISTS ${WORK}/s.txt OR EXISTS ${WORK}/s.krfx.txt)
  message(FATAL_ERROR "A refused sample name was written")
endif()
run_krfxinfo(written --write-sample ${WORK}/upper.KRFX)
run_krfxinfo(text ${WORK}/upper.KRFX)
expect_lines("${text}" ${main_lines})

execute_process(COMMAND ${KRFXINFO} --verbose ${SEEDS}/hostile-main-document-crc.krfx RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "ERROR: [^\n]*CRC error[^\n]*\n[^\n]*-func: "
   OR NOT err MATCHES "hostile-main-document-crc.krfx: cannot open: Error returned from file access library : CRC error\n$")
  message(FATAL_ERROR "krfxinfo --verbose on an archive with a damaged main document gave ${rc}:\n${out}\n${err}")
endif()

# Mended: writing the sample through a symbolic link truncated the file the
# link pointed to before replacing the link.
file(WRITE ${WORK}/link-target.txt "precious\n")
file(REMOVE ${WORK}/link.krfx)
file(CREATE_LINK ${WORK}/link-target.txt ${WORK}/link.krfx SYMBOLIC)
run_krfxinfo(written --write-sample ${WORK}/link.krfx)
file(READ ${WORK}/link-target.txt target)
if(NOT target STREQUAL "precious\n" OR IS_SYMLINK ${WORK}/link.krfx)
  message(FATAL_ERROR "Writing over a link changed the file it named (\"${target}\") or kept the link")
endif()
run_krfxinfo(text ${WORK}/link.krfx|1)
expect_lines("${text}" ${main_lines})
