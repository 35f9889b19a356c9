# The install-host-example test (cmake -P): installs the build into a fresh
# prefix and uses it as a host would. It checks the installed libraries'
# dynamic sections (RUNPATH $ORIGIN and nothing pointing into the build or
# source tree, sonames, no kit library needed that is not installed, the
# geometry component free of the simulation engine) and compiles the
# installed headers against the prefix alone. Then it configures, builds and
# runs examples/host through find_package(QlnKit), the package requests of
# cmake/QlnKitRequests.cmake checked in the same configure, the host
# printing the states of testdata/plate.krf; and it builds and runs
# examples/host-pkgconfig through pkg-config alone. The hosts get the kit's
# compiler and, for a sanitized build, its sanitizer flags: a host without
# them cannot load sanitized libraries. Installing copies; nothing of the
# kit is rebuilt.
#
# Arguments (-D): BUILD_DIR, SOURCE_DIR, WORK_DIR, GENERATOR, MAKE_PROGRAM,
# CXX, SANITIZE_FLAGS (space separated, empty when unsanitized), READELF,
# PKG_CONFIG, LIBRARIES (comma separated), VERSION, LIBDIR, INCLUDEDIR.
cmake_minimum_required(VERSION 3.25)

# Runs a command; a failure stops the test with the command's output.
function(qln_host_run what out_var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

# The text a host program printed must be exactly the expected one.
function(qln_host_expect_output what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what} printed\n${actual}\ninstead of\n${expected}")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(libdir ${prefix}/${LIBDIR})
string(REPLACE "," ";" libraries "${LIBRARIES}")
string(REGEX MATCH "^[0-9]+" major "${VERSION}")
separate_arguments(sanitize UNIX_COMMAND "${SANITIZE_FLAGS}")

file(REMOVE_RECURSE ${WORK_DIR})
qln_host_run("cmake --install" ignored ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The installed libraries stand on their own.
foreach(library IN LISTS libraries)
  set(path ${libdir}/lib${library}.so.${major})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "lib${library}.so.${major} is not installed in ${libdir}")
  endif()
  qln_host_run("readelf -d ${path}" dynamic ${READELF} -d ${path})
  if(NOT dynamic MATCHES "Library runpath: \\[\\$ORIGIN\\]" OR dynamic MATCHES "\\(RPATH\\)")
    message(FATAL_ERROR "${path} must find the kit's libraries through RUNPATH $ORIGIN alone:\n${dynamic}")
  endif()
  if(NOT dynamic MATCHES "Library soname: \\[lib${library}\\.so\\.${major}\\]")
    message(FATAL_ERROR "${path} lacks the soname lib${library}.so.${major}:\n${dynamic}")
  endif()
  foreach(tree IN ITEMS ${BUILD_DIR} ${SOURCE_DIR})
    string(FIND "${dynamic}" "${tree}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${path} names a path in ${tree}:\n${dynamic}")
    endif()
  endforeach()
  string(REGEX MATCHALL "Shared library: \\[libqln[^]]*\\]" kit_needed "${dynamic}")
  foreach(entry IN LISTS kit_needed)
    string(REGEX REPLACE "^Shared library: \\[lib(.*)\\.so\\.${major}\\]$" "\\1" needed "${entry}")
    if(NOT needed IN_LIST libraries)
      message(FATAL_ERROR "${path} needs a kit library that is not installed: ${entry}")
    endif()
  endforeach()
  if(library STREQUAL "qlnshapes" AND dynamic MATCHES "libqlnmesh")
    message(FATAL_ERROR "${path} needs the simulation engine library:\n${dynamic}")
  endif()
endforeach()

# The installed headers: public ones and what they include, no engine or
# private header, and all of them compile against the prefix alone (each one
# alone is checked in the build, against a copy of this same set).
set(headerdir ${prefix}/${INCLUDEDIR}/qln)
file(GLOB headers ${headerdir}/*.h)
if(NOT headers)
  message(FATAL_ERROR "no public header is installed in ${headerdir}")
endif()
file(GLOB internal ${headerdir}/KRO* ${headerdir}/*_p.h)
if(internal)
  message(FATAL_ERROR "internal headers are installed: ${internal}")
endif()
# Every public API header at the top of a library folder of the source tree
# is installed, whether or not another header or the hosts include it.
set(api_globs)
foreach(api IN ITEMS Ug Plt Geo Exp Rep App)
  list(APPEND api_globs ${SOURCE_DIR}/*/qln${api}*.h)
endforeach()
file(GLOB api_headers ${api_globs})
list(FILTER api_headers EXCLUDE REGEX "_p\\.h$")
if(NOT api_headers)
  message(FATAL_ERROR "no public API header found in ${SOURCE_DIR}")
endif()
foreach(header IN LISTS api_headers)
  get_filename_component(name ${header} NAME)
  if(NOT EXISTS ${headerdir}/${name})
    message(FATAL_ERROR "the public header ${name} is not installed in ${headerdir}")
  endif()
endforeach()
list(TRANSFORM headers PREPEND "#include \"")
list(TRANSFORM headers APPEND "\"")
list(JOIN headers "\n" includes)
file(WRITE ${WORK_DIR}/all-headers.cpp "${includes}\n")
qln_host_run("compiling every installed header against ${headerdir}" ignored
             ${CXX} -std=c++17 -fsyntax-only -I${headerdir} ${WORK_DIR}/all-headers.cpp)

# The CMake package and the host example.
qln_host_run("configuring examples/host" configured
             ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/host -B ${WORK_DIR}/host -G ${GENERATOR}
             -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX}
             "-DCMAKE_CXX_FLAGS=${SANITIZE_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZE_FLAGS}"
             -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
             -DCMAKE_PROJECT_INCLUDE=${SOURCE_DIR}/cmake/QlnKitRequests.cmake)
foreach(line IN ITEMS "QlnKit ${VERSION} found in ${libdir}/cmake/QlnKit"
                      "QlnKit package requests answered as expected")
  string(FIND "${configured}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "configuring examples/host printed no '${line}':\n${configured}")
  endif()
endforeach()
qln_host_run("building examples/host" ignored ${CMAKE_COMMAND} --build ${WORK_DIR}/host)
qln_host_run("running examples/host" printed ${WORK_DIR}/host/qlnhost ${SOURCE_DIR}/testdata/plate.krf)
qln_host_expect_output("examples/host" "${printed}" "qlnmesh ${VERSION}
qlnchart ${VERSION}
qlnshapes ${VERSION}
3 states
state 1 \"Initial\" at 0.25
state 2 \"Loaded\" at 0.5
state 3 \"Final\" at 0.75
")

# pkg-config: each file names the libraries its library links (overview of
# the deliverables), and a one-file host builds from qlnmesh.pc alone.
set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
set(pc_links
  "qlnbase:qlnbase"
  "qlnscene:qlnscene qlnbase"
  "qlnzipkit:qlnzipkit"
  "qlnchart:qlnchart qlnscene qlnbase"
  "qlnshapes:qlnshapes qlnscene qlnbase"
  "qlnmesh:qlnmesh qlnbase qlnscene qlnchart qlnzipkit"
  "qlnwriter:qlnwriter qlnmesh qlnbase qlnscene qlnchart qlnzipkit"
  "qlndocs:qlndocs qlnmesh qlnbase qlnscene qlnchart qlnzipkit"
  "qlnintake:qlnintake qlnmesh qlnbase qlnscene qlnchart qlnzipkit"
  "qlnworkspace:qlnworkspace qlnwriter qlnmesh qlnintake qlnbase qlnscene qlnchart qlnzipkit")
set(pc_checked)
foreach(entry IN LISTS pc_links)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 pc)
  list(GET entry 1 expected)
  if(NOT pc IN_LIST libraries)
    message(FATAL_ERROR "${pc} is not installed, so it has no pkg-config file")
  endif()
  list(APPEND pc_checked ${pc})
  qln_host_run("pkg-config --libs ${pc}" flags ${PKG_CONFIG} --libs ${pc})
  string(REGEX MATCHALL "-lqln[a-z]+" linked "${flags}")
  string(REPLACE "-l" "" linked "${linked}")
  separate_arguments(expected)
  list(SORT linked)
  list(SORT expected)
  if(NOT linked STREQUAL expected)
    message(FATAL_ERROR "pkg-config --libs ${pc} links ${linked} instead of ${expected}: ${flags}")
  endif()
endforeach()
foreach(library IN LISTS libraries)
  if(NOT library IN_LIST pc_checked)
    message(FATAL_ERROR "the libraries ${library}.pc links are not checked here")
  endif()
endforeach()
qln_host_run("pkg-config --cflags --libs qlnmesh" flags ${PKG_CONFIG} --cflags --libs qlnmesh)
separate_arguments(flags UNIX_COMMAND "${flags}")
qln_host_run("building examples/host-pkgconfig" ignored
             ${CXX} -std=c++17 ${sanitize} ${SOURCE_DIR}/examples/host-pkgconfig/host.cpp ${flags}
             -Wl,-rpath,${libdir} -o ${WORK_DIR}/qlnhost-pkgconfig)
qln_host_run("running examples/host-pkgconfig" printed ${WORK_DIR}/qlnhost-pkgconfig)
qln_host_expect_output("examples/host-pkgconfig" "${printed}" "qlnmesh ${VERSION}: 3 nodes\n")
