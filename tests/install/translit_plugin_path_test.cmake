# cmake -D FUNCTION=<translit_plugin_path.cmake> -P translit_plugin_path_test.cmake
# Which plug-in path an install prefix configures: the system's for /usr
# and /usr/local however spelled, the prefix's own copy for any other.
include("${FUNCTION}")
set(system /usr/lib/iconv/64/cjkv_translit.so.1)
# prefix | plug-in install dir | expected path
set(cases
  "/usr|lib/johap92conv/plugins|${system}"
  "/usr/|lib/johap92conv/plugins|${system}"
  "/usr/local|lib/johap92conv/plugins|${system}"
  "/usr//local/|lib/johap92conv/plugins|${system}"
  "/usr/local/../local|lib/johap92conv/plugins|${system}"
  "/home/u/.local|lib/johap92conv/plugins|/home/u/.local/lib/johap92conv/plugins/cjkv_translit.so.1"
  "/opt/johap92conv/|lib64/johap92conv/plugins|/opt/johap92conv/lib64/johap92conv/plugins/cjkv_translit.so.1"
  "/usr/local2|lib/johap92conv/plugins|/usr/local2/lib/johap92conv/plugins/cjkv_translit.so.1"
  "/usr/share|lib/johap92conv/plugins|/usr/share/lib/johap92conv/plugins/cjkv_translit.so.1"
  "/home/u|/srv/plugins|/srv/plugins/cjkv_translit.so.1")
set(errors "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 prefix)
  list(GET fields 1 dir)
  list(GET fields 2 expected)
  icv_translit_plugin_path("${prefix}" "${dir}" "${system}" got)
  if(NOT got STREQUAL expected)
    list(APPEND errors "prefix ${prefix}, folder ${dir}: ${got}, expected ${expected}")
  endif()
endforeach()
if(errors)
  list(JOIN errors "\n  " lines)
  message(FATAL_ERROR "${lines}")
endif()
