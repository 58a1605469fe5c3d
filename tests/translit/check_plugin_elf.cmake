# cmake -DPLUGIN=<file> -DREADELF=<readelf> -P check_plugin_elf.cmake
# Fails unless the plug-in needs no library beyond the C library (sanitizer
# runtimes aside) and exports `transliterate` and nothing else.
execute_process(COMMAND ${READELF} --dynamic --wide ${PLUGIN}
  OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf cannot read ${PLUGIN}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]]*\\]" needed "${dynamic}")
foreach(entry IN LISTS needed)
  string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${entry}")
  if(NOT library MATCHES "^(libc\\.so|ld-linux|libasan\\.so|libubsan\\.so)")
    message(FATAL_ERROR "${PLUGIN} needs ${library}")
  endif()
endforeach()

execute_process(COMMAND ${READELF} --dyn-syms --wide ${PLUGIN}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf cannot read the symbols of ${PLUGIN}")
endif()
# Defined (section index not UND) global or weak symbols.
string(REGEX MATCHALL "[^\n]*(GLOBAL|WEAK) +DEFAULT +[0-9]+ +[^\n]*" defined "${symbols}")
set(exported "")
foreach(line IN LISTS defined)
  string(REGEX REPLACE ".* ([^ ]+)$" "\\1" name "${line}")
  list(APPEND exported "${name}")
endforeach()
if(NOT exported STREQUAL "transliterate")
  message(FATAL_ERROR "${PLUGIN} exports [${exported}], expected only transliterate")
endif()
