# GoogleTest for the target of a cross build, built from source with the
# suite (the sysroot has none). Debian's googletest package ships the sources.
set(ICV_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
    "GoogleTest sources, built for the target of a cross build")
if(NOT EXISTS "${ICV_GTEST_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "No GoogleTest sources in ${ICV_GTEST_SOURCE_DIR} (ICV_GTEST_SOURCE_DIR): "
    "install Debian's googletest package or point the setting at a source tree.")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${ICV_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
# It names its targets GTest::gtest and GTest::gtest_main, as the installed
# package does.
foreach(lib gtest gtest_main)
  # Its own code, not ours: our warning flags are not for it.
  target_compile_options(${lib} PRIVATE -w)
endforeach()
