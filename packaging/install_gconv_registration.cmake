# Install-time part of the gconv_registration component: the bridge's
# gconv-modules lines as gconv-modules.d/johap92conv.conf of the C library,
# and for each module file a link in the C library's gconv folder to the
# installed bridge. The C library's cache (iconvconfig) keeps only file names
# relative to that folder, so the links stand in for absolute names; their
# names carry the package's, so that none can meet a module of the C
# library. Included from the install script with ICV_GCONV_MODULES (the
# build's gconv-modules), ICV_GCONV_INSTALL_DIR, ICV_GCONV_SYSTEM_DIR and
# ICV_REGISTRATION_FILE set.
cmake_path(SET bridge_dir NORMALIZE "${CMAKE_INSTALL_PREFIX}/${ICV_GCONV_INSTALL_DIR}")
file(RELATIVE_PATH system_to_bridge "${ICV_GCONV_SYSTEM_DIR}" "${bridge_dir}")
set(staged_system_dir "$ENV{DESTDIR}${ICV_GCONV_SYSTEM_DIR}")

file(STRINGS "${ICV_GCONV_MODULES}" lines)
set(conf "# Registers the johap92conv bridge with the C library's iconv.\n")
set(linked "")
foreach(line IN LISTS lines)
  # module FROM TO FILE COST, FILE relative to the bridge's own folder.
  if(line MATCHES "^module[ \t]+([^ \t]+)[ \t]+([^ \t]+)[ \t]+([^/ \t]+)[ \t]+([0-9]+)")
    set(name "johap92conv-${CMAKE_MATCH_3}")
    string(APPEND conf "module\t${CMAKE_MATCH_1}\t${CMAKE_MATCH_2}\t${name}\t${CMAKE_MATCH_4}\n")
    list(FIND linked "${name}" seen)
    if(seen EQUAL -1)
      list(APPEND linked "${name}")
      file(MAKE_DIRECTORY "${staged_system_dir}")
      file(CREATE_LINK "${system_to_bridge}/${CMAKE_MATCH_3}.so" "${staged_system_dir}/${name}.so"
        SYMBOLIC)
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${staged_system_dir}/${name}.so")
      message(STATUS "Installing: ${staged_system_dir}/${name}.so")
    endif()
  elseif(line MATCHES "^alias[ \t]")
    string(APPEND conf "${line}\n")
  endif()
endforeach()
file(WRITE "${ICV_REGISTRATION_FILE}" "${conf}")
file(INSTALL DESTINATION "${ICV_GCONV_SYSTEM_DIR}/gconv-modules.d" TYPE FILE
  FILES "${ICV_REGISTRATION_FILE}")
message(STATUS "Run iconvconfig to let the C library see ${ICV_GCONV_SYSTEM_DIR}/gconv-modules.d/johap92conv.conf")
