# Fails unless the export library needs the simulation engine library and
# holds the whole-database KRFx writer itself, and the engine library holds
# none of that writer: the writer is built into qlnwriter only.
#
# Arguments (-D): READELF, NM, WRITER (qlnwriter's file), MESH (qlnmesh's).
execute_process(COMMAND ${READELF} -d ${WRITER} OUTPUT_VARIABLE needed RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf -d ${WRITER} failed")
endif()
if(NOT needed MATCHES "Shared library: \\[libqlnmesh")
  message(FATAL_ERROR "${WRITER} does not need qlnmesh:\n${needed}")
endif()

foreach(library IN ITEMS WRITER MESH)
  execute_process(COMMAND ${NM} -D --defined-only ${${library}} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm -D ${${library}} failed")
  endif()
  string(REGEX MATCHALL "[^\n]*(KRFxDatabaseExport|KRFxDataFEMPartSurfaceGnerator|KRFxDbExpResultBlocksToExport)[^\n]*"
         found "${symbols}")
  set(defined_${library} ${found})
endforeach()
if(defined_MESH)
  list(JOIN defined_MESH "\n" shown)
  message(FATAL_ERROR "${MESH} holds parts of the whole-database writer:\n${shown}")
endif()
if(NOT defined_WRITER)
  message(FATAL_ERROR "${WRITER} defines no symbol of the whole-database writer")
endif()
list(LENGTH defined_WRITER count)
message(STATUS "${WRITER} needs qlnmesh and defines ${count} symbols of the whole-database writer; qlnmesh none")
