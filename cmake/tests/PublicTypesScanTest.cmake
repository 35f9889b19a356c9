# The scan of installed headers (cmake/QlnPublicTypes.cmake) on small header
# sets written here: a class of the kit that a header only forward-declares
# fails the generated translation unit, naming the class; defining it in a
# header of the set lets it compile; the constructs the scan must not take
# for classes (templates, friends, opaque enums, pimpl halves, framework
# classes, class words in comments and strings, nested classes) are left
# alone; and the component API classes are those defined at namespace scope.
#
# Arguments (-D): SOURCE_DIR, WORK_DIR, CXX.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/QlnPublicTypes.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(headers ${WORK_DIR}/headers)
file(WRITE ${headers}/qlnUgHandler.h [=[
#pragma once
// A class Fake; in a comment is no declaration.
#include "qlnUgHandlerBase.h"
namespace zvl { class Font; }
namespace qln {
class PropertySet;
template <class T> class Holder;
namespace ug {
class HandlerPrivate;
enum class Kind : int;
class Handler : public HandlerBase
{
public:
    enum class Mode { A, B };
    struct Entry;
    friend class Other;
    explicit Handler(qln::PropertySet* set);
    const char* text() const { return "class Nothing; {"; }
    char brace() const { return '{'; }
    zvl::Font* internal_font() const;
private:
    HandlerPrivate* m_pimpl;
};
struct Record { int value; };
} // namespace ug
} // namespace qln
]=])
file(WRITE ${headers}/qlnUgHandlerBase.h [=[
#pragma once
namespace qln {
namespace ug {
class HandlerBase
{
};
} // namespace ug
} // namespace qln
]=])

function(expect_list what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "${what}: ${actual} instead of ${expected}")
  endif()
endfunction()

file(GLOB set_headers ${headers}/*.h)
qln_public_types_scan(forward defined ${set_headers})
list(SORT forward)
list(SORT defined)
expect_list("forward declarations" "${forward}"
            "qln::PropertySet;qln::ug::HandlerPrivate;zvl::Font")
expect_list("definitions" "${defined}" "qln::ug::Handler;qln::ug::HandlerBase;qln::ug::Record")
qln_public_api_classes(api ${set_headers})
expect_list("component API classes" "${api}" "qln::ug::Handler;qln::ug::HandlerBase;qln::ug::Record")

# Incomplete: the compile fails and names the class.
qln_public_types_check_source(${WORK_DIR}/incomplete.cpp ${set_headers})
execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only -I${headers} ${WORK_DIR}/incomplete.cpp
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "a forward-declared qln::PropertySet that no header defines compiled")
endif()
if(NOT err MATCHES "qln::PropertySet" OR NOT err MATCHES "incomplete")
  message(FATAL_ERROR "the failed compile does not name the incomplete qln::PropertySet:\n${err}")
endif()
if(err MATCHES "HandlerPrivate|zvl::Font|Holder")
  message(FATAL_ERROR "the check asks for classes that stay incomplete by design:\n${err}")
endif()

# Complete: a header of the set defines the class.
file(WRITE ${headers}/qlnPropertySet.h [=[
#pragma once
namespace qln {
class PropertySet
{
};
} // namespace qln
]=])
file(GLOB set_headers ${headers}/*.h)
qln_public_types_check_source(${WORK_DIR}/complete.cpp ${set_headers})
execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only -I${headers} ${WORK_DIR}/complete.cpp
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the set that defines qln::PropertySet does not compile:\n${err}")
endif()

# A brace the scan cannot pair is a refusal, not a silent pass.
file(WRITE ${WORK_DIR}/open/qlnUgOpen.h "namespace qln {\nclass Open {\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DHEADER=${WORK_DIR}/open/qlnUgOpen.h
                        -P ${CMAKE_CURRENT_LIST_DIR}/PublicTypesScanOne.cmake
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "do not close")
  message(FATAL_ERROR "an unclosed brace passed the scan (${rc}):\n${err}")
endif()
