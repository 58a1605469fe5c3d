# The generators run during the build, on the build machine. A native build
# exports them to <build>/icv-build-tools.cmake; a cross build imports that
# file (ICV_BUILD_TOOLS) instead of building its own, which could not run
# here. A new generator joins ICV_BUILD_TOOL_TARGETS and is defined only
# when not cross compiling.
set(ICV_BUILD_TOOL_TARGETS gen_johap92_tables gen_translit_table)

if(CMAKE_CROSSCOMPILING)
  set(ICV_BUILD_TOOLS "" CACHE FILEPATH
      "icv-build-tools.cmake of a native build whose generators this cross build runs")
  if(NOT EXISTS "${ICV_BUILD_TOOLS}")
    message(FATAL_ERROR "A cross build runs the generators of a native build of the same "
      "sources: build one first (cmake --workflow --preset default) and set ICV_BUILD_TOOLS "
      "to its icv-build-tools.cmake (now \"${ICV_BUILD_TOOLS}\").")
  endif()
  include("${ICV_BUILD_TOOLS}")
  foreach(tool ${ICV_BUILD_TOOL_TARGETS})
    if(NOT TARGET ${tool})
      message(FATAL_ERROR "${ICV_BUILD_TOOLS} lacks the generator ${tool}: rebuild the native "
        "build from these sources.")
    endif()
  endforeach()
endif()

# After every generator is defined: the file a cross build imports.
function(icv_export_build_tools)
  if(NOT CMAKE_CROSSCOMPILING)
    export(TARGETS ${ICV_BUILD_TOOL_TARGETS} FILE "${CMAKE_BINARY_DIR}/icv-build-tools.cmake")
  endif()
endfunction()
