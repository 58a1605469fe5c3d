# Writes the pkg-config file at install time, with the prefix the
# installation uses, straight into the installation (the build tree may not
# be the installing user's to write). Included from the install script with
# ICV_PC_TEMPLATE, ICV_PC_LIBDIR, ICV_PC_INCLUDEDIR and ICV_PC_VERSION set.
cmake_path(SET pc_prefix NORMALIZE "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "(.)/$" "\\1" pc_prefix "${pc_prefix}")

# libdir and includedir below the prefix as ${prefix}/..., so that
# --define-variable=prefix=... still moves them; absolute ones as they are.
function(pc_dir out dir)
  cmake_path(APPEND pc_prefix "${dir}" OUTPUT_VARIABLE path)
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE "(.)/$" "\\1" path "${path}")
  string(FIND "${path}" "${pc_prefix}/" at)
  if(at EQUAL 0 AND NOT pc_prefix STREQUAL "/")
    string(LENGTH "${pc_prefix}" prefix_length)
    string(SUBSTRING "${path}" ${prefix_length} -1 tail)
    set(path "\${prefix}${tail}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()
pc_dir(pc_libdir "${ICV_PC_LIBDIR}")
pc_dir(pc_includedir "${ICV_PC_INCLUDEDIR}")
cmake_path(APPEND pc_prefix "${ICV_PC_LIBDIR}" "pkgconfig" "johap92conv.pc" OUTPUT_VARIABLE pc_file)
set(pc_file "$ENV{DESTDIR}${pc_file}")
message(STATUS "Installing: ${pc_file}")
configure_file("${ICV_PC_TEMPLATE}" "${pc_file}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${pc_file}")
