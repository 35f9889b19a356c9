# Fails when the library's dynamic section needs the simulation engine
# library: the geometry component stands on the scene and core libraries only.
execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE needed RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf -d ${LIBRARY} failed")
endif()
if(NOT needed MATCHES "NEEDED")
  message(FATAL_ERROR "readelf -d ${LIBRARY} lists no needed libraries")
endif()
if(needed MATCHES "libqlnmesh")
  message(FATAL_ERROR "${LIBRARY} needs qlnmesh:\n${needed}")
endif()
message(STATUS "needed by ${LIBRARY}:\n${needed}")
