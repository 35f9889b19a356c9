# What the installed headers declare, read from the headers themselves: the
# classes they forward-declare and the classes they define, each with its
# namespace. Both the build (on the staged copy of the installed headers) and
# the install test (on the prefix) use it, so the two checks below see the
# same thing:
#
# - every class of the kit's namespace (qln) that an installed header names
#   only by a forward declaration must be defined by an installed header: a
#   public signature that takes or returns it is of no use to a host that
#   cannot complete the type. qln_public_types_check_source() writes one
#   translation unit that includes every installed header and asks the
#   compiler for the size of each such class, so a type left incomplete
#   stops the compile with its name.
# - the public classes of the component APIs, for the host example that must
#   use each of them (qln_public_api_classes()).
#
# The scan is a small tokenizer, not a C++ parser: it follows namespace
# braces, skips comments, string literals, template and friend declarations
# and opaque enums, and takes a class keyword at namespace scope followed by
# a name and ";" as a forward declaration, followed by a body as a
# definition. That is all the installed headers need; a construct it reads
# wrongly fails the checks loudly rather than passing them silently.
include_guard(GLOBAL)

# Forward-declared classes of the kit's namespace that stay incomplete on
# purpose, each with the reason; nothing else may.
set(QLN_PUBLIC_TYPES_INCOMPLETE
  # The import library's file reader, named only by a private constructor
  # and a private member of its data source.
  qln::imp::cae::VtkLegacyReader)

# Classes defined in the component namespaces that are no part of the
# component APIs: the 2D plot's renderer, installed with the plot
# component's headers, which the views draw and no host calls (its
# operations take the scene library's framework objects).
set(QLN_PUBLIC_API_INTERNAL_CLASSES
  qln::plt::DoubleMinMax qln::plt::Plot qln::plt::PlotAxis qln::plt::PlotCurveLegend qln::plt::PlotCurveSegments
  qln::plt::PlotGLPass qln::plt::PlotLayoutInfo qln::plt::PlotUtils qln::plt::PlotXYMarkerLines
  qln::plt::ViewPort2D)

# The namespaces whose classes make up the component APIs.
set(QLN_PUBLIC_API_NAMESPACES qln::ug qln::exp qln::rep qln::geo qln::app qln::plt)

# _qln_scan_header(<header> <forward-var> <defined-var>) appends the
# qualified names the header forward-declares and defines at namespace scope.
function(_qln_scan_header header forward_var defined_var)
  file(READ ${header} text)
  # CMake lists split at ";" and group at "[" and "]": those characters are
  # replaced by control characters that no header holds.
  string(ASCII 1 semi)
  string(ASCII 2 lbracket)
  string(ASCII 3 rbracket)
  string(REPLACE ";" "${semi}" text "${text}")
  string(REPLACE "[" "${lbracket}" text "${text}")
  string(REPLACE "]" "${rbracket}" text "${text}")
  set(ws "[ \t\r\n]")
  set(id "[A-Za-z_][A-Za-z_0-9]*")
  # Few groups: CMake's expressions allow nine. A string or character
  # literal ends at its first closing quote, which the headers' literals
  # (no escaped quotes) allow.
  set(tokens
    "//[^\n]*"
    "\"[^\"\n]*\""
    "'[^'\n]*'"
    "namespace${ws}+[A-Za-z_0-9:]+${ws}*{"
    "template${ws}*<[^<>]*(<[^<>]*>[^<>]*)*>"
    "friend${ws}+class" "friend${ws}+struct" "enum${ws}+class" "enum${ws}+struct"
    "class${ws}+${id}${ws}*${semi}" "struct${ws}+${id}${ws}*${semi}"
    "class${ws}+${id}[^${semi}{}()]*{" "struct${ws}+${id}[^${semi}{}()]*{"
    "[{}]")
  list(JOIN tokens "|" pattern)
  string(REGEX MATCHALL "${pattern}" found "${text}")

  set(forward ${${forward_var}})
  set(defined ${${defined_var}})
  # One entry per open brace: "ns:<name>" for a namespace, "-" for any other.
  set(stack)
  # A class declaration right after a template head declares a template:
  # a forward-declared one has no size to ask for.
  set(after_template FALSE)
  foreach(token IN LISTS found)
    set(template_head ${after_template})
    set(after_template FALSE)
    if(token MATCHES "^template")
      set(after_template TRUE)
    elseif(token MATCHES "^(//|\"|'|friend|enum)")
      continue()
    elseif(token MATCHES "^namespace${ws}+([A-Za-z_0-9:]+)")
      list(APPEND stack "ns:${CMAKE_MATCH_1}")
    elseif(token STREQUAL "{")
      list(APPEND stack "-")
    elseif(token STREQUAL "}")
      if(stack)
        list(POP_BACK stack)
      endif()
    elseif(token MATCHES "^(class|struct)${ws}+(${id})(.*)$")
      set(name ${CMAKE_MATCH_2})
      set(rest "${CMAKE_MATCH_3}")
      set(scope)
      set(at_namespace_scope TRUE)
      foreach(entry IN LISTS stack)
        if(entry MATCHES "^ns:(.*)$")
          list(APPEND scope ${CMAKE_MATCH_1})
        else()
          set(at_namespace_scope FALSE)
        endif()
      endforeach()
      list(APPEND scope ${name})
      list(JOIN scope "::" qualified)
      if(rest MATCHES "{$")
        list(APPEND stack "-")
        if(at_namespace_scope)
          list(APPEND defined ${qualified})
        endif()
      elseif(at_namespace_scope AND NOT template_head)
        list(APPEND forward ${qualified})
      endif()
    endif()
  endforeach()
  if(stack)
    message(FATAL_ERROR "${header}: the braces of its namespaces and classes do not close")
  endif()
  set(${forward_var} ${forward} PARENT_SCOPE)
  set(${defined_var} ${defined} PARENT_SCOPE)
endfunction()

# qln_public_types_scan(<forward-var> <defined-var> <header>...): the
# qualified classes the headers forward-declare and define, each once.
function(qln_public_types_scan forward_var defined_var)
  set(forward)
  set(defined)
  foreach(header IN LISTS ARGN)
    _qln_scan_header(${header} forward defined)
  endforeach()
  list(REMOVE_DUPLICATES forward)
  list(REMOVE_DUPLICATES defined)
  set(${forward_var} ${forward} PARENT_SCOPE)
  set(${defined_var} ${defined} PARENT_SCOPE)
endfunction()

# qln_public_types_check_source(<cpp> <header>...) writes the translation
# unit that includes every header (by bare name, as a host does) and fails
# to compile when one of the kit's forward-declared classes is incomplete.
# The private halves of the pimpl classes (named ...Private) stay incomplete
# by design, as do the framework's (zvl) and the engine's (global KR...)
# classes, which public headers name only for the kit's own hooks.
function(qln_public_types_check_source cpp)
  qln_public_types_scan(forward defined ${ARGN})
  # Appended as text: a list would split the lines at their semicolons.
  set(content "// Generated: every installed header, then the size of every class of the\n"
              "// kit that an installed header forward-declares. An incomplete one fails\n"
              "// here, named by the compiler: a host could not use a signature that\n"
              "// takes or returns it.\n")
  string(CONCAT content ${content})
  foreach(header IN LISTS ARGN)
    get_filename_component(name ${header} NAME)
    string(APPEND content "#include \"${name}\"\n")
  endforeach()
  string(APPEND content "\n")
  list(SORT forward)
  foreach(type IN LISTS forward)
    if(NOT type MATCHES "^qln::" OR type MATCHES "Private$" OR type IN_LIST QLN_PUBLIC_TYPES_INCOMPLETE)
      continue()
    endif()
    string(APPEND content "static_assert(sizeof(${type}) > 0, \"${type} is complete\");\n")
  endforeach()
  file(CONFIGURE OUTPUT ${cpp} CONTENT "${content}" @ONLY)
endfunction()

# qln_public_api_classes(<out-var> <header>...): the classes the headers
# define in the component namespaces, without the private halves and the
# internal classes listed above.
function(qln_public_api_classes out)
  qln_public_types_scan(forward defined ${ARGN})
  list(JOIN QLN_PUBLIC_API_NAMESPACES "|" namespaces)
  set(classes)
  foreach(type IN LISTS defined)
    if(type MATCHES "^(${namespaces})::[A-Za-z_0-9]+$" AND NOT type MATCHES "Private$"
       AND NOT type IN_LIST QLN_PUBLIC_API_INTERNAL_CLASSES)
      list(APPEND classes ${type})
    endif()
  endforeach()
  list(SORT classes)
  set(${out} ${classes} PARENT_SCOPE)
endfunction()
