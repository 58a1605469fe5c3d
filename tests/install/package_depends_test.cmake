# cmake -D CHECK=<check_package_depends.cmake> -D WORK=<dir> -P package_depends_test.cmake
# The check run after cpack refuses a package that ships programs or
# libraries without depending on the C library, deletes it, and lets the
# others through. Each case is a small package made with dpkg-deb.
cmake_policy(SET CMP0007 NEW)
find_program(DPKG_DEB dpkg-deb REQUIRED)
file(REMOVE_RECURSE "${WORK}")

# name | the file it ships | its Depends (empty: none) | accepted?
set(cases
  "program-with-libc|usr/bin/tool|libc6 (>= 2.34), libstdc++6 (>= 12)|yes"
  "program-without-depends|usr/bin/tool||no"
  "module-without-libc|usr/lib/x/m%N.so|libstdc++6 (>= 12)|no"
  "versioned-library-without-depends|usr/lib/libx.so.0||no"
  "library-with-libc-last|usr/lib/libx.so.0.1|libgcc-s1, libc6|yes"
  "documentation-only|usr/share/doc/x/copyright||yes"
  "lookalike-name|usr/bin/tool|libc6-dev|no"
  "link-to-a-library|usr/lib/libx.so -> libx.so.0|johap92conv (= 1.0)|yes")

function(make_package name path depends out)
  set(root "${WORK}/${name}")
  string(REGEX REPLACE " -> .*" "" file_path "${path}")
  get_filename_component(dir "${root}/${file_path}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}" "${root}/DEBIAN")
  if(path MATCHES "^(.*) -> (.*)$")
    file(CREATE_LINK "${CMAKE_MATCH_2}" "${root}/${CMAKE_MATCH_1}" SYMBOLIC)
    set(path "${CMAKE_MATCH_1}")
  else()
    file(WRITE "${root}/${path}" "content\n")
  endif()
  set(control "Package: ${name}\nVersion: 1.0\nArchitecture: all\nMaintainer: Test <t@example.org>\nDescription: test\n")
  if(depends)
    string(APPEND control "Depends: ${depends}\n")
  endif()
  file(WRITE "${root}/DEBIAN/control" "${control}")
  execute_process(COMMAND "${DPKG_DEB}" --root-owner-group --build "${root}" "${WORK}/${name}.deb"
    OUTPUT_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not make ${name}")
  endif()
  set(${out} "${WORK}/${name}.deb" PARENT_SCOPE)
endfunction()

set(errors "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 path)
  list(GET fields 2 depends)
  list(GET fields 3 accepted)
  string(STRIP "${accepted}" accepted)
  make_package("${name}" "${path}" "${depends}" deb)
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DCPACK_PACKAGE_FILES=${deb}" -P "${CHECK}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(accepted STREQUAL "yes" AND NOT (status EQUAL 0 AND EXISTS "${deb}"))
    list(APPEND errors "${name}: refused or removed (status ${status}): ${err}")
  elseif(accepted STREQUAL "no")
    if(status EQUAL 0 OR EXISTS "${deb}")
      list(APPEND errors "${name}: let through (status ${status}, file kept: ${deb})")
    elseif(NOT err MATCHES "lacks libc6")
      list(APPEND errors "${name}: refused without saying why: ${err}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(errors)
  list(JOIN errors "\n  " lines)
  message(FATAL_ERROR "${lines}")
endif()
