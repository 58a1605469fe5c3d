# The fuzz targets and what they are built from, shared by the libFuzzer
# build (fuzz/) and the replay of corpus and regression inputs in the test
# suite (tests/fuzz_regressions/).
set(ICV_FUZZ_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(ICV_FUZZ_TARGETS call_sequence split_invariance differential one_shot)
set(ICV_FUZZ_SUPPORT_SOURCES
  ${ICV_FUZZ_DIR}/support/call_script.cpp
  ${ICV_FUZZ_DIR}/support/conversion_driver.cpp
  ${ICV_FUZZ_DIR}/support/call_invariants.cpp
  ${ICV_FUZZ_DIR}/support/fuzz_check.cpp)

# The character-by-character copy of the module that the differential and
# one-shot targets compare the fast path with; one per build tree.
function(icv_fuzz_reference_module out_path)
  set(dir "${CMAKE_BINARY_DIR}/fuzz-modules/reference")
  if(NOT TARGET ucs2le_to_johap92_fuzz_reference)
    icv_add_module(ucs2le_to_johap92_fuzz_reference FROM UCS-2LE TO JOHAP92
      SOURCE ${PROJECT_SOURCE_DIR}/modules/ucs2le_to_johap92.cpp
      OUTPUT_DIRECTORY ${dir} FAST_PATH OFF)
  endif()
  set(${out_path} "${dir}/UCS-2LE%JOHAP92.so" PARENT_SCOPE)
endfunction()

# Compiles target <name>'s source into <executable> with what it needs.
function(icv_fuzz_sources executable name)
  icv_fuzz_reference_module(reference)
  target_sources(${executable} PRIVATE ${ICV_FUZZ_DIR}/${name}_fuzzer.cpp ${ICV_FUZZ_SUPPORT_SOURCES})
  target_include_directories(${executable} PRIVATE ${PROJECT_SOURCE_DIR} ${ICV_GENERATED_DIR})
  set(module "${ICV_MODULE_BUILD_DIR}/UCS-2LE%JOHAP92.so")
  target_compile_definitions(${executable} PRIVATE
    ICV_TEST_MODULE_PATH="${module}" ICV_FUZZ_MODULE_PATH="${module}"
    ICV_FUZZ_REFERENCE_MODULE_PATH="${reference}")
  target_link_libraries(${executable} PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(${executable} ucs2le_to_johap92 ucs2le_to_johap92_fuzz_reference)
endfunction()
