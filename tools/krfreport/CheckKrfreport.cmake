# Runs krfreport on the block's load history (ten states), as the
# demonstration does, and checks
# the main lines of what it prints (the range table, the three validation
# texts, clean since the kit's templates use every snapshot, the files
# written, the seconds of each step), the filled texts, table cells, chart
# values and the chart's caption inside the three reports, and the two
# packages with the independent package checker; then the warning of a
# result cut short; then its failures, each with its exit code and its one
# line: an output folder that does not exist, a templates folder without
# templates, a template naming a snapshot the repository lacks (its
# validation text printed first), a presentation whose slide does not read
# (the report library's reason), usage errors; a failed run leaves the
# reports of an earlier one as they were; then the reports' names for
# inputs named with dots and a leading dot, and the reports of a KRFx
# archive. No run leaves its zipped templates behind. (The failures every tool shares are in
# tools/CheckToolMessages.cmake.)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/out ${WORK}/tmp)
set(ENV{TMPDIR} ${WORK}/tmp)

execute_process(COMMAND ${KRFREPORT} ${SAMPLE} ${WORK}/out RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "krfreport failed (${rc}):\n${out}\n${err}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../CheckToolOutput.cmake)

set(o "${WORK}/out/block-history-report")
set(bytes "\\([0-9]+ bytes\\)\n")
set(seconds " +[0-9]+\\.[0-9]+ s\n")
expect_lines("${out}"
    "^File: [^\n]*/block-history\\.krf, 10 states, 1 scalar results\n"
    "\nShown: state 10 \"Step 10\", fringes scalar 5 \"Stress\"\n"
    "\nTable \"Scalar ranges per state\":\n  State \\| Stress min \\| Stress max\n  1 \\| -30 \\| 37\\.5\n  2 \\| -90 \\| 112\\.5\n  3 \\| -150 \\| 187\\.5\n  4 \\| -210 \\| 262\\.5\n  5 \\| -270 \\| 337\\.5\n  6 \\| -300 \\| 375\n  7 \\| -240 \\| 300\n  8 \\| -165 \\| 206\\.25\n  9 \\| -105 \\| 131\\.25\n  10 \\| -75 \\| 93\\.75\n"
    "\nValidation of the HTML template:\n  VALIDATION OF REPOSITORY\n  -+\n  No warnings or errors found\nValidation"
    "\nValidation of the presentation template:\n  VALIDATION OF REPOSITORY\n  -+\nValidation"
    "\nValidation of the word-processor template:\n  No warnings or errors found\nFiles"
    "\nFiles written:\n  ${o}\\.html ${bytes}  ${o}_SIT1-1\\.jpg ${bytes}  ${o}_SIT3-1\\.jpg ${bytes}  ${o}\\.pptx ${bytes}  ${o}\\.docx ${bytes}Seconds:\n"
    "\n  open${seconds}"
    "\n  ranges of 1 scalars in 10 states${seconds}"
    "\n  model of state 10${seconds}"
    "\n  picture${seconds}"
    "\n  chart picture${seconds}"
    "\n  HTML report${seconds}"
    "\n  presentation report${seconds}"
    "\n  word-processor report${seconds}"
    "\n  total${seconds}$")

# What the reports hold: the picture's title, description and field
# values, the table's title and cells, the chart's series and caption.
set(title "Stress on block-history\\.krf, state 10 (\"|&quot.)Step 10(\"|&quot.)")
set(description "1155 nodes and 800 elements \\(parts: 1\\), deformed by Displacement; fringes of Stress from -75 to 93\\.75\\.")
set(ranges "The smallest and largest value of each scalar result in each of the 10 states\\.")
set(caption "The same ranges over the state numbers: a curve for each minimum and maximum\\.")
file(READ ${o}.html html)
expect_lines("${html}"
    "<h1><tvxrepsit name=\"SIT1_TITLE\">${title}</tvxrepsit></h1>"
    "<tvxrepsit name=\"SIT1_TEXT\">${description}</tvxrepsit>"
    "File: <tvxrepsit name=\"SIT1_\\$DATABASE_FILENAME\">[^<]*block-history\\.krf</tvxrepsit>"
    "<tvxrepsit name=\"SIT1_\\$FRAME_TIMESTEP\">Step 10</tvxrepsit>, reference value <tvxrepsit name=\"SIT1_\\$FRAME_TIMESTEP_REF_VALUE\">5</tvxrepsit>"
    "<img src=\"block-history-report_SIT1-1\\.jpg\" width=\"640\" height=\"480\""
    "<tvxrepsit name=\"SIT2_TEXT\">${ranges}</tvxrepsit>"
    "<th>State</th><th>Stress min</th><th>Stress max</th>"
    "<td>1</td><td>-30</td><td>37\\.5</td>"
    "<td>10</td><td>-75</td><td>93\\.75</td>"
    "<img src=\"block-history-report_SIT3-1\\.jpg\" width=\"640\" height=\"400\"[^\n]*\n<p class=\"caption\"><tvxrepsit name=\"SIT3_TEXT\">${caption}</tvxrepsit>")

function(read_part package part out_var)
  set(dir ${WORK}/unpacked/${package})
  if(NOT EXISTS ${dir})
    file(ARCHIVE_EXTRACT INPUT ${WORK}/out/${package} DESTINATION ${dir})
  endif()
  file(READ ${dir}/${part} text)
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

set(cells "State</a:t>.*Stress min</a:t>.*Stress max</a:t>.*>1</a:t>.*>-30</a:t>.*>37\\.5</a:t>.*>10</a:t>.*>-75</a:t>.*>93\\.75</a:t>")
set(series "<c:v>Stress min</c:v>.*<c:v>-30</c:v><.*<c:v>-75</c:v><.*<c:v>Stress max</c:v>.*<c:v>37\\.5</c:v>.*<c:v>93\\.75</c:v>")
read_part(block-history-report.pptx ppt/slides/slide1.xml slide)
expect_lines("${slide}" "<a:t>${title}</a:t>" "<a:t>${description}</a:t>" "<a:t>[^<]*block-history\\.krf</a:t>"
             "<a:t>Step 10</a:t>" "<a:t>5</a:t>" "r:embed=\"rId[^\"]+\"")
read_part(block-history-report.pptx ppt/slides/slide2.xml slide)
expect_lines("${slide}" "<a:t>Scalar ranges per state</a:t>" "<a:t>${ranges}</a:t>" "${cells}" "<a:t>${caption}</a:t>")
read_part(block-history-report.pptx ppt/charts/chart1.xml chart)
expect_lines("${chart}" "<a:t>Scalar ranges per state</a:t>" "${series}")
read_part(block-history-report.docx word/document.xml document)
string(REPLACE "</w:t>" "</a:t>" document_cells "${document}")
expect_lines("${document}" ">${title}</w:t>" ">${description}</w:t>" ">[^<]*block-history\\.krf</w:t>" ">Step 10</w:t>" ">5</w:t>"
             "${ranges}</w:t>" "<c:chart .*${caption}</w:t>")
expect_lines("${document_cells}" "${cells}")
read_part(block-history-report.docx word/charts/chart1.xml chart)
expect_lines("${chart}" "<a:t>Scalar ranges per state</a:t>" "${series}")
foreach(picture IN ITEMS block-history-report.pptx/ppt/media block-history-report.docx/word/media)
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
# The output is checked first: nothing is loaded.
expect_failure(1 "${p}/no-such-folder/block-history-report\\.html: cannot be written: no folder [^\n]*/no-such-folder"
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

# A result cut short: the three-state block with its directory blocks
# first and the last displacement block cut after 600 vectors. The reports
# are made; the warning says how much of the part the result covers
# (mended: krfreport said nothing, where krfinfo and krfpicture warn).
file(READ ${BLOCK} block)
file(MAKE_DIRECTORY ${WORK}/cut)
write_block_cut_displacement("${block}" ${WORK}/cut-displacement.krf)
execute_process(COMMAND ${KRFREPORT} ${WORK}/cut-displacement.krf ${WORK}/cut RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/cut/cut-displacement-report.docx OR NOT err STREQUAL
   "krfreport: warning: state 3: displacement 7 \"Displacement\" covers 600 of 1155 nodes of part 1 \"Part 1\"\n")
  message(FATAL_ERROR "A displacement cut short gave ${rc}:\n${out}\n${err}")
endif()

# A file of one state whose names would be markup: the state axis of a
# chart would hold one point per curve, which draws nothing, so every report
# leaves the chart out and says so in its place (mended: an empty chart
# over states 0 to 6, and "each of the 1 states"); the HTML page shows the
# names as text, in the title and the table's head, as a browser's parser
# reads it (mended: "<K>" and "<c>" were taken for tags and the state set
# in italics), and the office reports show them exactly as they were.
set(names_dir ${WORK}/names)
file(MAKE_DIRECTORY ${names_dir}/out)
set(cube "0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n")
file(WRITE "${names_dir}/a&b<c>.krf"
     "*KRF-1.00\n*NODES 1\n${cube}*ELEMENTS 1\n%NODES #1\n%PART_ID 1\n%HEXAHEDRONS\n1 2 3 4 5 6 7 8\n"
     "*TOVREXGEOMETRY 1\n%STEP 1\n%ELEMENTS\n1\n"
     "*TOVREXSTATEINFO 1\n%STATE_ID 1\n%STEP 1\n%STATE_NAME \"<i>Time</i> 1.0 & after\"\n%REF_VALUE 0\n%REF_TIME\n"
     "*RESULTS 11\n%NO_ID\n%DIMENSION 1\n%PER_NODE #1\n1\n2\n3\n4\n5\n6\n7\n8\n"
     "*TOVREXSCALAR 5\n%NAME \"T <K> & &amp;\"\n%STEP 1\n11\n")
execute_process(COMMAND ${KRFREPORT} "${names_dir}/a&b<c>.krf" ${names_dir}/out RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "krfreport on a file of one state failed (${rc}):\n${out}\n${err}")
endif()
set(o1 "${names_dir}/out/a&b<c>-report")
string(REPLACE "<" "\\<" o1_regex "${o1}")
expect_lines("${out}" "\nFiles written:\n  [^\n]*/a&b<c>-report\\.html ${bytes}  [^\n]*/a&b<c>-report_SIT1-1\\.jpg ${bytes}  [^\n]*/a&b<c>-report\\.pptx ${bytes}")
if(out MATCHES "SIT3-1\\.jpg|chart picture")
  message(FATAL_ERROR "krfreport drew the chart of a file of one state:\n${out}")
endif()
set(title_text "T <K> & &amp; on a&b<c>.krf, state 1 \"<i>Time</i> 1.0 & after\"")
set(one_table "The smallest and largest value of each scalar result in the file's one state.")
set(no_chart "With one state there is no chart of the ranges over the states.")
if(PYTHON)
  execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/html_texts.py "${o1}.html" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE texts ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "The page of one state does not parse (${rc}):\n${err}")
  endif()
  # The elements of the kit's template, no more: no name became one.
  foreach(line "elements: body h1 h2 head html img meta p style table td th title tr tvxrepsit"
               "h1/tvxrepsit: ${title_text}" "p/tvxrepsit: ${names_dir}/a&b<c>.krf" "p/tvxrepsit: <i>Time</i> 1.0 & after"
               "tr/th: State" "tr/th: T <K> & &amp; min" "tr/th: T <K> & &amp; max"
               "img: a&b<c>-report_SIT1-1.jpg" "h2/tvxrepsit: Scalar ranges per state"
               "p/tvxrepsit: ${one_table}" "p/tvxrepsit: ${no_chart}")
    string(FIND "${texts}" "\n${line}\n" at)
    string(FIND "${texts}" "${line}\n" first)
    if(at LESS 0 AND NOT first EQUAL 0)
      message(FATAL_ERROR "The page of one state does not show the line\n${line}\nas a parser reads it:\n${texts}")
    endif()
  endforeach()
  string(REGEX MATCHALL "\nimg: [^\n]*" pictures "${texts}")
  list(LENGTH pictures count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "The page of one state shows ${count} pictures, not the model's alone:\n${texts}")
  endif()
endif()
# The office reports: the names exactly, no chart, the same sentences; a
# character reference in a name shows as written in the titles too, as in
# the table and the descriptions (mended: the titles showed "&amp;" as "&").
set(title_xml "T &lt;K&gt; &amp; &amp;amp; on a&amp;b&lt;c&gt;\\.krf, state 1 &quot;&lt;i&gt;Time&lt;/i&gt; 1\\.0 &amp; after&quot;")
set(cells_xml "State</a:t>.*T &lt;K&gt; &amp; &amp;amp; min</a:t>.*T &lt;K&gt; &amp; &amp;amp; max</a:t>")
set(one_table_xml "The smallest and largest value of each scalar result in the file(&apos.|')s one state\\.")
file(MAKE_DIRECTORY ${WORK}/unpacked)
file(ARCHIVE_EXTRACT INPUT "${o1}.pptx" DESTINATION ${WORK}/unpacked/one.pptx)
file(ARCHIVE_EXTRACT INPUT "${o1}.docx" DESTINATION ${WORK}/unpacked/one.docx)
file(READ ${WORK}/unpacked/one.pptx/ppt/slides/slide1.xml slide)
expect_lines("${slide}" "<a:t>${title_xml}</a:t>" "<a:t>[^<]*/a&amp;b&lt;c&gt;\\.krf</a:t>" "<a:t>&lt;i&gt;Time&lt;/i&gt; 1\\.0 &amp; after</a:t>")
file(READ ${WORK}/unpacked/one.pptx/ppt/slides/slide2.xml slide)
expect_lines("${slide}" "${cells_xml}" "<a:t>${one_table_xml}</a:t>" "<a:t>${no_chart}</a:t>" "SIT2_TABLE")
file(READ ${WORK}/unpacked/one.docx/word/document.xml document)
string(REPLACE "</w:t>" "</a:t>" document_cells "${document}")
expect_lines("${document}" ">${title_xml}</w:t>" ">${one_table_xml}</w:t>" ">${no_chart}</w:t>" "SIT2_TABLE")
expect_lines("${document_cells}" "${cells_xml}")
foreach(part IN ITEMS slide document)
  if(${part} MATCHES "SIT2_CHART|<c:chart ")
    message(FATAL_ERROR "The ${part} of a file of one state shows a chart:\n${${part}}")
  endif()
endforeach()
# Nothing of the chart stays in the packages (mended: the template's chart
# part and its workbook, the placeholder "State/Value, 1/0", stayed, with
# the relationship to them and their content types): no part, no
# relationship, no content type of it; the package's other parts stay.
foreach(package IN ITEMS one.pptx one.docx)
  set(dir ${WORK}/unpacked/${package})
  file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${dir} ${dir}/*)
  list(FILTER entries INCLUDE REGEX "chart|embeddings|\\.xlsx")
  if(entries)
    message(FATAL_ERROR "${package} of a file of one state keeps parts of the chart: ${entries}")
  endif()
  file(GLOB_RECURSE rels ${dir}/*.rels ${dir}/_rels/.rels)
  list(APPEND rels "${dir}/[Content_Types].xml")
  foreach(file IN LISTS rels)
    file(READ "${file}" text)
    if(text MATCHES "chart|embeddings|xlsx|spreadsheetml")
      message(FATAL_ERROR "${file} of a file of one state still names the chart:\n${text}")
    endif()
  endforeach()
endforeach()
foreach(entry one.pptx/ppt/slides/slide2.xml one.pptx/ppt/media/image1.jpeg one.docx/word/styles.xml
              one.docx/word/theme/theme1.xml)
  if(NOT EXISTS ${WORK}/unpacked/${entry})
    message(FATAL_ERROR "The report of a file of one state lost ${entry}")
  endif()
endforeach()
if(PYTHON)
  foreach(package IN ITEMS pptx docx)
    execute_process(COMMAND ${PYTHON} ${OPC_CHECK} "${o1}.${package}" RESULT_VARIABLE rc OUTPUT_VARIABLE check ERROR_VARIABLE check)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${o1}.${package} fails the package check:\n${check}")
    endif()
  endforeach()
endif()

# Names that are field references: a displacement named 150 x
# "$(FRAME_TIMESTEP)", states named 150 x "$(SCALAR_RESULT_NAME)" and a
# scalar of 4,000 letters. Mended: the names went into the field values as
# they were, and the expansion, which searches the value inserted for one
# key by the keys after it, made 90 million characters of them (1.5 GB,
# 6 s). They are text now, shown as the file says them (an invisible word
# joiner, U+2060, after each "$"), in every report.
set(chain_dir ${WORK}/chain)
file(MAKE_DIRECTORY ${chain_dir}/out)
string(REPEAT "$(FRAME_TIMESTEP)" 150 chain_displacement)
string(REPEAT "$(SCALAR_RESULT_NAME)" 150 chain_state)
string(REPEAT "s" 4000 chain_scalar)
set(chain_states "")
foreach(i 1 2)
  string(APPEND chain_states "%STATE_ID ${i}\n%STEP ${i}\n%STATE_NAME \"${chain_state}\"\n%REF_VALUE ${i}\n%REF_TIME\n")
endforeach()
file(WRITE ${chain_dir}/chain.krf
     "*KRF-1.00\n*NODES 1\n${cube}*ELEMENTS 1\n%NODES #1\n%PART_ID 1\n%HEXAHEDRONS\n1 2 3 4 5 6 7 8\n"
     "*TOVREXGEOMETRY 1\n%STEP 1\n%ELEMENTS\n1\n*TOVREXSTATEINFO 1\n${chain_states}"
     "*RESULTS 11\n%NO_ID\n%DIMENSION 1\n%PER_NODE #1\n1\n2\n3\n4\n5\n6\n7\n8\n"
     "*RESULTS 12\n%NO_ID\n%DIMENSION 1\n%PER_NODE #1\n2\n4\n6\n8\n10\n12\n14\n16\n"
     "*RESULTS 21\n%NO_ID\n%DIMENSION 3\n%PER_NODE #1\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n"
     "*RESULTS 22\n%NO_ID\n%DIMENSION 3\n%PER_NODE #1\n1 0 0\n1 0 0\n1 0 0\n1 0 0\n1 0 0\n1 0 0\n1 0 0\n1 0 0\n"
     "*TOVREXSCALAR 5\n%NAME \"${chain_scalar}\"\n%STEP 1\n11\n%STEP 2\n12\n"
     "*TOVREXDISPLACEMENT 7\n%NAME \"${chain_displacement}\"\n%RELATIVE\n%STEP 1\n21\n%STEP 2\n22\n")
execute_process(COMMAND ${KRFREPORT} ${chain_dir}/chain.krf ${chain_dir}/out RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
# The picture's legend has no room for a title of 4,000 letters, and says
# so.
if(NOT rc EQUAL 0 OR NOT err MATCHES "^krfreport: warning: the legend's title \"s+\\.\\.\\.\" is cut: it needs [0-9]+ pixels and the legend is [0-9]+ wide \\(a wider picture shows it whole\\)\n$")
  message(FATAL_ERROR "krfreport on names that are field references failed (${rc}):\n${err}")
endif()
foreach(report IN ITEMS html pptx docx)
  file(SIZE ${chain_dir}/out/chain-report.${report} size)
  if(size GREATER 1000000)
    message(FATAL_ERROR "chain-report.${report} takes ${size} bytes: the names were expanded")
  endif()
endforeach()
string(REPEAT "$⁠(FRAME_TIMESTEP)" 150 chain_literal_displacement)
string(REPEAT "$⁠(SCALAR_RESULT_NAME)" 150 chain_literal_state)
file(READ ${chain_dir}/out/chain-report.html chain_html)
foreach(shown "deformed by ${chain_literal_displacement}; fringes of ${chain_scalar} from"
              "name=\"SIT1_\$FRAME_TIMESTEP\">${chain_literal_state}</tvxrepsit>"
              ">${chain_scalar} on chain.krf, state 2 &quot;${chain_literal_state}&quot;</tvxrepsit>")
  string(FIND "${chain_html}" "${shown}" at)
  if(at LESS 0)
    message(FATAL_ERROR "The page of names that are field references does not show\n${shown}")
  endif()
endforeach()
file(ARCHIVE_EXTRACT INPUT ${chain_dir}/out/chain-report.docx DESTINATION ${WORK}/unpacked/chain.docx)
file(READ ${WORK}/unpacked/chain.docx/word/document.xml chain_document)
string(FIND "${chain_document}" "deformed by ${chain_literal_displacement}; fringes of ${chain_scalar} from" at)
if(at LESS 0 OR chain_document MATCHES "N/A")
  message(FATAL_ERROR "The word-processor report of names that are field references does not show them")
endif()

# A double quote in the file's name would end the names of the HTML page's
# pictures, which the page writes between double quotes: refused before
# anything is read, nothing written.
file(MAKE_DIRECTORY ${WORK}/quote/out)
file(WRITE "${WORK}/quote/a\"b.krf" "")
expect_failure(1 "${p}/quote/out/a\"b-report\\.html: cannot be written: a double quote in the name would end the names of the page's pictures in it"
               "${WORK}/quote/a\"b.krf" ${WORK}/quote/out)
file(GLOB left LIST_DIRECTORIES true ${WORK}/quote/out/* ${WORK}/quote/out/.*)
if(left)
  message(FATAL_ERROR "A refused report left ${left}")
endif()

set(usage "usage: krfreport \\[--verbose\\] \\[--templates DIR\\] \\[--case N\\] FILE OUTDIR")
expect_failure(2 "${usage}")
# Mended: a missing or an extra argument was answered with the usage alone.
expect_failure(2 "krfreport: OUTDIR is missing\n${usage}" ${SAMPLE})
expect_failure(2 "krfreport: unexpected argument extra\n${usage}" ${SAMPLE} ${WORK}/out extra)
expect_failure(2 "krfreport: --case x: must be a case number from 1\n${usage}" --case x ${SAMPLE} ${WORK}/out)
# Mended: an unknown option, and one without its value, were answered
# with the usage alone.
expect_failure(2 "krfreport: unknown option --quiet\n${usage}" --quiet ${SAMPLE} ${WORK}/out)
expect_failure(2 "krfreport: --templates needs a value\n${usage}" ${SAMPLE} ${WORK}/out --templates)

# The reports are named after the input without its last extension, a
# leading dot part of the name (mended: cut at the first dot, so that
# b.v1.krf and b.v2.krf wrote over each other's reports, and .b.krf gave
# the hidden -report.html); the HTML page names its pictures after itself.
file(MAKE_DIRECTORY ${WORK}/dotted)
foreach(case "b.v2.krf|b.v2" ".b.krf|.b")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 input)
  list(GET parts 1 base)
  file(COPY_FILE ${BLOCK} ${WORK}/dotted/${input})
  execute_process(COMMAND ${KRFREPORT} ${WORK}/dotted/${input} ${WORK}/dotted RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "krfreport ${input} failed (${rc}):\n${out}\n${err}")
  endif()
  string(REPLACE "." "\\." b "${base}")
  expect_lines("${out}" "\nFiles written:\n  [^\n]*/dotted/${b}-report\\.html ${bytes}  [^\n]*/dotted/${b}-report_SIT1-1\\.jpg ${bytes}  [^\n]*/dotted/${b}-report_SIT3-1\\.jpg ${bytes}  [^\n]*/dotted/${b}-report\\.pptx ${bytes}  [^\n]*/dotted/${b}-report\\.docx ${bytes}")
  file(READ ${WORK}/dotted/${base}-report.html page)
  expect_lines("${page}" "<img src=\"${b}-report_SIT1-1\\.jpg\"" "<img src=\"${b}-report_SIT3-1\\.jpg\"")
endforeach()
file(GLOB nameless ${WORK}/dotted/-report*)
if(nameless)
  message(FATAL_ERROR "krfreport wrote reports named after an empty base: ${nameless}")
endif()

# A KRFx archive, as krfpicture reads one (mended: refused as "a KRFx
# archive, not a KRF file"): its first case, or the case --case names; a
# case it lacks is named with those it has.
run_on_sample_archive(${KRFREPORT} ${WORK}/archive.krfx ${WORK})
foreach(name first named)
  expect_lines("${archive_out_${name}}" "^File: [^\n]*/archive\\.krfx, 2 states, [0-9]+ scalar results\n"
               "\nShown: state 2 \"Loaded\", fringes scalar 1 \"Pressure\"\n"
               "\nTable \"Scalar ranges per state\":\n  State \\| Pressure min \\| Pressure max \\|[^\n]*\n  1 \\| 110 \\| 110\\.875 \\|[^\n]*\n  2 \\| 210 \\| 210\\.875 \\|"
               "\n  [^\n]*/archive-${name}/archive-report\\.docx ${bytes}")
endforeach()
expect_failure(1 "${p}/archive\\.krfx: no case 2 \\(cases: 1\\)" --case 2 ${WORK}/archive.krfx ${WORK}/out)
expect_failure(1 "${p}/block\\.krf: a KRF file has no cases; --case is for KRFx archives" --case 1 ${BLOCK} ${WORK}/out)

file(GLOB left ${WORK}/tmp/*)
if(left)
  message(FATAL_ERROR "krfreport left its temporary files: ${left}")
endif()
