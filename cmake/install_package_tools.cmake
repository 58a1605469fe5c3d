# With ICV_INSTALL_PACKAGE_TOOLS (the package preset), configuring first
# installs the Debian packages that building and packaging need, the way
# ./run-tests does: those of packaging/build-depends and
# packaging/package-depends that are missing, as root or through sudo; else
# it stops and names the command to run. Included before project(), so that
# a machine without a compiler gets one first.
function(icv_read_package_list file out)
  file(STRINGS "${file}" lines)
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line)
      list(APPEND names "${line}")
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

if(ICV_INSTALL_PACKAGE_TOOLS)
  set(packaging_dir "${CMAKE_CURRENT_LIST_DIR}/../packaging")
  icv_read_package_list("${packaging_dir}/build-depends" build_packages)
  icv_read_package_list("${packaging_dir}/package-depends" package_tools)
  execute_process(COMMAND "${packaging_dir}/install-packages" ${build_packages} ${package_tools}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The Debian packages that making the packages needs are missing "
      "(see above); install them and configure again.")
  endif()
endif()
