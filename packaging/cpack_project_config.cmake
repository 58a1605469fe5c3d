# Read by cpack before it makes the packages. Its Debian generator needs
# `file`, and without dpkg-shlibdeps (dpkg-dev) it only warns and makes a
# runtime package with no Depends at all: stop instead, naming the command.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Each package's description begins with its own synopsis: keep CPack
  # from putting the project's summary in front of it.
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  find_program(ICV_FILE_PROGRAM file)
  find_program(ICV_DPKG_SHLIBDEPS dpkg-shlibdeps)
  set(missing "")
  if(NOT ICV_FILE_PROGRAM)
    list(APPEND missing file)
  endif()
  if(NOT ICV_DPKG_SHLIBDEPS)
    list(APPEND missing dpkg-dev)
  endif()
  if(missing)
    list(JOIN missing " " names)
    message(FATAL_ERROR "Making the Debian packages needs the packages ${names} "
      "(file to read the files, dpkg-shlibdeps for the Depends); as root, run: "
      "apt-get install ${names}")
  endif()
endif()
