# What the tools' check scripts share: expect_lines(TEXT REGEX...) fails the
# check, naming the first regular expression TEXT does not match.
function(expect_lines text)
  foreach(line IN LISTS ARGN)
    if(NOT text MATCHES "${line}")
      message(FATAL_ERROR "Missing line matching '${line}' in:\n${text}")
    endif()
  endforeach()
endfunction()
