# Writes the sample archive deflated and stored, runs krfxinfo on both and
# checks the main lines of what it prints; then a file that is not a KRFx
# archive and a case the archive lacks, which must fail with a message and
# exit code 1, and the usage error; the cases that the case writer wrote
# for the fuzz seeds; and a sample written over a symbolic link, which must
# replace the link and leave the file it named alone.
file(MAKE_DIRECTORY ${WORK})

function(run_krfxinfo out_var)
  execute_process(COMMAND ${KRFXINFO} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "krfxinfo ${ARGN} failed (${rc}):\n${out}\n${err}")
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
    "Cases: 1, current 1\n"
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
# the full element model and the display model only.
foreach(seed full display)
  run_krfxinfo(text ${SEEDS}/case-${seed}.krfx)
  expect_lines("${text}" "Cases: 1, current 1\n" "  Case 1 \"Case 1\" database 1\n" "States: 1\n"
               "    geometry [0-9]+: 1 parts, [0-9]+ nodes, 9 elements\n")
endforeach()

file(WRITE ${WORK}/not-krfx.krfx "this is not an archive\n")
execute_process(COMMAND ${KRFXINFO} ${WORK}/not-krfx.krfx RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "krfxinfo: [^\n]*not-krfx.krfx: cannot open: not a KRFx file \\(code 8\\)\n")
  message(FATAL_ERROR "A file that is not a KRFx archive gave ${rc}:\n${out}\n${err}")
endif()

execute_process(COMMAND ${KRFXINFO} "${WORK}/sample-stored.krfx|9" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "krfxinfo: [^\n]*sample-stored.krfx\\|9: cannot open: data missing \\(code 9\\)\n")
  message(FATAL_ERROR "A case the archive lacks gave ${rc}:\n${out}\n${err}")
endif()

execute_process(COMMAND ${KRFXINFO} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err STREQUAL "usage: krfxinfo FILE[|CASE]\n       krfxinfo --write-sample OUT [stored]\n")
  message(FATAL_ERROR "krfxinfo without a file gave ${rc}:\n${out}\n${err}")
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
