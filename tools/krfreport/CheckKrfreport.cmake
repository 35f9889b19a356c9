# Runs krfreport on the text sample and checks the main lines of what it
# prints (the range table, the three validation texts, the files written,
# the seconds of each step), the filled texts, table cells and chart values
# inside the three reports, and the two packages with the independent
# package checker; then its failures, each with its exit code and its one
# line: a missing input, a folder as input, a file that is not a native
# file, an output folder that does not exist, a templates folder without
# templates, a template naming a snapshot the repository lacks (its
# validation text printed first), a presentation whose slide does not read
# (the report library's reason), usage errors. No run leaves its zipped
# templates behind.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/out ${WORK}/tmp)
set(ENV{TMPDIR} ${WORK}/tmp)

execute_process(COMMAND ${KRFREPORT} ${SAMPLE} ${WORK}/out RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "krfreport failed (${rc}):\n${out}\n${err}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../CheckToolOutput.cmake)

set(o "${WORK}/out/plate-report")
set(bytes "\\([0-9]+ bytes\\)\n")
set(seconds " +[0-9]+\\.[0-9]+ s\n")
set(unused "  VALIDATION OF REPOSITORY\n  -+\n  Unused snapshots\n  -+\n  Snapshot 3 not used\\.\n")
expect_lines("${out}"
    "^File: [^\n]*/plate\\.krf, 3 states, 1 scalar results\n"
    "\nShown: state 3 \"Final\", fringes scalar 5 \"Pressure\"\n"
    "\nTable \"Scalar ranges per state\":\n  State \\| Pressure min \\| Pressure max\n  1 \\| 1000 \\| 1000\\.62\n  2 \\| 2000 \\| 2000\\.62\n  3 \\| 3000 \\| 3000\\.62\n"
    "\nValidation of the HTML template:\n  VALIDATION OF REPOSITORY\n  -+\n  No warnings or errors found\nValidation"
    "\nValidation of the presentation template:\n${unused}Validation"
    "\nValidation of the word-processor template:\n  Unused snapshots\n  -+\n  Snapshot 3 not used\\.\nFiles"
    "\nFiles written:\n  ${o}\\.html ${bytes}  ${o}_SIT1-1\\.jpg ${bytes}  ${o}_SIT3-1\\.jpg ${bytes}  ${o}\\.pptx ${bytes}  ${o}\\.docx ${bytes}Seconds:\n"
    "\n  open${seconds}"
    "\n  ranges of 1 scalars in 3 states${seconds}"
    "\n  model of state 3${seconds}"
    "\n  picture${seconds}"
    "\n  chart picture${seconds}"
    "\n  HTML report${seconds}"
    "\n  presentation report${seconds}"
    "\n  word-processor report${seconds}"
    "\n  total${seconds}$")

# What the reports hold: the picture's title, description and field
# values, the table's title and cells, the chart's series.
set(title "Pressure on plate\\.krf, state 3 (\"|&quot.)Final(\"|&quot.)")
set(description "8 nodes and 3 elements \\(parts: 2\\), deformed by Displacement; fringes of Pressure from 3000 to 3000\\.62\\.")
set(ranges "The smallest and largest value of each scalar result in each of the 3 states\\.")
file(READ ${o}.html html)
expect_lines("${html}"
    "<h1><tvxrepsit name=\"SIT1_TITLE\">${title}</tvxrepsit></h1>"
    "<tvxrepsit name=\"SIT1_TEXT\">${description}</tvxrepsit>"
    "File: <tvxrepsit name=\"SIT1_\\$DATABASE_FILENAME\">[^<]*plate\\.krf</tvxrepsit>"
    "<tvxrepsit name=\"SIT1_\\$FRAME_TIMESTEP\">Final</tvxrepsit>, reference value <tvxrepsit name=\"SIT1_\\$FRAME_TIMESTEP_REF_VALUE\">0\\.75</tvxrepsit>"
    "<img src=\"plate-report_SIT1-1\\.jpg\" width=\"640\" height=\"480\""
    "<tvxrepsit name=\"SIT2_TEXT\">${ranges}</tvxrepsit>"
    "<th>State</th><th>Pressure min</th><th>Pressure max</th>"
    "<td>1</td><td>1000</td><td>1000\\.62</td>"
    "<td>3</td><td>3000</td><td>3000\\.62</td>"
    "<img src=\"plate-report_SIT3-1\\.jpg\" width=\"640\" height=\"400\"")

function(read_part package part out_var)
  set(dir ${WORK}/unpacked/${package})
  if(NOT EXISTS ${dir})
    file(ARCHIVE_EXTRACT INPUT ${WORK}/out/${package} DESTINATION ${dir})
  endif()
  file(READ ${dir}/${part} text)
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

set(cells "State</a:t>.*Pressure min</a:t>.*Pressure max</a:t>.*>1</a:t>.*>1000</a:t>.*>1000\\.62</a:t>.*>3</a:t>.*>3000</a:t>.*>3000\\.62</a:t>")
set(series "<c:v>Pressure min</c:v>.*<c:v>1000</c:v><.*<c:v>3000</c:v><.*<c:v>Pressure max</c:v>.*<c:v>1000\\.62</c:v>.*<c:v>3000\\.62</c:v>")
read_part(plate-report.pptx ppt/slides/slide1.xml slide)
expect_lines("${slide}" "<a:t>${title}</a:t>" "<a:t>${description}</a:t>" "<a:t>[^<]*plate\\.krf</a:t>" "<a:t>Final</a:t>"
             "<a:t>0\\.75</a:t>" "r:embed=\"rId[^\"]+\"")
read_part(plate-report.pptx ppt/slides/slide2.xml slide)
expect_lines("${slide}" "<a:t>Scalar ranges per state</a:t>" "<a:t>${ranges}</a:t>" "${cells}")
read_part(plate-report.pptx ppt/charts/chart1.xml chart)
expect_lines("${chart}" "<a:t>Scalar ranges per state</a:t>" "${series}")
read_part(plate-report.docx word/document.xml document)
string(REPLACE "</w:t>" "</a:t>" document_cells "${document}")
expect_lines("${document}" ">${title}</w:t>" ">${description}</w:t>" ">[^<]*plate\\.krf</w:t>" ">0\\.75</w:t>" "${ranges}</w:t>")
expect_lines("${document_cells}" "${cells}")
read_part(plate-report.docx word/charts/chart1.xml chart)
expect_lines("${chart}" "<a:t>Scalar ranges per state</a:t>" "${series}")
foreach(picture IN ITEMS plate-report.pptx/ppt/media plate-report.docx/word/media)
  file(GLOB jpegs ${WORK}/unpacked/${picture}/*.jpeg)
  list(LENGTH jpegs count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${picture} holds ${count} JPEG pictures, not the one of the model")
  endif()
endforeach()
if(PYTHON)
  foreach(package IN ITEMS pptx docx)
    execute_process(COMMAND ${PYTHON} ${OPC_CHECK} ${o}.${package} RESULT_VARIABLE rc OUTPUT_VARIABLE check ERROR_VARIABLE check)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${o}.${package} fails the package check:\n${check}")
    endif()
  endforeach()
endif()

# Failures: the exit code and one line on stderr saying why, in words.
function(expect_failure rc line)
  execute_process(COMMAND ${KRFREPORT} ${ARGN} RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT got EQUAL rc OR NOT err MATCHES "^${line}\n$" OR out MATCHES "Files written")
    message(FATAL_ERROR "krfreport ${ARGN} gave ${got}:\n${out}\n${err}\nexpected ${rc} and the one line ${line}")
  endif()
  set(failure_out "${out}" PARENT_SCOPE)
endfunction()

set(p "krfreport: [^\n]*")
file(WRITE ${WORK}/not-krf.krf "this is not a result file\n")
expect_failure(1 "${p}/no-such\\.krf: cannot open: file not found" ${WORK}/no-such.krf ${WORK}/out)
expect_failure(1 "${p}: cannot open: is a directory" ${WORK}/out ${WORK}/out)
expect_failure(1 "${p}/not-krf\\.krf: cannot open: not a KRF file" ${WORK}/not-krf.krf ${WORK}/out)
# The output is checked first: nothing is loaded.
expect_failure(1 "${p}/no-such-folder/plate-report\\.html: cannot be written: no folder [^\n]*/no-such-folder"
               ${SAMPLE} ${WORK}/no-such-folder)
if(failure_out)
  message(FATAL_ERROR "krfreport loaded the file before it found the output folder missing:\n${failure_out}")
endif()
file(MAKE_DIRECTORY ${WORK}/empty-templates)
expect_failure(1 "${p}/empty-templates/report\\.html: no HTML template file"
               --templates ${WORK}/empty-templates ${SAMPLE} ${WORK}/out)

# Templates of its own: a copy of the kit's, each broken in one place.
function(broken_templates name file from to)
  file(COPY ${TEMPLATES}/ DESTINATION ${WORK}/${name})
  file(READ ${WORK}/${name}/${file} text)
  string(REPLACE "${from}" "${to}" text "${text}")
  file(WRITE ${WORK}/${name}/${file} "${text}")
endfunction()
broken_templates(past-repository report.html "SIT2_TITLE" "SIT5_TITLE")
expect_failure(1 "${p}/past-repository/report\\.html: the HTML template does not suit the repository"
               --templates ${WORK}/past-repository ${SAMPLE} ${WORK}/out)
expect_lines("${failure_out}" "\nValidation of the HTML template:\n  VALIDATION OF REPOSITORY\n  -+\n  Unmatched tags:\n  -+\n  SIT5_TITLE: Snapshot 5 does not exist\n")
# A slide that does not read: the validation says so before any report is
# made (the generation would refuse the template).
broken_templates(unreadable-slide presentation/ppt/slides/slide2.xml "<p:sld " "<p:sld <")
expect_failure(1 "${p}/unreadable-slide/presentation: the presentation template does not suit the repository"
               --templates ${WORK}/unreadable-slide ${SAMPLE} ${WORK}/out)
expect_lines("${failure_out}" "\nValidation of the presentation template:\n  Not able to read ppt/slides/slide2\\.xml of the template file\n")

set(usage "usage: krfreport \\[--verbose\\] \\[--templates DIR\\] IN\\.krf OUTDIR")
expect_failure(2 "${usage}")
expect_failure(2 "${usage}" ${SAMPLE})
expect_failure(2 "${usage}" --quiet ${SAMPLE} ${WORK}/out)
expect_failure(2 "${usage}" ${SAMPLE} ${WORK}/out --templates)

file(GLOB left ${WORK}/tmp/*)
if(left)
  message(FATAL_ERROR "krfreport left its temporary files: ${left}")
endif()
