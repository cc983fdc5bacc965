# What riza_ra.dll shows the Windows loader and the VM: it is a 32-bit x86 DLL; it exports
# exactly the natives declared in Java, each under its stdcall name only; it imports every
# service operation by its plain name from the service DLL that owns it; apart from those it
# needs only the C runtime and the system, no runtime DLL of the compiler; and from the C runtime
# it takes exactly what its own code calls plus what the statically linked compiler runtime
# needs, its lines going out through msvcrt.dll's own fprintf, with none of mingw's printf family
# linked in:
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<riza_ra.dll> -DSYMBOLS=<riza_ra.dll.debug>
#         -DRUNTIME_PROBE=<probe dll> -DHEADERS=<jni headers dir> -DIMPORTS=<cmake/imports dir>
#         -P check_pe_tables.cmake
# The DLL ships stripped: its symbol table is read from its debug file (SYMBOLS).
# The probe is a DLL linked like riza_ra.dll around a function that does nothing: its imports
# are the statically linked runtime's own.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/jni_natives.cmake)
riza_read_jni_natives("${HEADERS}" plain decorated)
set(system_dlls kernel32.dll msvcrt.dll)
# What bridge/diagnostics.cpp and the natives call, under the names msvcrt.dll exports them by:
# strdup is _strdup there, and stderr is the third entry of the stream table _iob.
set(own_c_runtime_names _iob _strdup fflush fprintf free getenv malloc)
set(failures)

# riza_read_pe(<file> <prefix>) sets <prefix>_format, <prefix>_exports, <prefix>_dlls (the
# imported DLLs, lower case), <prefix>_imports_<dll> (the names imported from each) and
# <prefix>_symbols (the COFF symbol table's names).
function(riza_read_pe file prefix)
  execute_process(COMMAND ${OBJDUMP} -p -t "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p -t ${file} failed: ${status}")
  endif()
  # One list element per line; brackets would stop CMake from splitting a list.
  string(REPLACE ";" "," dump "${dump}")
  string(REPLACE "[" "<" dump "${dump}")
  string(REPLACE "]" ">" dump "${dump}")
  string(REPLACE "\n" ";" dump "${dump}")

  set(format "")
  if(dump MATCHES "file format ([A-Za-z0-9-]+)")
    set(format "${CMAKE_MATCH_1}")
  endif()
  set(section "")
  set(current_dll "")
  set(exports)
  set(dlls)
  set(symbols)
  foreach(line IN LISTS dump)
    if(line MATCHES "^<Ordinal/Name Pointer> Table")
      set(section exports)
    elseif(line MATCHES "^[ \t]*DLL Name: (.+)$")
      set(section imports)
      string(TOLOWER "${CMAKE_MATCH_1}" current_dll)
      list(APPEND dlls "${current_dll}")
      set(imports_${current_dll})
    elseif(line MATCHES "^<[ 0-9]+>\\(sec [-0-9 ]+\\)\\(fl [x0-9a-f]+\\)\\(ty +[0-9a-f]+\\)\\(scl +[0-9]+\\) \\(nx [0-9]+\\) 0x[0-9a-f]+ (.+)$")
      list(APPEND symbols "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]*$")
      set(section "")
    elseif(section STREQUAL "exports" AND line MATCHES "^[ \t]*< *[0-9]+> (.+)$")
      list(APPEND exports "${CMAKE_MATCH_1}")
    elseif(section STREQUAL "imports" AND line MATCHES "^[ \t]*[0-9a-f]+[ \t]+[0-9]+[ \t]+(.+)$")
      list(APPEND imports_${current_dll} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${prefix}_format "${format}" PARENT_SCOPE)
  set(${prefix}_exports "${exports}" PARENT_SCOPE)
  set(${prefix}_dlls "${dlls}" PARENT_SCOPE)
  set(${prefix}_symbols "${symbols}" PARENT_SCOPE)
  foreach(dll IN LISTS dlls)
    set(${prefix}_imports_${dll} "${imports_${dll}}" PARENT_SCOPE)
  endforeach()
endfunction()

riza_read_pe("${LIBRARY}" library)
riza_read_pe("${SYMBOLS}" debug)
riza_read_pe("${RUNTIME_PROBE}" probe)

if(NOT library_format STREQUAL "pei-i386")
  list(APPEND failures "not a 32-bit x86 PE image (file format ${library_format})")
endif()

riza_compare_names("exports" decorated library_exports failures)

file(GLOB defs "${IMPORTS}/*.def")
set(service_dlls)
foreach(def IN LISTS defs)
  get_filename_component(service "${def}" NAME_WE)
  string(TOLOWER "${service}.dll" dll)
  list(APPEND service_dlls "${dll}")
  file(STRINGS "${def}" def_lines)
  set(operations)
  foreach(def_line IN LISTS def_lines)
    string(STRIP "${def_line}" symbol)
    if(symbol MATCHES "^[A-Za-z_][A-Za-z0-9_]*$" AND NOT symbol STREQUAL "EXPORTS")
      list(APPEND operations "${symbol}")
    endif()
  endforeach()
  if(NOT dll IN_LIST library_dlls)
    list(APPEND failures "no imports from ${dll}")
  endif()
  riza_compare_names("imports from ${dll}" operations library_imports_${dll} failures)
endforeach()

foreach(dll IN LISTS library_dlls)
  if(NOT dll IN_LIST service_dlls AND NOT dll IN_LIST system_dlls)
    list(APPEND failures "imports from ${dll}, which is neither a service nor the C runtime or the system")
  endif()
endforeach()

# A name the runtime imports too, our code may call without showing here; anything else of the
# C runtime (fputc or fwrite for the lines, say) shows as unexpected.
if(NOT probe_imports_msvcrt.dll)
  list(APPEND failures "the runtime probe ${RUNTIME_PROBE} imports nothing from msvcrt.dll")
endif()
set(expected_c_runtime ${probe_imports_msvcrt.dll} ${own_c_runtime_names})
list(REMOVE_DUPLICATES expected_c_runtime)
riza_compare_names("imports from msvcrt.dll" expected_c_runtime library_imports_msvcrt.dll failures)

# mingw's printf family is code linked into the DLL, not an import; its names stay in the symbol
# table, which the debug file keeps.
if(NOT debug_symbols)
  list(APPEND failures "no symbol table in ${SYMBOLS}, so mingw's printf family cannot be looked for")
endif()
foreach(symbol IN LISTS debug_symbols)
  if(symbol MATCHES "^_*__mingw_([a-z]*printf|pformat)")
    list(APPEND failures "mingw's printf family is linked in: ${symbol}")
  endif()
endforeach()

riza_report_failures("${LIBRARY}" failures)
