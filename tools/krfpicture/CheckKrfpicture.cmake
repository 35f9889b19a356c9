# Runs krfpicture on the block sample and checks the picture it writes with
# krfpicture-check (size, legend bar against the legend's colours, model
# inside its projected box); then a state and a scalar the file does not
# have, the usage error and a picture size out of bounds, with their
# messages and exit codes.
file(MAKE_DIRECTORY ${WORK})
set(picture ${WORK}/block.png)
file(REMOVE ${picture})
execute_process(COMMAND ${KRFPICTURE} ${SAMPLE} --state 3 --scalar 5 --size 480x320 ${picture}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "krfpicture failed (${rc}):\n${out}\n${err}")
endif()
set(n "(-?[0-9]+)")
if(NOT out MATCHES "Model box in pixels: ${n} ${n} ${n} ${n}\n")
  message(FATAL_ERROR "No model box in:\n${out}")
endif()
set(model ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
if(NOT out MATCHES "Legend bar in pixels: ${n} ${n} ${n} ${n}\n")
  message(FATAL_ERROR "No legend bar in:\n${out}")
endif()
set(bar ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
if(NOT out MATCHES "Legend colours: minimum ${n} ${n} ${n}, maximum ${n} ${n} ${n}\n")
  message(FATAL_ERROR "No legend colours in:\n${out}")
endif()
set(colours ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} ${CMAKE_MATCH_5} ${CMAKE_MATCH_6})
if(NOT out MATCHES "Wrote [^\n]*block.png: 480x320, state 3, scalar 5, [1-9][0-9]* render parts drawn, legend drawn\n")
  message(FATAL_ERROR "Unexpected summary:\n${out}")
endif()
execute_process(COMMAND ${CHECKER} ${picture} 480 320 ${model} ${bar} ${colours}
                RESULT_VARIABLE rc OUTPUT_VARIABLE check ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The picture fails its checks:\n${check}\n${err}\nkrfpicture said:\n${out}")
endif()
message(STATUS "${check}")

execute_process(COMMAND ${KRFPICTURE} ${SAMPLE} --state 9 --scalar 5 ${WORK}/none.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "krfpicture: [^\n]*block.krf: no state 9\n" OR EXISTS ${WORK}/none.png)
  message(FATAL_ERROR "A missing state gave ${rc}:\n${out}\n${err}")
endif()
execute_process(COMMAND ${KRFPICTURE} ${SAMPLE} --state 1 --scalar 99 ${WORK}/none.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "krfpicture: [^\n]*block.krf: no scalar result 99\n")
  message(FATAL_ERROR "A missing scalar gave ${rc}:\n${out}\n${err}")
endif()
execute_process(COMMAND ${KRFPICTURE} ${SAMPLE} --state 1 ${WORK}/none.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err STREQUAL "usage: krfpicture FILE --state ID --scalar ID [--size WxH] OUT.png\n")
  message(FATAL_ERROR "A missing --scalar gave ${rc}:\n${out}\n${err}")
endif()
execute_process(COMMAND ${KRFPICTURE} ${SAMPLE} --state 1 --scalar 5 --size 63x100 ${WORK}/none.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err STREQUAL "krfpicture: 63x100: size must be WxH, each 64 to 8192\n")
  message(FATAL_ERROR "A picture too small gave ${rc}:\n${out}\n${err}")
endif()
