# Installs the build below a staging folder (DESTDIR, so that nothing is
# written outside the build tree, not even the plug-in's absolute path), then
# uses the installed files as a user would: a consumer program found through
# find_package and through pkg-config, the installed icvconv, and the C
# library's iconv with the installed bridge.
#
# Run with cmake -P and these -D settings: BUILD_DIR, STAGE_DIR, PREFIX (the
# configured install prefix), BINDIR, LIBDIR, INCLUDEDIR, MODULE_DIR, GCONV_DIR,
# PLUGIN_PATH, CONSUMER_SOURCE, GENERATOR, C_COMPILER, C_FLAGS, LINKER_FLAGS,
# ICONV_PROGRAM, SANITIZER_PRELOAD, READELF, PKG_CONFIG, ELF_CHECK.

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_file path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endfunction()

file(REMOVE_RECURSE "${STAGE_DIR}")
run("cmake --install" ${CMAKE_COMMAND} -E env "DESTDIR=${STAGE_DIR}"
    ${CMAKE_COMMAND} --install "${BUILD_DIR}")
set(root "${STAGE_DIR}${PREFIX}")

foreach(path
    "${BINDIR}/icvconv"
    "${LIBDIR}/libicvhost.so"
    "${INCLUDEDIR}/johap92conv/icv_host.h"
    "${INCLUDEDIR}/johap92conv/icv_host.hpp"
    "${INCLUDEDIR}/generic_iconv/generic_iconv.h"
    "${LIBDIR}/cmake/johap92conv/johap92convConfig.cmake"
    "${LIBDIR}/pkgconfig/johap92conv.pc"
    "${MODULE_DIR}/UCS-2LE%JOHAP92.so"
    "${GCONV_DIR}/JOHAP92.so"
    "${GCONV_DIR}/gconv-modules")
  expect_file("${root}/${path}")
endforeach()
expect_file("${STAGE_DIR}${PLUGIN_PATH}")
# The licence and changes in share/doc/<package>/ are for the Debian packages
# alone: a plain install leaves Debian's layout out.
file(GLOB package_docs "${root}/share/doc/*")
if(package_docs)
  message(FATAL_ERROR "a plain install wrote the packages' documentation: ${package_docs}")
endif()

# Nothing installed searches the current folder for libraries.
get_filename_component(plugin_dir "${PLUGIN_PATH}" DIRECTORY)
run("checking the installed ELF files" ${CMAKE_COMMAND} "-DDIRS=${root}|${STAGE_DIR}${plugin_dir}"
    "-DREADELF=${READELF}" -P "${ELF_CHECK}")

# A sample: the Hangul syllable U+AC00 and "A", and what JOHAP92 makes of it.
set(sample "${STAGE_DIR}/sample.ucs2le")
execute_process(COMMAND printf "\\000\\254A\\000" OUTPUT_FILE "${sample}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write ${sample}")
endif()
set(expected "886141")

function(expect_sample_output what)
  file(READ "${STAGE_DIR}/out.bin" got HEX)
  if(NOT got STREQUAL expected)
    message(FATAL_ERROR "${what} wrote ${got}, expected ${expected}")
  endif()
endfunction()

# The pkg-config file names one clean absolute include folder.
run("pkg-config --cflags" ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${root}/${LIBDIR}/pkgconfig"
    "${PKG_CONFIG}" --cflags johap92conv)
string(STRIP "${run_output}" cflags)
if(NOT cflags STREQUAL "-I${PREFIX}/${INCLUDEDIR}" AND NOT cflags STREQUAL "")
  message(FATAL_ERROR "pkg-config --cflags gives \"${cflags}\", expected -I${PREFIX}/${INCLUDEDIR}")
endif()

# The consumer, once through each way of finding the package.
set(sanitizer_env "")
if(SANITIZER_PRELOAD)
  set(sanitizer_env "LD_PRELOAD=${SANITIZER_PRELOAD}" "ASAN_OPTIONS=detect_leaks=0")
endif()
foreach(find package pkg-config)
  set(consumer_build "${STAGE_DIR}/consumer-${find}")
  run("configuring the consumer (${find})" ${CMAKE_COMMAND} -E env
      "PKG_CONFIG_PATH=${root}/${LIBDIR}/pkgconfig"
      ${CMAKE_COMMAND} -S "${CONSUMER_SOURCE}" -B "${consumer_build}" -G "${GENERATOR}"
      "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_C_FLAGS=${C_FLAGS}"
      "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
      "-DCONSUMER_FIND=${find}" "-DCMAKE_PREFIX_PATH=${root}"
      # The package was built for PREFIX and is staged elsewhere.
      "-DPKG_CONFIG_ARGN=--define-variable=prefix=${root}")
  run("building the consumer (${find})" ${CMAKE_COMMAND} --build "${consumer_build}")
  run("running the consumer (${find})" "${consumer_build}/consumer" "${root}/${MODULE_DIR}")
endforeach()

# The installed converter finds the installed module by itself.
run("installed icvconv" ${CMAKE_COMMAND} -E env --unset=ICV_MODULE_PATH
    "${root}/${BINDIR}/icvconv" -o "${STAGE_DIR}/out.bin" "${sample}")
expect_sample_output("installed icvconv")

# The C library's iconv converts with the installed bridge.
run("iconv with the installed bridge" ${CMAKE_COMMAND} -E env
    "GCONV_PATH=${root}/${GCONV_DIR}" ${sanitizer_env}
    "${ICONV_PROGRAM}" -f UCS-2LE -t JOHAP92 -o "${STAGE_DIR}/out.bin" "${sample}")
expect_sample_output("iconv with the installed bridge")
