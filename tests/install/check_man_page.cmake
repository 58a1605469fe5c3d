# cmake -DMAN_PAGE=<icvconv.1> -DICVCONV=<program> [-DMAN=<man>] -P check_man_page.cmake
# Fails when an option that `icvconv --help` shows is missing from the man
# page, or when man reports a warning while rendering it.
execute_process(COMMAND "${ICVCONV}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${ICVCONV} --help failed (${status})")
endif()
file(READ "${MAN_PAGE}" page)
# roff writes a hyphen as \-.
string(REPLACE "\\-" "-" page "${page}")
string(REGEX MATCHALL "(^|[ ,])(--?[a-z][a-z-]*)" options "${help}")
set(missing "")
foreach(option IN LISTS options)
  string(REGEX REPLACE "^[ ,]" "" option "${option}")
  string(FIND "${page}" "${option}" at)
  if(at EQUAL -1)
    list(APPEND missing "${option}")
  endif()
endforeach()
if(missing)
  list(REMOVE_DUPLICATES missing)
  message(FATAL_ERROR "the man page lacks options that --help shows: ${missing}")
endif()

if(MAN)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env MANWIDTH=80 "${MAN}" --warnings -l "${MAN_PAGE}"
    OUTPUT_VARIABLE rendered ERROR_VARIABLE warnings RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR warnings OR NOT rendered MATCHES "EXIT STATUS")
    message(FATAL_ERROR "man cannot render ${MAN_PAGE} cleanly (${status}):\n${warnings}")
  endif()
endif()
