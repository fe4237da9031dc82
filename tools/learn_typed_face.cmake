# Learns one face of the shipped typed bank: lexavo-pages sets each page (the built-in
# prose pages given) in the font at each size, and lexavo-cli learns them all, in that
# order, from their transcriptions into one bank from an empty one.
#
#   cmake -DPAGES=lexavo-pages -DCLI=lexavo-cli -DFONT=FILE -DSIZES=12 -DPROSE=3,1
#         -DTOLERANCE=N -DWORK=DIR -DBANK=OUT.OCR -P learn_typed_face.cmake
foreach(variable PAGES CLI FONT SIZES PROSE TOLERANCE WORK BANK)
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
string(REPLACE "," ";" sizes "${SIZES}")
string(REPLACE "," ";" prose_pages "${PROSE}")
foreach(size IN LISTS sizes)
  foreach(prose IN LISTS prose_pages)
    set(image "${WORK}/page${prose}-${size}.png")
    execute_process(
      COMMAND "${PAGES}" --font "${FONT}" --size ${size} --page ${prose} -o "${image}" --text "${WORK}/page${prose}-${size}.txt"
      RESULT_VARIABLE status
      ERROR_VARIABLE log)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "learn_typed_face: setting page ${prose} in ${FONT} at ${size} pt failed:\n${log}")
    endif()
    file(READ "${WORK}/page${prose}-${size}.txt" text)
    file(APPEND "${truth}" "${text}")
    list(APPEND images "${image}")
  endforeach()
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
