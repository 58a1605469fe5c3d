# Debian packages by CPack: `johap92conv`, the runtime (modules, the bridge
# and its registration, icvconv with its man page and completion, the host
# library, the plug-in at its fixed path), and `johap92conv-dev` (headers,
# the link library, the CMake and pkg-config files). Configure with the
# `package` preset (prefix /usr), then `cpack -G DEB` in its build folder.
set(CPACK_PACKAGE_NAME johap92conv)
set(CPACK_PACKAGE_VENDOR "The johap92conv developers")
set(CPACK_PACKAGE_CONTACT "${ICV_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")

set(CPACK_COMPONENTS_ALL runtime runtime_doc system_plugin gconv_registration development development_doc)
if(ICV_BUILD_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python python_doc)
endif()
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
foreach(component runtime runtime_doc system_plugin gconv_registration)
  string(TOUPPER ${component} upper)
  set(CPACK_COMPONENT_${upper}_GROUP runtime)
endforeach()
set(CPACK_COMPONENT_DEVELOPMENT_GROUP development)
set(CPACK_COMPONENT_DEVELOPMENT_DOC_GROUP development)
set(CPACK_COMPONENT_PYTHON_GROUP python)
set(CPACK_COMPONENT_PYTHON_DOC_GROUP python)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ICV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Stop before packaging without the tools that find the Depends, and refuse
# a package that came out without them all the same.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_SOURCE_DIR}/cpack_project_config.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/check_package_depends.cmake")
# Only the host library is for linking against; the plug-in (in two places)
# and the modules are loaded by path, so the shlibs file is written here.
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/shlibs"
  "libicvhost ${PROJECT_VERSION_MAJOR} johap92conv (>= ${PROJECT_VERSION})\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME johap92conv)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION text)
# First line the synopsis; CPack indents the rest and turns an empty line
# into the paragraph mark.
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Korean Johab (KS X 1001:1992) conversion modules and converter
Loadable character-set conversion modules between JOHAP92, the Johab
encoding of KS X 1001:1992, and UCS-2LE, UTF-8 and UTF-16 (big- and
little-endian, or with a byte-order mark), in both directions. With them
come the icvconv converter, the host library that finds and loads the
modules (libicvhost), and a transliteration plug-in for characters that
JOHAP92 lacks.

A bridge registered with the C library's gconv configuration lets every
program's iconv convert to and from JOHAP92.")
# The C library's package replaces its gconv cache, which lists JOHAP92,
# whenever it is upgraded or reinstalled: a trigger on its gconv folder runs
# iconvconfig again whenever a package changes what is there.
configure_file(debian/triggers.in "${CMAKE_CURRENT_BINARY_DIR}/triggers" @ONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  "${CMAKE_CURRENT_SOURCE_DIR}/debian/postinst;${CMAKE_CURRENT_SOURCE_DIR}/debian/postrm"
  "${CMAKE_CURRENT_BINARY_DIR}/triggers;${CMAKE_CURRENT_BINARY_DIR}/shlibs")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME johap92conv-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "johap92conv (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Korean Johab (KS X 1001:1992) conversion modules - development files
Headers, the link library, a CMake package and a pkg-config file for
programs that load the JOHAP92 conversion modules through the host library
(libicvhost), from C or C++.")

# `python3-johap92conv`: the package for the system's Python, with the
# engine linked into its extension, so it needs no other package of ours.
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-johap92conv)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
if(ICV_BUILD_PYTHON)
  math(EXPR python_next_minor "${Python3_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${python_next_minor})")
endif()
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Korean Johab (KS X 1001:1992) codec for Python 3
The codec johap92 for Python's codecs, str.encode, bytes.decode and open(),
converting in-process through the JOHAP92 engine and its fast paths, with
incremental and stream codecs and every error handler. Every interpreter
finds the codec without an import, worker processes of pandas or Dask
included.")

include(CPack)
