# Package requests a host may make, each with the answer the installed
# QlnKit package must give: same major version and no newer minor, and every
# required component a library of the installation. The install-host-example
# test includes this file into the host example's configure
# (CMAKE_PROJECT_INCLUDE); it runs deferred, after the host's own
# find_package, so the host configures exactly as it would alone.
function(qln_check_package_requests)
  # request | found | text the refusal names
  set(requests
    "3.11 COMPONENTS qlnmesh qlnchart qlnshapes|TRUE|"
    "3.11 COMPONENTS qlnbase qlnscene qlnzipkit qlnwriter|TRUE|"
    "3.11 COMPONENTS qlnworkspace qlnintake|TRUE|"
    "3.0|TRUE|"
    "3.11.0 EXACT|TRUE|"
    "3.11.1|FALSE|"
    "3.12|FALSE|"
    "4.0|FALSE|"
    "2.0|FALSE|"
    "3.11 COMPONENTS qlnmesh qlnnosuchlibrary|FALSE|has no library qlnnosuchlibrary"
    "3.11 OPTIONAL_COMPONENTS qlnmesh qlnnosuchlibrary|TRUE|")
  foreach(entry IN LISTS requests)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 request)
    list(GET entry 1 expected)
    list(GET entry 2 refusal)
    separate_arguments(arguments UNIX_COMMAND "${request}")
    unset(QlnKit_FOUND)
    unset(QlnKit_NOT_FOUND_MESSAGE)
    unset(QlnKit_qlnnosuchlibrary_FOUND)
    find_package(QlnKit ${arguments} CONFIG QUIET)
    set(found FALSE)
    if(QlnKit_FOUND)
      set(found TRUE)
    endif()
    if(NOT found STREQUAL expected)
      message(SEND_ERROR "find_package(QlnKit ${request}): found ${found}, expected ${expected} "
                         "(${QlnKit_CONSIDERED_CONFIGS} ${QlnKit_CONSIDERED_VERSIONS}) ${QlnKit_NOT_FOUND_MESSAGE}")
    elseif(NOT expected AND NOT refusal AND NOT QlnKit_CONSIDERED_VERSIONS MATCHES "3\\.11\\.0")
      # A refused version must be refused for its number, not for want of a package.
      message(SEND_ERROR "find_package(QlnKit ${request}) considered no package: ${QlnKit_CONSIDERED_CONFIGS}")
    elseif(refusal)
      string(FIND "${QlnKit_NOT_FOUND_MESSAGE}" "${refusal}" at)
      if(at EQUAL -1)
        message(SEND_ERROR "find_package(QlnKit ${request}) refused with '${QlnKit_NOT_FOUND_MESSAGE}', "
                           "not '${refusal}'")
      endif()
    endif()
    if(request MATCHES "OPTIONAL_COMPONENTS" AND NOT QlnKit_qlnnosuchlibrary_FOUND STREQUAL "FALSE")
      message(SEND_ERROR "find_package(QlnKit ${request}) reports the missing optional library as "
                         "'${QlnKit_qlnnosuchlibrary_FOUND}'")
    endif()
  endforeach()
  message(STATUS "QlnKit package requests answered as expected")
endfunction()

cmake_language(DEFER CALL qln_check_package_requests)
