# The fuzz targets and what they are built from, shared by the libFuzzer
# build (fuzz/) and the replay of corpus and regression inputs in the test
# suite (tests/fuzz_regressions/).
#
# Every kind of target is built for each conversion pair listed here: the
# pair's name, its codesets, its module target and pair binding, and
# READS_JOHAP92 where the module reads JOHAP92. The targets of the first pair
# keep the plain kind names (call_sequence, ...); the others are named
# <pair>_<kind>. The seeds of target T are in corpus/T/ (make-seeds).
set(ICV_FUZZ_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(ICV_FUZZ_KINDS call_sequence split_invariance differential one_shot)
set(ICV_FUZZ_PAIRS ucs2le_johap92 johap92_ucs2le utf8_johap92 johap92_utf8 utf16le_johap92
    johap92_utf16le)
set(ICV_FUZZ_PAIR_ucs2le_johap92 UCS-2LE JOHAP92 ucs2le_to_johap92 ucs2le_to_johap92.cpp)
set(ICV_FUZZ_PAIR_johap92_ucs2le JOHAP92 UCS-2LE johap92_to_ucs2le johap92_to_ucs2le.cpp
    READS_JOHAP92)
set(ICV_FUZZ_PAIR_utf8_johap92 UTF-8 JOHAP92 utf8_to_johap92 utf8_to_johap92.cpp)
set(ICV_FUZZ_PAIR_johap92_utf8 JOHAP92 UTF-8 johap92_to_utf8 johap92_to_utf8.cpp READS_JOHAP92)
set(ICV_FUZZ_PAIR_utf16le_johap92 UTF-16LE JOHAP92 utf16le_to_johap92 utf16le_to_johap92.cpp)
set(ICV_FUZZ_PAIR_johap92_utf16le JOHAP92 UTF-16LE johap92_to_utf16le johap92_to_utf16le.cpp
    READS_JOHAP92)
set(ICV_FUZZ_SUPPORT_SOURCES
  ${ICV_FUZZ_DIR}/support/call_script.cpp
  ${ICV_FUZZ_DIR}/support/conversion_driver.cpp
  ${ICV_FUZZ_DIR}/support/call_invariants.cpp
  ${ICV_FUZZ_DIR}/support/fuzz_check.cpp)

set(ICV_FUZZ_TARGETS)
foreach(pair ${ICV_FUZZ_PAIRS})
  foreach(kind ${ICV_FUZZ_KINDS})
    if(pair STREQUAL "ucs2le_johap92")
      set(name ${kind})
    else()
      set(name ${pair}_${kind})
    endif()
    list(APPEND ICV_FUZZ_TARGETS ${name})
    set(ICV_FUZZ_TARGET_${name} ${pair} ${kind})
  endforeach()
endforeach()

# The character-by-character copy of a pair's module that the differential
# and one-shot targets compare the fast path with; one per build tree.
function(icv_fuzz_reference_module pair out_path)
  list(GET ICV_FUZZ_PAIR_${pair} 0 from)
  list(GET ICV_FUZZ_PAIR_${pair} 1 to)
  list(GET ICV_FUZZ_PAIR_${pair} 3 binding)
  set(extra "")
  if("READS_JOHAP92" IN_LIST ICV_FUZZ_PAIR_${pair})
    set(extra READS_JOHAP92)
  endif()
  set(dir "${CMAKE_BINARY_DIR}/fuzz-modules/reference")
  if(NOT TARGET ${pair}_fuzz_reference)
    icv_add_module(${pair}_fuzz_reference FROM ${from} TO ${to}
      SOURCE ${PROJECT_SOURCE_DIR}/modules/${binding}
      OUTPUT_DIRECTORY ${dir} FAST_PATH OFF ${extra})
  endif()
  set(${out_path} "${dir}/${from}%${to}.so" PARENT_SCOPE)
endfunction()

# Compiles target <name>'s source into <executable> with what it needs.
function(icv_fuzz_sources executable name)
  list(GET ICV_FUZZ_TARGET_${name} 0 pair)
  list(GET ICV_FUZZ_TARGET_${name} 1 kind)
  list(GET ICV_FUZZ_PAIR_${pair} 0 from)
  list(GET ICV_FUZZ_PAIR_${pair} 1 to)
  list(GET ICV_FUZZ_PAIR_${pair} 2 module_target)
  icv_fuzz_reference_module(${pair} reference)
  target_sources(${executable} PRIVATE ${ICV_FUZZ_DIR}/${kind}_fuzzer.cpp
    ${ICV_FUZZ_DIR}/support/pair_${pair}.cpp ${ICV_FUZZ_SUPPORT_SOURCES})
  target_include_directories(${executable} PRIVATE ${PROJECT_SOURCE_DIR} ${ICV_GENERATED_DIR})
  set(module "${ICV_MODULE_BUILD_DIR}/${from}%${to}.so")
  # ICV_TEST_MODULE_PATH only gives the test loader its default, the same as
  # the test suite's; the targets name their modules themselves.
  target_compile_definitions(${executable} PRIVATE
    ICV_TEST_MODULE_PATH="${ICV_MODULE_BUILD_DIR}/UCS-2LE%JOHAP92.so"
    ICV_FUZZ_MODULE_PATH="${module}"
    ICV_FUZZ_REFERENCE_MODULE_PATH="${reference}")
  target_link_libraries(${executable} PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(${executable} ${module_target} ${pair}_fuzz_reference)
endfunction()
