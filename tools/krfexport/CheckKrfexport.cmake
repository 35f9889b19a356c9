# Runs krfexport on the text sample and checks the main lines of what it
# prints and that every output file is there; then its failures: a missing
# input, an output folder that does not exist, usage errors, each with its
# exit code and its one line.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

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
        "compact geometry +[0-9.]+ ms +[0-9.]+ MB +[0-9.]+ MB/s")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "Missing line matching '${line}' in:\n${out}")
  endif()
endforeach()
foreach(file IN ITEMS plate.krfx plate-display.krfx plate.obj plate.mtl plate_Scalar5.png plate.qgeo)
  if(NOT EXISTS ${WORK}/${file})
    message(FATAL_ERROR "krfexport did not write ${file}")
  endif()
endforeach()
file(READ ${WORK}/plate.mtl mtl)
if(NOT mtl MATCHES "\nnewmtl plate_Scalar5\nmap_Kd plate_Scalar5.png\n")
  message(FATAL_ERROR "The MTL file names no legend texture:\n${mtl}")
endif()

function(expect_failure rc line)
  execute_process(COMMAND ${KRFEXPORT} ${ARGN} RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got EQUAL rc OR NOT err MATCHES "^${line}\n$")
    message(FATAL_ERROR "krfexport ${ARGN} gave ${got}:\n${out}\n${err}\nexpected ${rc} and the one line ${line}")
  endif()
endfunction()

expect_failure(1 "krfexport: [^\n]*/no-such.krf: cannot open" ${WORK}/no-such.krf ${WORK})
expect_failure(1 "krfexport: [^\n]*/no-such-folder/plate.krfx: cannot write the database archive"
               ${SAMPLE} ${WORK}/no-such-folder)
set(usage "usage: krfexport \\[--verbose\\] IN.krf OUTDIR")
expect_failure(2 "${usage}")
expect_failure(2 "${usage}" ${SAMPLE})
expect_failure(2 "${usage}" --quiet ${SAMPLE} ${WORK})
