# The install-host-example test (cmake -P): installs the build into a fresh
# prefix and uses it as a host would. It checks the installed libraries' and
# tools' dynamic sections (RUNPATH $ORIGIN for the libraries, $ORIGIN/../lib
# for the tools in bin/, nothing pointing into the build or source tree,
# sonames, no kit library needed that is not installed, the geometry
# component free of the simulation engine) and compiles the installed
# headers against the prefix alone, asking for the size of every class of
# the kit that they forward-declare (cmake/QlnPublicTypes.cmake), so a
# public signature naming a class that no installed header defines fails
# here. It builds the example result-calculator plug-in against the
# installed plug-in header alone. Then it configures, builds and runs
# examples/host through find_package(QlnKit), the package requests of
# cmake/QlnKitRequests.cmake checked in the same configure: the host uses
# every public class of the component APIs (each one named in its sources,
# checked against the classes the installed headers define), loads the
# plug-in, draws and picks testdata/block.krf and triangles of its own in
# views made with no arguments (an overlay plot in a corner, a captured
# situation applied to a new view, a view clip plane) and hears a failed
# open through a log destination of its own; it builds and runs the same host again with the
# pkg-config lines of README.md's section "Use the kit from your project",
# read from the file itself, so the two cannot drift; it builds examples/host-pkgconfig
# through qlnmesh.pc alone, and the same way a host with a log destination
# of its own (cmake/tests/HostLogDestination.cpp), which must hear the
# kit's lines of a failed open; and it runs every installed tool from the
# prefix's bin/. The hosts get the kit's compiler and, for a sanitized
# build, its sanitizer flags: a host without them cannot load sanitized
# libraries. Installing copies; nothing of the kit is rebuilt.
#
# Arguments (-D): BUILD_DIR, SOURCE_DIR, WORK_DIR, GENERATOR, MAKE_PROGRAM,
# CXX, SANITIZE_FLAGS (space separated, empty when unsanitized),
# WARNING_FLAGS (the build's own warning options, -Werror among them in a
# build that treats warnings as errors, so an example's warning fails the
# test), READELF,
# PKG_CONFIG, LIBRARIES and TOOLS (comma separated), VERSION, LIBDIR,
# INCLUDEDIR, BINDIR, DATADIR.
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

# An installed binary finds the kit's libraries through its RUNPATH alone
# (no RPATH), names no path of the build or source tree and needs no kit
# library that is not installed.
function(qln_host_check_dynamic path runpath)
  qln_host_run("readelf -d ${path}" dynamic ${READELF} -d ${path})
  string(REPLACE "$" "\\$" runpath_pattern "${runpath}")
  string(REPLACE "." "\\." runpath_pattern "${runpath_pattern}")
  if(NOT dynamic MATCHES "Library runpath: \\[${runpath_pattern}\\]" OR dynamic MATCHES "\\(RPATH\\)")
    message(FATAL_ERROR "${path} must find the kit's libraries through RUNPATH ${runpath} alone:\n${dynamic}")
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
  set(dynamic "${dynamic}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
set(libdir ${prefix}/${LIBDIR})
set(bindir ${prefix}/${BINDIR})
string(REPLACE "," ";" libraries "${LIBRARIES}")
string(REPLACE "," ";" tools "${TOOLS}")
string(REGEX MATCH "^[0-9]+" major "${VERSION}")
separate_arguments(sanitize UNIX_COMMAND "${SANITIZE_FLAGS}")
separate_arguments(warnings UNIX_COMMAND "${WARNING_FLAGS}")
include(${SOURCE_DIR}/cmake/QlnPublicTypes.cmake)
# What runs from the prefix finds the kit there or not at all.
unset(ENV{LD_LIBRARY_PATH})
# Sanitized programs that draw with Mesa (the host, krfpicture, krfreport)
# run without LeakSanitizer's __tls_get_addr interceptor, as the drawing
# tools do by default (tools/KRSanitizerDefaults.cpp says why: clang 14's
# leak check misreads one of Mesa's thread-local blocks under glibc 2.36 in
# some runs).
if(sanitize)
  if("$ENV{ASAN_OPTIONS}" STREQUAL "")
    set(ENV{ASAN_OPTIONS} "intercept_tls_get_addr=0")
  else()
    set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:intercept_tls_get_addr=0")
  endif()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
qln_host_run("cmake --install" ignored ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The installed libraries stand on their own.
foreach(library IN LISTS libraries)
  set(path ${libdir}/lib${library}.so.${major})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "lib${library}.so.${major} is not installed in ${libdir}")
  endif()
  qln_host_check_dynamic(${path} "$ORIGIN")
  if(NOT dynamic MATCHES "Library soname: \\[lib${library}\\.so\\.${major}\\]")
    message(FATAL_ERROR "${path} lacks the soname lib${library}.so.${major}:\n${dynamic}")
  endif()
  if(library STREQUAL "qlnshapes" AND dynamic MATCHES "libqlnmesh")
    message(FATAL_ERROR "${path} needs the simulation engine library:\n${dynamic}")
  endif()
endforeach()

# The tools, in bin/, find the libraries from there.
file(RELATIVE_PATH bin_to_lib ${bindir} ${libdir})
foreach(tool IN ITEMS krfinfo krfxinfo krfpicture krfexport krfreport)
  if(NOT tool IN_LIST tools)
    message(FATAL_ERROR "the tool ${tool} is not installed (installed: ${tools})")
  endif()
endforeach()
foreach(tool IN LISTS tools)
  if(NOT EXISTS ${bindir}/${tool})
    message(FATAL_ERROR "${tool} is not installed in ${bindir}")
  endif()
  qln_host_check_dynamic(${bindir}/${tool} "$ORIGIN/${bin_to_lib}")
endforeach()

# The installed headers: public ones and what they include, no engine or
# private header, and all of them compile against the prefix alone (each one
# alone is checked in the build, against a copy of this same set), every
# class of the kit they forward-declare defined by one of them.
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
# is installed, whether or not another header or the hosts include it; so
# are the plug-in interface and what a host listens to the kit with: the
# core library's log manager and the framework's logging.
set(api_globs)
foreach(api IN ITEMS Ug Plt Geo Exp Rep App)
  list(APPEND api_globs ${SOURCE_DIR}/*/qln${api}*.h)
endforeach()
file(GLOB api_headers ${api_globs})
list(FILTER api_headers EXCLUDE REGEX "_p\\.h$")
if(NOT api_headers)
  message(FATAL_ERROR "no public API header found in ${SOURCE_DIR}")
endif()
foreach(header IN LISTS api_headers ITEMS KVCResultCalculatorPlugin.h qlnCoreComponent.h qlnLogManager.h zvlLogManager.h
                       zvlLogger.h zvlLogDestination.h zvlLogDestinationConsole.h zvlLogEvent.h zvlCodeLocation.h)
  get_filename_component(name ${header} NAME)
  if(NOT EXISTS ${headerdir}/${name})
    message(FATAL_ERROR "the public header ${name} is not installed in ${headerdir}")
  endif()
endforeach()
qln_public_types_check_source(${WORK_DIR}/all-headers.cpp ${headers})
qln_host_run("compiling every installed header against ${headerdir}, every class it names complete" ignored
             ${CXX} -std=c++17 -fsyntax-only -I${headerdir} ${WORK_DIR}/all-headers.cpp)

# The example plug-in, from the installed plug-in interface alone.
set(plugin ${WORK_DIR}/plugin/libexampleplugin)
file(MAKE_DIRECTORY ${WORK_DIR}/plugin)
qln_host_run("building examples/plugin" ignored
             ${CXX} -std=c++17 ${sanitize} ${warnings} -shared -fPIC -fvisibility=hidden -I${headerdir}
             ${SOURCE_DIR}/examples/plugin/ExamplePlugin.cpp -o ${plugin}.so)

# The report templates krfreport installs, the two packages zipped (without
# folder entries), for the host's reports.
set(templates ${WORK_DIR}/templates)
set(shared_templates ${prefix}/${DATADIR}/qln/krfreport)
file(MAKE_DIRECTORY ${templates})
file(COPY ${shared_templates}/report.html DESTINATION ${templates})
foreach(package IN ITEMS presentation:report.pptx document:report.docx)
  string(REPLACE ":" ";" package "${package}")
  list(GET package 0 folder)
  list(GET package 1 zipped)
  file(GLOB_RECURSE members RELATIVE ${shared_templates}/${folder} ${shared_templates}/${folder}/*)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${templates}/${zipped} --format=zip -- ${members}
                  WORKING_DIRECTORY ${shared_templates}/${folder} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zipping the installed ${folder} template failed (${rc})")
  endif()
endforeach()

# Every public class of the component APIs is used by the host example.
qln_public_api_classes(api_classes ${headers})
file(GLOB host_sources ${SOURCE_DIR}/examples/host/*.cpp ${SOURCE_DIR}/examples/host/*.h)
set(host_text "")
foreach(source IN LISTS host_sources)
  file(READ ${source} text)
  string(APPEND host_text "${text}")
endforeach()
set(unused)
foreach(class IN LISTS api_classes)
  string(REGEX REPLACE "^.*::" "" name "${class}")
  if(NOT host_text MATCHES "[^A-Za-z0-9_]${name}[^A-Za-z0-9_]")
    list(APPEND unused ${class})
  endif()
endforeach()
if(unused)
  message(FATAL_ERROR "examples/host uses no ${unused}")
endif()

# Runs a build of examples/host in a work folder of its own and checks what
# it printed. The kit's own progress lines of a KRFx export (a line per
# state, part and result) are left out of the comparison. On a machine
# where no offscreen picture can be made, the host says "skipped: drawing
# ..." instead of each "drawn: ..." line (its picks still run): those lines
# are then compared without the drawing ones, all of which must have gone.
function(qln_host_run_example what folder program)
  set(work ${WORK_DIR}/${folder})
  qln_host_run("running ${what}" printed ${program} ${SOURCE_DIR}/testdata/plate.krf ${plugin} ${work} ${templates}
               ${SOURCE_DIR}/testdata/block.krf)
  string(REGEX REPLACE "(^|\n)(Exporting state|\t)[^\n]*" "" printed "${printed}")
  set(expected "qlnmesh ${VERSION}
qlnchart ${VERSION}
qlnshapes ${VERSION}
qlnwriter ${VERSION}
qlndocs ${VERSION}
qlnworkspace ${VERSION}
3 states
state 1 \"Initial\" at 0.25
state 2 \"Loaded\" at 0.5
state 3 \"Final\" at 0.75
plug-in results \"SCALED\" and \"TRIPLED\" of \"Scaled Pressure\"
memory source: 2 states, 2 scalar results, custom \"Twice\"
reader source: 2 states, state 2 loaded
model: 3 frames, pressure from 1000 to 3000.62
features: cut of 2 triangles, isosurface of 2, isovolume of 20, 4 particle traces
cubes: picked element 0, path of 100 points, sweep of 4 frames
properties: 18 sets from a model and a view
situation \"Plate, state 1\": 18 property sets stored and restored
plot \"Pressure over time\": 1 curve, y axis up to 7000
geometry: 7 parts, 6 drawn, picked part 1
export: KRFx file, 2 display cases, OBJ, compact geometry and web model written
reports: HTML, presentation and word-processor reports of 4 snapshots
application layer: 1 model, 2 parts, 3 states, 5 results, 1 situation
view: pixel (253, 186) picks element 673 of part 1 at (1.335, 0.365, 0.4)
situation: a new view of the captured parallel view picks the block at 200 pixels, 16 elements in a rectangle
drawn: the restored parallel view, the block where its pixels pick it
situation: a new view of the captured perspective view picks the block at 144 pixels, 64 elements in a rectangle
drawn: the restored perspective view, the block where its pixels pick it
clipped view: 99 pixels of the block behind the clip plane pick nothing, 99 beside it pick it
drawn: the clipped view, the background where no pixel picks an element
drawn: block.krf with fringes in 6 colours of its legend on 8 elements, the background around
drawn: the overlay plot in the bottom-right corner, 180 x 120 pixels from (310, 10)
drawn: element 642 highlighted in its colour inside its outline, element 756 labelled over the block
geometry view: pixels (50, 30) and (30, 50) pick triangles 0 and 1
drawn: the host's triangles in their colour, the background around
log: the host's destination heard 3 error lines of a failed open
every check passed
")
  string(REGEX MATCHALL "(^|\n)skipped: drawing [^\n]*" skipped "${printed}")
  if(skipped)
    list(JOIN skipped "" skipped)
    message(STATUS "${what} could not draw on this machine:${skipped}")
    string(REGEX REPLACE "(^|\n)skipped: drawing [^\n]*" "" printed "${printed}")
    string(REGEX REPLACE "(^|\n)drawn: [^\n]*" "" expected "${expected}")
  endif()
  qln_host_expect_output("${what}" "${printed}" "${expected}")
endfunction()

# The CMake package and the host example.
qln_host_run("configuring examples/host" configured
             ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/host -B ${WORK_DIR}/host -G ${GENERATOR}
             -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX}
             "-DCMAKE_CXX_FLAGS=${SANITIZE_FLAGS} ${WARNING_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZE_FLAGS}"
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
qln_host_run_example("examples/host" host-work ${WORK_DIR}/host/qlnhost)

# README's pkg-config recipe, as README.md spells it: the indented lines of
# its section "Use the kit from your project" that set PKG_CONFIG_PATH or
# call the compiler with pkg-config, run by the shell in a copy of the host
# example, with the prefix in place of README's /opt/qln (and, for a
# sanitized build, the sanitizer flags after the compiler's name). The
# program it builds must start without a library path.
file(READ ${SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "## Use the kit from your project" section_start)
if(section_start EQUAL -1)
  message(FATAL_ERROR "README.md has no section \"Use the kit from your project\"")
endif()
string(SUBSTRING "${readme}" ${section_start} -1 section)
string(FIND "${section}" "\n## " section_end)
string(SUBSTRING "${section}" 0 ${section_end} section)
string(REGEX MATCHALL "\n    [^\n]*" indented "${section}")
set(recipe)
set(recipe_program)
foreach(line IN LISTS indented)
  string(REGEX REPLACE "^\n    " "" line "${line}")
  if(line MATCHES "^export PKG_CONFIG_PATH=")
    list(APPEND recipe "${line}")
  elseif(line MATCHES "^c\\+\\+ .*\\$\\(pkg-config --cflags --libs [^)]*\\)")
    if(NOT line MATCHES " -o ([^ ]+)")
      message(FATAL_ERROR "README's compiler line names no program (-o): ${line}")
    endif()
    set(recipe_program ${CMAKE_MATCH_1})
    string(REGEX REPLACE "^c\\+\\+ " "${CXX} ${SANITIZE_FLAGS} ${WARNING_FLAGS} " line "${line}")
    list(APPEND recipe "${line}")
  endif()
endforeach()
list(LENGTH recipe recipe_lines)
if(NOT recipe_lines EQUAL 2 OR NOT recipe_program)
  message(FATAL_ERROR "README's pkg-config recipe is not one PKG_CONFIG_PATH line and one compiler line: ${recipe}")
endif()
list(JOIN recipe "\n" script)
string(REPLACE "/opt/qln" "${prefix}" script "${script}")
set(readme_host ${WORK_DIR}/readme-host)
file(GLOB host_files ${SOURCE_DIR}/examples/host/*.cpp ${SOURCE_DIR}/examples/host/*.h)
file(COPY ${host_files} DESTINATION ${readme_host})
qln_host_run("building examples/host with README's pkg-config lines:\n${script}\n" ignored
             sh -e -c "${script}" WORKING_DIRECTORY ${readme_host})
unset(ENV{PKG_CONFIG_PATH})
qln_host_run_example("examples/host built with README's lines" readme-host-work ${readme_host}/${recipe_program})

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
             ${CXX} -std=c++17 ${sanitize} ${warnings} ${SOURCE_DIR}/examples/host-pkgconfig/host.cpp ${flags}
             -Wl,-rpath,${libdir} -o ${WORK_DIR}/qlnhost-pkgconfig)
qln_host_run("running examples/host-pkgconfig" printed ${WORK_DIR}/qlnhost-pkgconfig)
qln_host_expect_output("examples/host-pkgconfig" "${printed}" "qlnmesh ${VERSION}: 3 nodes\n")

# A host's own log destination (cmake/tests/HostLogDestination.cpp), from
# the installed headers and qlnmesh.pc alone: set on "qln" at the info level
# before the grid component is initialized, it hears the failed open of a
# file that is not there, from the loggers the kit made afterwards.
qln_host_run("building cmake/tests/HostLogDestination.cpp" ignored
             ${CXX} -std=c++17 ${sanitize} ${warnings} ${SOURCE_DIR}/cmake/tests/HostLogDestination.cpp ${flags}
             -Wl,-rpath,${libdir} -o ${WORK_DIR}/hostlog)
set(missing ${WORK_DIR}/no-such-file.krf)
qln_host_run("running cmake/tests/HostLogDestination.cpp" printed ${WORK_DIR}/hostlog ${missing})
qln_host_expect_output("cmake/tests/HostLogDestination.cpp" "${printed}" "3 qln.zvl.unstruct: KRDatabase::Open() called. Database ID: 1
1 qln.zvl.unstruct.krf: Error opening file, file not found: '${missing}'
1 qln.zvl.unstruct: Error opening database via interface.
1 qln.comp.UnstructGrid.krf: Error opening KRF file. (UnstructError: 4) '${missing}'
")

# The tools, run from the prefix's bin/ (krfreport with the templates
# installed beside it), each saying what it did. Every installed tool runs.
set(tool_work ${WORK_DIR}/tools)
file(MAKE_DIRECTORY ${tool_work}/export ${tool_work}/report ${tool_work}/tmp)
set(ENV{TMPDIR} ${tool_work}/tmp)
set(sample ${SOURCE_DIR}/testdata/plate.krf)
# tool | arguments, separated by blanks | a line it prints
set(tool_runs
  "krfinfo|${sample}|Scalar 5 \"Pressure\""
  "krfxinfo|--write-sample ${tool_work}/sample.krfx|Wrote ${tool_work}/sample.krfx"
  "krfxinfo|${tool_work}/sample.krfx|Cases: 1"
  "krfpicture|${sample} --state 1 --scalar 5 --size 64x64 ${tool_work}/plate.png|Wrote ${tool_work}/plate.png"
  "krfexport|${sample} ${tool_work}/export|${tool_work}/export/plate.krfx"
  "krfreport|${sample} ${tool_work}/report|${tool_work}/report/plate-report.html")
set(tools_run)
foreach(entry IN LISTS tool_runs)
  if(NOT entry MATCHES "^([^|]+)\\|([^|]*)\\|(.*)$")
    message(FATAL_ERROR "malformed tool run: ${entry}")
  endif()
  set(tool ${CMAKE_MATCH_1})
  set(expected "${CMAKE_MATCH_3}")
  separate_arguments(arguments UNIX_COMMAND "${CMAKE_MATCH_2}")
  qln_host_run("${bindir}/${tool} ${arguments}" printed ${bindir}/${tool} ${arguments})
  string(FIND "${printed}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${bindir}/${tool} printed no '${expected}':\n${printed}")
  endif()
  list(APPEND tools_run ${tool})
endforeach()
foreach(tool IN LISTS tools)
  if(NOT tool IN_LIST tools_run)
    message(FATAL_ERROR "the installed tool ${tool} is not run here")
  endif()
endforeach()
file(GLOB leftovers ${tool_work}/tmp/*)
if(leftovers)
  message(FATAL_ERROR "the tools left temporary files behind: ${leftovers}")
endif()
