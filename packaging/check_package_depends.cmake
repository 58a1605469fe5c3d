# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS), with
# CPACK_PACKAGE_FILES naming them: a package that ships a program or shared
# library linked against the C library must depend on it. A package without
# such a Depends would install anywhere and fail at run time, so it is
# deleted and cpack fails. Also usable on its own:
#   cmake -D "CPACK_PACKAGE_FILES=a.deb;b.deb" -P check_package_depends.cmake
cmake_policy(SET CMP0007 NEW)
find_program(ICV_DPKG_DEB dpkg-deb REQUIRED)
set(failed "")
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  execute_process(COMMAND "${ICV_DPKG_DEB}" --contents "${deb}"
    OUTPUT_VARIABLE contents RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(APPEND failed "${deb} cannot be read")
    continue()
  endif()
  # What the package runs or links: programs and shared objects, as
  # regular files (a link to a library is no library of its own).
  string(REGEX MATCH "(^|\n)-[^\n]* \\./[^\n]*/(s?bin/[^/\n]+|[^/\n]+\\.so(\\.[0-9]+)*)(\n|$)"
    binary "${contents}")
  if(NOT binary)
    continue()
  endif()
  execute_process(COMMAND "${ICV_DPKG_DEB}" --field "${deb}" Depends
    OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT depends MATCHES "(^|[ ,])libc6([ ,(]|$)")
    list(APPEND failed "${deb} holds programs or libraries but its Depends ('${depends}') lacks libc6")
    file(REMOVE "${deb}")
  endif()
endforeach()
if(failed)
  list(JOIN failed "\n  " lines)
  message(FATAL_ERROR "Refusing packages without their shared-library dependencies "
    "(did dpkg-shlibdeps run?):\n  ${lines}")
endif()
