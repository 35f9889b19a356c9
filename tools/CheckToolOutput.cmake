# What the tools' check scripts share: expect_lines(TEXT REGEX...) fails the
# check, naming the first regular expression TEXT does not match; the
# first lines of a text; the fields of a table's row; the block sample with
# a displacement cut short; a writer's runs on the sample archive; the
# tools' programs by name.
function(expect_lines text)
  foreach(line IN LISTS ARGN)
    if(NOT text MATCHES "${line}")
      message(FATAL_ERROR "Missing line matching '${line}' in:\n${text}")
    endif()
  endforeach()
endfunction()

# The COUNT fields of a table's row "A|B|C" as row_1, row_2, ...: every
# field but the last without a "|" (the first not empty), the last all that
# follows. A row of another shape fails the check.
function(table_row row count)
  set(pattern "^([^|]+)")
  foreach(i RANGE 3 ${count})
    string(APPEND pattern "\\|([^|]*)")
  endforeach()
  string(APPEND pattern "\\|(.+)$")
  if(NOT row MATCHES "${pattern}")
    message(FATAL_ERROR "Malformed row of ${count} fields: ${row}")
  endif()
  foreach(i RANGE 1 ${count})
    set(row_${i} "${CMAKE_MATCH_${i}}" PARENT_SCOPE)
  endforeach()
endfunction()

# The first COUNT lines of TEXT.
function(first_lines text count out_var)
  string(REGEX MATCHALL "[^\n]*\n" lines "${text}")
  list(SUBLIST lines 0 ${count} kept)
  string(JOIN "" joined ${kept})
  set(${out_var} "${joined}" PARENT_SCOPE)
endfunction()

# The block sample's text with its directory blocks moved before the
# results and its last displacement block cut after 600 vectors, written
# to FILE: the readers load the result as it is, covering 600 of the
# part's 1155 nodes, and every tool warns of it.
function(write_block_cut_displacement block file)
  string(FIND "${block}" "*RESULTS 11\n" results_from)
  string(FIND "${block}" "*TOVREXSCALAR 5\n" directory_from)
  string(FIND "${block}" "*RESULTS 23\n" last_from)
  string(SUBSTRING "${block}" 0 ${results_from} model)
  math(EXPR before_length "${last_from} - ${results_from}")
  string(SUBSTRING "${block}" ${results_from} ${before_length} before_last)
  string(SUBSTRING "${block}" ${directory_from} -1 directory)
  math(EXPR last_length "${directory_from} - ${last_from}")
  string(SUBSTRING "${block}" ${last_from} ${last_length} last)
  first_lines("${last}" 604 last_cut)
  file(WRITE ${file} "${model}${directory}\n${before_last}${last_cut}")
endfunction()

# krfxinfo's sample archive written to ARCHIVE, then PROGRAM (krfexport or
# krfreport) run on it into WORK/archive-first and, for the case --case 1
# names, WORK/archive-named; each run must succeed without a word on
# stderr. What each printed goes to archive_out_first and archive_out_named.
function(run_on_sample_archive program archive work)
  execute_process(COMMAND ${KRFXINFO} --write-sample ${archive} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "krfxinfo --write-sample failed (${rc}):\n${err}")
  endif()
  foreach(run "first|" "named|--case;1")
    string(REPLACE "|" ";" parts "${run}")
    list(POP_FRONT parts name)
    file(MAKE_DIRECTORY ${work}/archive-${name})
    execute_process(COMMAND ${program} ${parts} ${archive} ${work}/archive-${name} RESULT_VARIABLE rc
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
      message(FATAL_ERROR "${program} ${parts} of a KRFx archive failed (${rc}):\n${out}\n${err}")
    endif()
    set(archive_out_${name} "${out}" PARENT_SCOPE)
  endforeach()
endfunction()

# The five tools' programs by name, program_<tool>, from the variables the
# tests are given (KRFINFO, ...), and their names in tools.
macro(tool_programs)
  set(tools krfinfo krfxinfo krfpicture krfexport krfreport)
  foreach(tool IN LISTS tools)
    string(TOUPPER ${tool} tool_variable)
    set(program_${tool} ${${tool_variable}})
  endforeach()
endmacro()
