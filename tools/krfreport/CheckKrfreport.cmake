# Runs krfreport on the block sample, as the demonstration does, and checks
# the main lines of what it prints (the range table, the three validation
# texts, clean since the kit's templates use every snapshot, the files
# written, the seconds of each step), the filled texts, table cells, chart
# values and the chart's caption inside the three reports, and the two
# packages with the independent package checker; then its failures, each with its exit code and its one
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

set(o "${WORK}/out/block-report")
set(bytes "\\([0-9]+ bytes\\)\n")
set(seconds " +[0-9]+\\.[0-9]+ s\n")
expect_lines("${out}"
    "^File: [^\n]*/block\\.krf, 3 states, 1 scalar results\n"
    "\nShown: state 3 \"Step 3\", fringes scalar 5 \"Stress\"\n"
    "\nTable \"Scalar ranges per state\":\n  State \\| Stress min \\| Stress max\n  1 \\| -100 \\| 125\n  2 \\| -200 \\| 250\n  3 \\| -300 \\| 375\n"
    "\nValidation of the HTML template:\n  VALIDATION OF REPOSITORY\n  -+\n  No warnings or errors found\nValidation"
    "\nValidation of the presentation template:\n  VALIDATION OF REPOSITORY\n  -+\nValidation"
    "\nValidation of the word-processor template:\n  No warnings or errors found\nFiles"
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
# values, the table's title and cells, the chart's series and caption.
set(title "Stress on block\\.krf, state 3 (\"|&quot.)Step 3(\"|&quot.)")
set(description "1155 nodes and 800 elements \\(parts: 1\\), deformed by Displacement; fringes of Stress from -300 to 375\\.")
set(ranges "The smallest and largest value of each scalar result in each of the 3 states\\.")
set(caption "The same ranges over the state numbers: a curve for each minimum and maximum\\.")
file(READ ${o}.html html)
expect_lines("${html}"
    "<h1><tvxrepsit name=\"SIT1_TITLE\">${title}</tvxrepsit></h1>"
    "<tvxrepsit name=\"SIT1_TEXT\">${description}</tvxrepsit>"
    "File: <tvxrepsit name=\"SIT1_\\$DATABASE_FILENAME\">[^<]*block\\.krf</tvxrepsit>"
    "<tvxrepsit name=\"SIT1_\\$FRAME_TIMESTEP\">Step 3</tvxrepsit>, reference value <tvxrepsit name=\"SIT1_\\$FRAME_TIMESTEP_REF_VALUE\">3</tvxrepsit>"
    "<img src=\"block-report_SIT1-1\\.jpg\" width=\"640\" height=\"480\""
    "<tvxrepsit name=\"SIT2_TEXT\">${ranges}</tvxrepsit>"
    "<th>State</th><th>Stress min</th><th>Stress max</th>"
    "<td>1</td><td>-100</td><td>125</td>"
    "<td>3</td><td>-300</td><td>375</td>"
    "<img src=\"block-report_SIT3-1\\.jpg\" width=\"640\" height=\"400\"[^\n]*\n<p class=\"caption\"><tvxrepsit name=\"SIT3_TEXT\">${caption}</tvxrepsit>")

function(read_part package part out_var)
  set(dir ${WORK}/unpacked/${package})
  if(NOT EXISTS ${dir})
    file(ARCHIVE_EXTRACT INPUT ${WORK}/out/${package} DESTINATION ${dir})
  endif()
  file(READ ${dir}/${part} text)
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

set(cells "State</a:t>.*Stress min</a:t>.*Stress max</a:t>.*>1</a:t>.*>-100</a:t>.*>125</a:t>.*>3</a:t>.*>-300</a:t>.*>375</a:t>")
set(series "<c:v>Stress min</c:v>.*<c:v>-100</c:v><.*<c:v>-300</c:v><.*<c:v>Stress max</c:v>.*<c:v>125</c:v>.*<c:v>375</c:v>")
read_part(block-report.pptx ppt/slides/slide1.xml slide)
expect_lines("${slide}" "<a:t>${title}</a:t>" "<a:t>${description}</a:t>" "<a:t>[^<]*block\\.krf</a:t>" "<a:t>Step 3</a:t>"
             "<a:t>3</a:t>" "r:embed=\"rId[^\"]+\"")
read_part(block-report.pptx ppt/slides/slide2.xml slide)
expect_lines("${slide}" "<a:t>Scalar ranges per state</a:t>" "<a:t>${ranges}</a:t>" "${cells}" "<a:t>${caption}</a:t>")
read_part(block-report.pptx ppt/charts/chart1.xml chart)
expect_lines("${chart}" "<a:t>Scalar ranges per state</a:t>" "${series}")
read_part(block-report.docx word/document.xml document)
string(REPLACE "</w:t>" "</a:t>" document_cells "${document}")
expect_lines("${document}" ">${title}</w:t>" ">${description}</w:t>" ">[^<]*block\\.krf</w:t>" ">Step 3</w:t>" ">3</w:t>"
             "${ranges}</w:t>" "<c:chart .*${caption}</w:t>")
expect_lines("${document_cells}" "${cells}")
read_part(block-report.docx word/charts/chart1.xml chart)
expect_lines("${chart}" "<a:t>Scalar ranges per state</a:t>" "${series}")
foreach(picture IN ITEMS block-report.pptx/ppt/media block-report.docx/word/media)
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
expect_failure(1 "${p}/no-such-folder/block-report\\.html: cannot be written: no folder [^\n]*/no-such-folder"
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
