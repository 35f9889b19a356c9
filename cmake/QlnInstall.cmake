# Installing the kit: the shared libraries with their sonames, the public
# headers flat in include/qln/, a CMake package (find_package(QlnKit)) and a
# pkg-config file per library, so a host builds against an installed prefix
# as it would against any system package.
#
# Each library's CMakeLists calls qln_install_library() once. The headers
# installed are the public ones it names (the _p ones left out) and every
# header those reach through quoted includes. That closure is computed at the
# end of the top-level CMakeLists, when every installed library's include
# roots are known, so a public header that starts including another core
# header brings it along without a build edit. Installed headers include
# each other by bare name, hence the flat folder; a public header that
# reaches a header by a folder path ("DataModel/KRODataFEMPart.h"), an engine
# KRO header or a private _p header stops the configure, since a host could
# not compile it. A forward declaration brings no header along: a class of
# the kit that an installed signature only names must have its header among
# a library's public ones, which the build checks (QlnPublicTypes.cmake).
#
# Installed libraries find each other through RUNPATH $ORIGIN; the private
# dependencies (libzip, zlib, libdeflate, libjpeg, TinyXML, OpenGL, FreeType,
# libpng, bzip2) stay link-time dependencies of the shared libraries, and the package
# finds again only what a target carries publicly (Threads, for qlnbase).
include_guard(GLOBAL)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/QlnPublicTypes.cmake)

set(QLN_INSTALL_HEADER_DIR ${CMAKE_INSTALL_INCLUDEDIR}/qln)
set(QLN_INSTALL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QlnKit)

# qln_install_library(<target> [PUBLIC_HEADERS <glob>...]) installs a shared
# library into the QlnKitTargets export set (QlnKit::<target>), with the
# headers the globs name (relative to the calling folder) and their closure.
# Each of its include roots must be wrapped in a $<BUILD_INTERFACE:...> of
# its own (one folder per wrapper); the installed target's include folder is
# added here. A library that joins later needs this one call.
function(qln_install_library target)
  cmake_parse_arguments(QI "" "" "PUBLIC_HEADERS" ${ARGN})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN")
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${QLN_INSTALL_HEADER_DIR}>)
  install(TARGETS ${target} EXPORT QlnKitTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set(headers)
  foreach(glob IN LISTS QI_PUBLIC_HEADERS)
    if(NOT IS_ABSOLUTE "${glob}")
      set(glob ${CMAKE_CURRENT_SOURCE_DIR}/${glob})
    endif()
    file(GLOB found CONFIGURE_DEPENDS ${glob})
    if(NOT found)
      message(FATAL_ERROR "qln_install_library(${target}): no public header matches ${glob}")
    endif()
    list(APPEND headers ${found})
  endforeach()
  list(FILTER headers EXCLUDE REGEX "_p\\.h$")
  set_property(GLOBAL APPEND PROPERTY QLN_INSTALLED_LIBRARIES ${target})
  set_property(GLOBAL APPEND PROPERTY QLN_PUBLIC_HEADER_SEEDS ${headers})
endfunction()

# qln_install_tool(<target>) installs one of the kit's programs into bin/,
# finding the installed libraries through RUNPATH $ORIGIN/../lib (the path
# from bin/ to lib/ of the prefix), so that it runs from any prefix without
# a library path. The install test runs each of them from the prefix.
function(qln_install_tool target)
  file(RELATIVE_PATH libdir /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${libdir}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY QLN_INSTALLED_TOOLS ${target})
endfunction()

# The source folders a target's users include from: its build-tree include
# roots.
function(_qln_build_include_roots out target)
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  set(roots)
  foreach(dir IN LISTS dirs)
    if(dir MATCHES "^\\$<BUILD_INTERFACE:(.*)>$")
      list(APPEND roots ${CMAKE_MATCH_1})
    elseif(dir MATCHES "^\\$<INSTALL_INTERFACE:")
      continue()
    else()
      message(FATAL_ERROR "${target}: the include root ${dir} is no $<BUILD_INTERFACE:...>; "
                          "an installed target cannot name a source folder")
    endif()
  endforeach()
  set(${out} ${roots} PARENT_SCOPE)
endfunction()

# Every header the seeds reach through quoted includes, resolved the way the
# compiler does (the including header's folder first, then the roots).
function(_qln_public_header_closure out seeds roots)
  set(closure)
  set(names)
  set(queue ${seeds})
  while(queue)
    list(POP_FRONT queue header)
    if(header IN_LIST closure)
      continue()
    endif()
    get_filename_component(name ${header} NAME)
    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${header})
    if(name MATCHES "^KRO" OR name MATCHES "_p\\.h$")
      message(FATAL_ERROR "${shown} would be installed: engine and private headers stay internal "
                          "(reached from a public header)")
    endif()
    if(name IN_LIST names)
      message(FATAL_ERROR "Two public headers are named ${name} (one is ${shown}); installed headers share one folder")
    endif()
    list(APPEND closure ${header})
    list(APPEND names ${name})
    file(STRINGS ${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(here ${header} DIRECTORY)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      if(included MATCHES "/")
        message(FATAL_ERROR "${shown} includes \"${included}\": a public header includes others by bare name only")
      endif()
      set(found)
      foreach(dir IN ITEMS ${here} ${roots})
        if(EXISTS ${dir}/${included})
          set(found ${dir}/${included})
          break()
        endif()
      endforeach()
      if(NOT found)
        message(FATAL_ERROR "${shown} includes \"${included}\", which no installed library's include root holds")
      endif()
      list(APPEND queue ${found})
    endforeach()
  endwhile()
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# Every installed header compiles alone with the installed headers as its
# only include folder: a build-tree copy of exactly the installed set, one
# generated source per header, built with everything else in every build
# (so both compilers and -Werror see the public headers). One more source
# includes them all and asks for the size of every class of the kit that
# they forward-declare (QlnPublicTypes.cmake): a public signature naming a
# class that no installed header defines fails the build.
function(_qln_public_headers_alone headers)
  set(staged ${CMAKE_BINARY_DIR}/QlnPublicHeaders/include/qln)
  file(MAKE_DIRECTORY ${staged})
  set(copies)
  set(checks)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    get_filename_component(stem ${header} NAME_WE)
    add_custom_command(OUTPUT ${staged}/${name}
                       COMMAND ${CMAKE_COMMAND} -E copy ${header} ${staged}/${name}
                       DEPENDS ${header} VERBATIM)
    # Copied when configuring as well, so that a pass which only checks the
    # sources of a configured build (scripts/compile-check.py) finds it.
    file(COPY_FILE ${header} ${staged}/${name} ONLY_IF_DIFFERENT)
    list(APPEND copies ${staged}/${name})
    set(check ${CMAKE_BINARY_DIR}/QlnPublicHeaders/${stem}Alone.cpp)
    file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${name}\"\n")
    list(APPEND checks ${check})
  endforeach()
  set(complete ${CMAKE_BINARY_DIR}/QlnPublicHeaders/QlnPublicTypesComplete.cpp)
  qln_public_types_check_source(${complete} ${headers})
  add_library(QlnPublicHeadersAlone OBJECT ${checks} ${complete} ${copies})
  set_target_properties(QlnPublicHeadersAlone PROPERTIES UNITY_BUILD OFF)
  target_include_directories(QlnPublicHeadersAlone PRIVATE ${staged})
endfunction()

# One pkg-config file per library from one template; Requires names the
# installed libraries it links publicly, and the prefix is found from the
# file's own place, so the prefix given to cmake --install holds.
function(_qln_pkg_config_file target installed)
  set(QLN_PC_NAME ${target})
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  set(requires)
  foreach(link IN LISTS links)
    if(link IN_LIST installed)
      list(APPEND requires ${link})
    endif()
  endforeach()
  list(JOIN requires " " QLN_PC_REQUIRES)
  set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH QLN_PC_PREFIX /prefix/${pcdir} /prefix)
  string(REGEX REPLACE "/$" "" QLN_PC_PREFIX "${QLN_PC_PREFIX}")
  foreach(kind LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
      set(QLN_PC_${kind} ${CMAKE_INSTALL_${kind}})
    else()
      set(QLN_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
    endif()
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/qln.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/${target}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/${target}.pc DESTINATION ${pcdir})
endfunction()

# Runs once at the end of the top-level CMakeLists.
function(_qln_install_package)
  get_property(installed GLOBAL PROPERTY QLN_INSTALLED_LIBRARIES)
  get_property(seeds GLOBAL PROPERTY QLN_PUBLIC_HEADER_SEEDS)
  if(NOT installed)
    return()
  endif()

  set(roots)
  foreach(target IN LISTS installed)
    _qln_build_include_roots(target_roots ${target})
    list(APPEND roots ${target_roots})
    _qln_pkg_config_file(${target} "${installed}")
  endforeach()
  list(REMOVE_DUPLICATES roots)
  _qln_public_header_closure(headers "${seeds}" "${roots}")
  install(FILES ${headers} DESTINATION ${QLN_INSTALL_HEADER_DIR})
  _qln_public_headers_alone("${headers}")

  install(EXPORT QlnKitTargets NAMESPACE QlnKit:: DESTINATION ${QLN_INSTALL_PACKAGE_DIR})
  list(JOIN installed " " QLN_INSTALLED_LIBRARIES)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QlnKitConfig.cmake.in
                                ${CMAKE_BINARY_DIR}/QlnKitConfig.cmake
                                INSTALL_DESTINATION ${QLN_INSTALL_PACKAGE_DIR})
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/QlnKitConfigVersion.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/QlnKitConfig.cmake ${CMAKE_BINARY_DIR}/QlnKitConfigVersion.cmake
          DESTINATION ${QLN_INSTALL_PACKAGE_DIR})

  if(QLN_BUILD_TESTS)
    get_property(tools GLOBAL PROPERTY QLN_INSTALLED_TOOLS)
    _qln_add_install_test("${installed}" "${tools}")
    # The header scan behind the complete-types check, on header sets of its
    # own.
    add_test(NAME public-types-scan
             COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/public-types-scan
                     -DCXX=${CMAKE_CXX_COMPILER} -P ${PROJECT_SOURCE_DIR}/cmake/tests/PublicTypesScanTest.cmake)
  endif()
endfunction()

# install-host-example: cmake/QlnInstallHostExample.cmake installs this build
# into a prefix in the build tree, builds the example plug-in and the host
# examples against it and runs the installed tools.
function(_qln_add_install_test installed tools)
  find_program(QLN_READELF readelf)
  find_package(PkgConfig QUIET)
  if(NOT QLN_READELF OR NOT PKG_CONFIG_EXECUTABLE)
    message(WARNING "install-host-example needs readelf and pkg-config; the test is left out")
    return()
  endif()
  list(JOIN installed "," libraries)
  list(JOIN tools "," tool_list)
  list(JOIN QLN_SANITIZE_FLAGS " " sanitize)
  list(JOIN QLN_WARNING_FLAGS " " warnings)
  add_test(NAME install-host-example
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                   -DWORK_DIR=${CMAKE_BINARY_DIR}/install-host-example -DGENERATOR=${CMAKE_GENERATOR}
                   -DMAKE_PROGRAM=${CMAKE_MAKE_PROGRAM} -DCXX=${CMAKE_CXX_COMPILER} "-DSANITIZE_FLAGS=${sanitize}"
                   "-DWARNING_FLAGS=${warnings}"
                   -DREADELF=${QLN_READELF} -DPKG_CONFIG=${PKG_CONFIG_EXECUTABLE} -DLIBRARIES=${libraries}
                   -DVERSION=${PROJECT_VERSION} -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
                   -DINCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR} -DBINDIR=${CMAKE_INSTALL_BINDIR}
                   -DDATADIR=${CMAKE_INSTALL_DATADIR} -DTOOLS=${tool_list}
                   -P ${PROJECT_SOURCE_DIR}/cmake/QlnInstallHostExample.cmake)
  set_tests_properties(install-host-example PROPERTIES TIMEOUT 300 ENVIRONMENT "LC_ALL=C.UTF-8")
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _qln_install_package)
