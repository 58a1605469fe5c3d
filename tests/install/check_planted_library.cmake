# cmake -DICVCONV=<program> -DPLANTED_DIR=<dir holding libgcc_s.so.1> -P check_planted_library.cmake
# Runs icvconv from a folder that holds a planted libgcc_s.so.1: the program
# must start as usual and never load it.
set(marker "${PLANTED_DIR}/planted-library-ran")
file(REMOVE "${marker}")
execute_process(COMMAND "${ICVCONV}" --version WORKING_DIRECTORY "${PLANTED_DIR}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXISTS "${marker}")
  file(REMOVE "${marker}")
  message(FATAL_ERROR "icvconv loaded the libgcc_s.so.1 planted in the folder it ran from")
endif()
if(NOT status EQUAL 0 OR NOT out MATCHES "^icvconv ")
  message(FATAL_ERROR "icvconv --version failed in ${PLANTED_DIR} (${status}): ${out}${err}")
endif()
