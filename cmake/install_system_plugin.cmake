# Install-time part of the system_plugin component: puts the transliteration
# plug-in at the fixed path the modules load it from, or says why not.
# Included from the install script with ICV_PLUGIN_FILE (the built plug-in),
# ICV_PLUGIN_PATH (the fixed path), ICV_PLUGIN_MODE (AUTO, ON or OFF) and
# ICV_PLUGIN_COPY (its copy below the prefix) and ICV_STRIP set.
get_filename_component(plugin_dir "${ICV_PLUGIN_PATH}" DIRECTORY)
get_filename_component(plugin_name "${ICV_PLUGIN_PATH}" NAME)
set(target_dir "$ENV{DESTDIR}${plugin_dir}")

# The folder, or the nearest one above it that exists, is writable by us.
function(writable dir out)
  while(NOT IS_DIRECTORY "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
  execute_process(COMMAND test -w "${dir}" RESULT_VARIABLE status)
  if(status EQUAL 0)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

cmake_path(ABSOLUTE_PATH ICV_PLUGIN_COPY BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
  OUTPUT_VARIABLE copy)
cmake_path(SET configured_path NORMALIZE "${ICV_PLUGIN_PATH}")
if(copy STREQUAL configured_path)
  # Configured for this prefix: the modules load the copy the runtime
  # component installs, and there is nothing to put elsewhere.
  message(STATUS "The modules load the transliteration plug-in from ${copy}")
  return()
endif()

string(TOUPPER "${ICV_PLUGIN_MODE}" mode)
set(reason "")
if(mode STREQUAL "OFF")
  set(reason "ICV_INSTALL_SYSTEM_PLUGIN is OFF")
elseif(NOT mode STREQUAL "ON")
  cmake_path(SET prefix NORMALIZE "${CMAKE_INSTALL_PREFIX}")
  string(REGEX REPLACE "(.)/$" "\\1" prefix "${prefix}")
  writable("${target_dir}" can_write)
  if(NOT prefix MATCHES "^/usr(/local)?$")
    set(reason "the prefix ${prefix} is not a system prefix")
  elseif(NOT can_write)
    set(reason "${target_dir} is not writable")
  endif()
endif()

if(reason)
  message(STATUS "Skipping the transliteration plug-in at ${target_dir}: ${reason}. "
    "The modules load it only from there, so until it is, //TRANSLIT cannot "
    "transliterate (icvconv reports the characters written as \"?\" and exits 1); "
    "a copy is in ${copy}. Configure with -DCMAKE_INSTALL_PREFIX=${CMAKE_INSTALL_PREFIX} "
    "to have the modules load that copy, or with -DICV_INSTALL_SYSTEM_PLUGIN=ON to "
    "install the plug-in at ${ICV_PLUGIN_PATH} all the same.")
else()
  file(INSTALL DESTINATION "${plugin_dir}" TYPE MODULE FILES "${ICV_PLUGIN_FILE}")
  # Stripped like the targets that install(TARGETS) puts in place.
  if(CMAKE_INSTALL_DO_STRIP AND ICV_STRIP)
    execute_process(COMMAND "${ICV_STRIP}" "${target_dir}/${plugin_name}")
  endif()
endif()
