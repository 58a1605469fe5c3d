# Whether FAST_PATH (ON by default, or OFF) builds the copy with its pair's
# fast path, as the pair bindings read it (ICV_MODULE_FAST_PATH); any other
# value stops the configuration.
function(icv_fast_path_built out value)
  if(value STREQUAL "" OR value STREQUAL "ON")
    set(${out} 1 PARENT_SCOPE)
  elseif(value STREQUAL "OFF")
    set(${out} 0 PARENT_SCOPE)
  else()
    message(FATAL_ERROR "FAST_PATH ${value}: not ON or OFF")
  endif()
endfunction()

# icv_add_module_code(<target> SOURCE <pair binding> [PLUGIN_PATH <path>]
#                     [FAST_PATH ON|OFF] [READS_JOHAP92])
#
# Adds what every copy of the module carries to an existing library target:
# the pair binding, the engine, the codecs, the fast paths and that copy's
# plug-in path. icv_add_module uses it, and so does anything else that
# embeds the module (the C library's iconv bridge). READS_JOHAP92 takes the
# JOHAP92 codec that checks every code it reads and carries the full reverse
# table, for a module whose source is JOHAP92.
function(icv_add_module_code target)
  cmake_parse_arguments(ARG "READS_JOHAP92" "SOURCE;PLUGIN_PATH;FAST_PATH" "" ${ARGN})
  set(johap92_objects icv_johap92)
  if(ARG_READS_JOHAP92)
    set(johap92_objects icv_johap92_reading)
  endif()
  if(NOT ARG_PLUGIN_PATH)
    set(ARG_PLUGIN_PATH "${ICV_TRANSLIT_PLUGIN_PATH}")
  endif()
  icv_fast_path_built(fast_path "${ARG_FAST_PATH}")
  target_sources(${target} PRIVATE
    ${ARG_SOURCE}
    ${PROJECT_SOURCE_DIR}/generic_iconv/translit_path.cpp
    $<TARGET_OBJECTS:icv_engine>
    $<TARGET_OBJECTS:icv_codecs>
    $<TARGET_OBJECTS:${johap92_objects}>
    $<TARGET_OBJECTS:icv_fastpaths>)
  if(ARG_READS_JOHAP92)
    target_include_directories(${target} BEFORE PRIVATE ${ICV_GENERATED_DIR}/reading)
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${ICV_GENERATED_DIR})
  target_compile_definitions(${target} PRIVATE
    ICV_TRANSLIT_PLUGIN_PATH="${ARG_PLUGIN_PATH}"
    ICV_MODULE_FAST_PATH=${fast_path})
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

# icv_add_module(<target> FROM <codeset> TO <codeset> SOURCE <pair binding>
#                [PLUGIN_PATH <path>] [OUTPUT_DIRECTORY <dir>]
#                [FAST_PATH ON|OFF] [EXPORTS <data symbol>...]
#                [READS_JOHAP92])
#
# Builds one conversion module: the pair binding, the engine and the codecs,
# as FROM%TO.so with only the module's interface exported. FAST_PATH OFF
# builds a copy without the fast path, converting character by character:
# the reference the tests check every level against. A copy with it (ON, the
# default) runs the widest level the processor has, or the one that
# ICV_FAST_PATH caps it at.
# EXPORTS names the constant data the module shows beside the entry points and the engine
# functions; by default that of UCS-2LE to JOHAP92. READS_JOHAP92 as for
# icv_add_module_code. A module built into the module folder is installed
# with the runtime; a copy with an OUTPUT_DIRECTORY of its own (a test's or
# a fuzz target's) is not.
function(icv_add_module target)
  cmake_parse_arguments(ARG "READS_JOHAP92" "FROM;TO;SOURCE;PLUGIN_PATH;OUTPUT_DIRECTORY;FAST_PATH" "EXPORTS" ${ARGN})
  if(NOT ARG_EXPORTS)
    set(ARG_EXPORTS ucs2le_desc johap92_desc utf2njh_tbl njh2utf_tbl)
  endif()
  set(installed OFF)
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY "${ICV_MODULE_BUILD_DIR}")
    set(installed ON)
  endif()
  set(code_args SOURCE ${ARG_SOURCE})
  if(ARG_PLUGIN_PATH)
    list(APPEND code_args PLUGIN_PATH "${ARG_PLUGIN_PATH}")
  endif()
  if(DEFINED ARG_FAST_PATH)
    list(APPEND code_args FAST_PATH "${ARG_FAST_PATH}")
  endif()
  if(ARG_READS_JOHAP92)
    list(APPEND code_args READS_JOHAP92)
  endif()
  list(JOIN ARG_EXPORTS ";\n    " ICV_MODULE_DATA_EXPORTS)
  set(exports_map "${CMAKE_CURRENT_BINARY_DIR}/${target}-exports.map")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/module-exports.map.in" "${exports_map}" @ONLY)
  add_library(${target} MODULE)
  icv_add_module_code(${target} ${code_args})
  target_link_options(${target} PRIVATE "-Wl,--version-script=${exports_map}" "-Wl,--as-needed")
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME "${ARG_FROM}%${ARG_TO}" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIRECTORY}"
    LINK_DEPENDS "${exports_map}")
  if(installed)
    install(TARGETS ${target} LIBRARY DESTINATION ${ICV_MODULE_INSTALL_DIR} COMPONENT runtime)
  endif()
endfunction()
