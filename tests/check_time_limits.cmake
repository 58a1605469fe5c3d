# cmake -D CTEST=<ctest> -D BUILD_DIR=<build> -P check_time_limits.cmake
# Fails naming every test of the build that ctest would let run for ever.
execute_process(COMMAND "${CTEST}" --test-dir "${BUILD_DIR}" --show-only=json-v1
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed with status ${status}")
endif()
string(JSON tests GET "${listing}" tests)
string(JSON count LENGTH "${tests}")
# A test has at most one TIMEOUT: as many as there are tests, and every test
# has one. Only otherwise are the tests read one by one (each read parses the
# whole list again) to name those without.
string(REGEX MATCHALL "\"name\" *: *\"TIMEOUT\"" limits "${tests}")
list(LENGTH limits limited)
if(limited EQUAL count)
  return()
endif()
set(unlimited "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON test GET "${tests}" ${i})
  string(JSON name GET "${test}" name)
  if(NOT test MATCHES "\"name\" *: *\"TIMEOUT\"")
    list(APPEND unlimited "${name}")
  endif()
endforeach()
if(unlimited)
  list(JOIN unlimited "\n  " names)
  message(FATAL_ERROR "these tests have no TIMEOUT property "
    "(set_tests_properties(... PROPERTIES TIMEOUT \${icv_test_timeout})):\n  ${names}")
endif()
