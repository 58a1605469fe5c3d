# Install-time part of the gconv_registration component: the bridge's
# gconv-modules lines, with each module file named by its absolute installed
# path, as gconv-modules.d/johap92conv.conf of the C library. Included from
# the install script with ICV_GCONV_MODULES (the build's gconv-modules),
# ICV_GCONV_INSTALL_DIR, ICV_GCONV_SYSTEM_DIR and ICV_REGISTRATION_FILE set.
cmake_path(SET bridge_dir NORMALIZE "${CMAKE_INSTALL_PREFIX}/${ICV_GCONV_INSTALL_DIR}")
file(STRINGS "${ICV_GCONV_MODULES}" lines)
set(conf "# Registers the johap92conv bridge with the C library's iconv.\n")
foreach(line IN LISTS lines)
  # module FROM TO FILE COST: FILE is relative to the bridge's own folder.
  if(line MATCHES "^module[ \t]+([^ \t]+)[ \t]+([^ \t]+)[ \t]+([^/ \t][^ \t]*)[ \t]+([0-9]+)")
    string(APPEND conf "module\t${CMAKE_MATCH_1}\t${CMAKE_MATCH_2}\t${bridge_dir}/${CMAKE_MATCH_3}\t${CMAKE_MATCH_4}\n")
  elseif(line MATCHES "^(alias|module)[ \t]")
    string(APPEND conf "${line}\n")
  endif()
endforeach()
file(WRITE "${ICV_REGISTRATION_FILE}" "${conf}")
file(INSTALL DESTINATION "${ICV_GCONV_SYSTEM_DIR}/gconv-modules.d" TYPE FILE
  FILES "${ICV_REGISTRATION_FILE}")
message(STATUS "Run iconvconfig to let the C library see ${ICV_GCONV_SYSTEM_DIR}/gconv-modules.d/johap92conv.conf")
