# icv_translit_plugin_path(<prefix> <plugin install dir> <system path> <out>)
# Where the modules of an install below <prefix> load the transliteration
# plug-in from: <system path> for a system prefix (/usr, /usr/local), else
# the plug-in's copy below the prefix, which every install puts there, so
# that //TRANSLIT works in an ordinary user's install too.
function(icv_translit_plugin_path prefix plugin_install_dir system_path out)
  cmake_path(SET prefix NORMALIZE "${prefix}")
  string(REGEX REPLACE "(.)/$" "\\1" prefix "${prefix}")
  if(prefix MATCHES "^/usr(/local)?$")
    set(${out} "${system_path}" PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name "${system_path}" NAME)
  cmake_path(ABSOLUTE_PATH plugin_install_dir BASE_DIRECTORY "${prefix}" NORMALIZE
    OUTPUT_VARIABLE dir)
  set(${out} "${dir}/${name}" PARENT_SCOPE)
endfunction()
