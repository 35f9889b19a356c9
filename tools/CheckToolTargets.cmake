# Outputs a tool may not or cannot write, for all five tools. Each case
# expects exit code 1, exactly one line on stderr naming the path and the
# reason, and nothing of the tool's own left in the folder: no temporary
# file, no partial output, no scratch folder.
#
# - A character device node as the target (the null-and-full device's
#   numbers, 1 7, made here in a folder of this test with mknod; never the
#   system's /dev/full): "'PATH' is not a regular file", and the node stays
#   a device node (mended: an archive writer renamed a plain file over it).
#   For krfreport also a node where one of the HTML page's pictures goes:
#   the reports are one group, refused together at the end.
# - A full disk: a 12 KB tmpfs mounted as the output folder inside a mount
#   namespace of its own (unshare -m), so that it cannot outlive the test
#   and needs no unmount: "No space left on device" (mended: a partial
#   file, a truncated PNG and two lines, an empty archive, an HTML page
#   without its pictures were left). And a tmpfs that holds one export of
#   the plate sample but not two: the second run fails and leaves the
#   first one's files as they were.
#
# Each kind of case is skipped with a message where the machine does not
# allow it (no mknod without the right to make device nodes, no mount
# without the right to mount or without unshare).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{TMPDIR} ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/CheckToolOutput.cmake)
tool_programs()

# Every entry of a folder, hidden ones too, with the digest of each file
# (the kind of anything else).
function(folder_entries folder out_var)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${folder} ${folder}/* ${folder}/.*)
  list(SORT entries)
  set(listed)
  foreach(entry IN LISTS entries)
    execute_process(COMMAND stat -c %F ${folder}/${entry} OUTPUT_VARIABLE kind OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(kind MATCHES "regular")
      file(SHA256 ${folder}/${entry} kind)
    endif()
    list(APPEND listed "${entry}=${kind}")
  endforeach()
  set(${out_var} "${listed}" PARENT_SCOPE)
endfunction()

# The one line on stderr, exit code 1.
function(expect_one_line what rc err pattern)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "^[^\n]*\n$" OR NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "${what} gave ${rc}:\n${err}\nexpected 1 and one line matching ${pattern}")
  endif()
endfunction()

# ---- Device nodes --------------------------------------------------------
set(dev ${WORK}/dev)
file(MAKE_DIRECTORY ${dev})
execute_process(COMMAND mknod ${dev}/probe c 1 7 RESULT_VARIABLE mknod_rc ERROR_VARIABLE mknod_err)
if(NOT mknod_rc EQUAL 0)
  message(STATUS "tools-targets: device node cases skipped: this machine does not let the test make one (${mknod_err})")
else()
  file(REMOVE ${dev}/probe)
  # tool | arguments, "|" between them | the device node
  set(runs "krfinfo|--write-binary|${PLATE}|${dev}/full|full"
           "krfxinfo|--write-sample|${dev}/full.krfx|full.krfx"
           "krfpicture|${PLATE}|--state|1|--scalar|5|--size|64x64|${dev}/full.png|full.png"
           "krfexport|${PLATE}|${dev}|plate.krfx"
           "krfreport|${PLATE}|${dev}|plate-report.html"
           "krfreport|${PLATE}|${dev}|plate-report_SIT1-1.jpg")
  foreach(run IN LISTS runs)
    string(REPLACE "|" ";" arguments "${run}")
    list(POP_FRONT arguments tool)
    list(POP_BACK arguments node)
    execute_process(COMMAND mknod ${dev}/${node} c 1 7)
    folder_entries(${dev} before)
    execute_process(COMMAND ${program_${tool}} ${arguments} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    string(REPLACE "." "\\." quoted "${dev}/${node}")
    expect_one_line("${tool} ${arguments}" "${rc}" "${err}"
                    "^${tool}: ${quoted}: cannot be written: '${quoted}' is not a regular file\n$")
    folder_entries(${dev} after)
    if(NOT after STREQUAL before OR NOT after MATCHES "${node}=character special file")
      message(FATAL_ERROR "${tool} ${arguments} changed the folder of the device node:\nbefore ${before}\nafter ${after}")
    endif()
    file(REMOVE ${dev}/${node})
  endforeach()
endif()

# ---- Full disks ----------------------------------------------------------
set(disk ${WORK}/disk)
file(MAKE_DIRECTORY ${disk})
find_program(UNSHARE unshare)
set(mount_problem "")
if(NOT UNSHARE)
  set(mount_problem "no unshare")
else()
  execute_process(COMMAND ${UNSHARE} -m sh -c "mount -t tmpfs -o size=12k tmpfs \"$0\"" ${disk}
                  RESULT_VARIABLE mount_rc ERROR_VARIABLE mount_err)
  if(NOT mount_rc EQUAL 0)
    set(mount_problem "${mount_err}")
  endif()
endif()
if(mount_problem)
  message(STATUS "tools-targets: full disk cases skipped: this machine does not let the test mount a tmpfs (${mount_problem})")
  return()
endif()

# Runs the commands (separated by "&&") with a tmpfs of that size mounted
# on the disk folder, in a mount namespace of their own; what the folder
# holds after each command in listing-N.txt (names and digests), the exit
# codes in codes.txt, stderr in the variable.
function(on_small_disk size script err_var)
  set(sh "mount -t tmpfs -o size=${size} tmpfs \"$0\" || exit 97\n")
  string(APPEND sh "cd \"$0\" || exit 98\n: > ${WORK}/codes.txt\nn=0\n")
  string(APPEND sh "${script}\n")
  execute_process(COMMAND ${UNSHARE} -m sh -c "${sh}" ${disk} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(rc EQUAL 97 OR rc EQUAL 98)
    message(FATAL_ERROR "The tmpfs could not be mounted at ${disk} (${rc}):\n${err}")
  endif()
  set(${err_var} "${err}" PARENT_SCOPE)
endfunction()
# A step of the script: the command, its exit code and the folder after it.
function(step out_var command)
  string(CONCAT line "${command} >/dev/null; echo $? >> ${WORK}/codes.txt; n=$((n+1)); "
                "(ls -A; sha256sum -- * .[!.]* 2>/dev/null) > ${WORK}/listing-$n.txt")
  set(${out_var} "${line}" PARENT_SCOPE)
endfunction()

# tool | command line in the disk folder (krfpicture's picture at a size
# whose PNG, some 19 KB, cannot fit: opaque since, the 320 x 240 one packs
# into 11.5 KB)
set(runs "krfinfo|${KRFINFO} --write-binary ${BLOCK} out.krf|out\\.krf"
         "krfxinfo|${KRFXINFO} --write-sample out.krfx|out\\.krfx"
         "krfpicture|${KRFPICTURE} ${BLOCK} --state 3 --scalar 5 --size 480x320 out.png|out\\.png"
         "krfexport|${KRFEXPORT} ${BLOCK} .|\\./block[-_.a-zA-Z0-9]*"
         "krfreport|${KRFREPORT} ${BLOCK} .|\\./block-report[-_.a-zA-Z0-9]*")
foreach(run IN LISTS runs)
  table_row("${run}" 3)
  set(tool ${row_1})
  set(path ${row_3})
  step(script "${row_2}")
  on_small_disk(12k "${script}" err)
  file(READ ${WORK}/codes.txt rc)
  string(STRIP "${rc}" rc)
  expect_one_line("${tool} on a full disk" "${rc}" "${err}" "^${tool}: ${path}: [^\n]*No space left on device\n$")
  file(READ ${WORK}/listing-1.txt left)
  if(NOT left STREQUAL "")
    message(FATAL_ERROR "${tool} left on the full disk:\n${left}")
  endif()
endforeach()

# An export that fits once, then one that does not fit beside it: the
# second leaves the first one's files as they were, and nothing of its own.
step(first "${KRFEXPORT} ${PLATE} .")
step(second "${KRFEXPORT} ${PLATE} .")
on_small_disk(96k "${first}\n${second}" err)
file(STRINGS ${WORK}/codes.txt codes)
file(READ ${WORK}/listing-1.txt after_first)
file(READ ${WORK}/listing-2.txt after_second)
if(NOT codes STREQUAL "0;1" OR NOT after_first MATCHES "plate\\.obj\n" OR NOT after_second STREQUAL after_first)
  message(FATAL_ERROR "Two exports on a disk for one gave ${codes}:\n${err}\nafter the first:\n${after_first}\n"
                      "after the second:\n${after_second}")
endif()
expect_one_line("The second export" 1 "${err}" "^krfexport: \\./plate[-_.a-zA-Z0-9]*: [^\n]*No space left on device\n$")
