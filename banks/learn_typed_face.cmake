# Learns one face of the shipped typed bank: lexavo-pages sets each page of SPECS (SIZE:PAGE,
# PAGE one of its built-in pages or a prose file) in the font, and lexavo-cli learns them
# all, in that order, from their transcriptions into one bank from an empty one.
#
#   cmake -DPAGES=lexavo-pages -DCLI=lexavo-cli -DFONT=FILE -DSPECS=12:3,10:1 -DTOLERANCE=N
#         -DWORK=DIR -DBANK=OUT.OCR -P learn_typed_face.cmake
foreach(variable PAGES CLI FONT SPECS TOLERANCE WORK BANK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "learn_typed_face: ${variable} not given")
  endif()
endforeach()
if(NOT EXISTS "${FONT}")
  message(FATAL_ERROR "learn_typed_face: ${FONT} not found (run scripts/setup)")
endif()

file(MAKE_DIRECTORY "${WORK}")
set(images)
set(truth "${WORK}/truth.txt")
file(WRITE "${truth}" "")
string(REPLACE "," ";" specs "${SPECS}")
foreach(spec IN LISTS specs)
  string(REPLACE ":" ";" size_and_page "${spec}")
  list(GET size_and_page 0 size)
  list(GET size_and_page 1 prose)
  if(prose MATCHES "^[0-9]+$")
    set(prose_option --page ${prose})
  else()
    set(prose_option --prose "${prose}")
    get_filename_component(prose "${prose}" NAME_WE)
  endif()
  set(image "${WORK}/page${prose}-${size}.png")
  execute_process(
    COMMAND "${PAGES}" --font "${FONT}" --size ${size} ${prose_option} -o "${image}" --text "${WORK}/page${prose}-${size}.txt"
    RESULT_VARIABLE status
    ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "learn_typed_face: setting page ${prose} in ${FONT} at ${size} pt failed:\n${log}")
  endif()
  file(READ "${WORK}/page${prose}-${size}.txt" text)
  file(APPEND "${truth}" "${text}")
  list(APPEND images "${image}")
endforeach()

# Written under another name first, so that a failed run leaves no bank the build would
# take as up to date.
file(REMOVE "${BANK}.part")
execute_process(
  COMMAND "${CLI}" learn ${images} --truth "${truth}" --tolerance ${TOLERANCE} -o "${BANK}.part"
  RESULT_VARIABLE status
  ERROR_VARIABLE log)
file(WRITE "${WORK}/learn.log" "${log}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "learn_typed_face: learning ${FONT} failed:\n${log}")
endif()
file(RENAME "${BANK}.part" "${BANK}")
