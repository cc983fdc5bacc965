# What riza_ra.dll shows the Windows loader and the VM: it is a DLL of the machine it was built
# for (x86: 32-bit x86, x86_64: x86-64); it exports exactly the natives declared in Java, each
# under its stdcall name only on x86 and its plain name on x86-64; it imports every service
# operation by its plain name from the service DLL that owns it; apart from those it needs only
# the chosen C runtime (CRT, a value of RIZA_WINDOWS_CRT) and the system, no runtime DLL of the
# compiler and no other C runtime; and from the C runtime it takes exactly what its own code calls
# plus what the statically linked compiler runtime needs, its lines going out through that
# runtime's own fprintf, with none of mingw's printf family linked in:
#   cmake -DOBJDUMP=<objdump> -DLIBRARY=<riza_ra.dll> -DSYMBOLS=<riza_ra.dll.debug>
#         -DRUNTIME_PROBE=<probe dll> -DHEADERS=<jni headers dir>
#         -DCRT=<runtime> -DMACHINE=x86|x86_64 -P check_pe_tables.cmake
# The DLL ships stripped: its symbol table is read from its debug file (SYMBOLS).
# The probe is a DLL linked like riza_ra.dll around a function that does nothing: its imports
# are the statically linked runtime's own.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/jni_natives.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/service_operations.cmake)
riza_read_jni_natives("${HEADERS}" plain decorated)
set(failures)
# What bridge/diagnostics.cpp and the natives call, under the names the runtime exports them by:
# strdup is _strdup. stderr is the third entry of the stream table _iob of msvcrt.dll and
# msvcr*.dll; the UCRT hands it out through __acrt_iob_func, and its import library's fprintf is
# one call of __stdio_common_vfprintf. The UCRT's functions come from the api-ms-win-crt-* sets.
if(CRT STREQUAL "ucrt")
  set(own_c_runtime_names __acrt_iob_func __stdio_common_vfprintf _strdup fflush free getenv malloc)
  set(c_runtime_dll_pattern "^api-ms-win-crt-[a-z]+-l1-1-0[.]dll$")
elseif(CRT MATCHES "^msvcr(t|71|80|90|100|110|120)$")
  set(own_c_runtime_names _iob _strdup fflush fprintf free getenv malloc)
  set(c_runtime_dll_pattern "^${CRT}[.]dll$")
else()
  message(FATAL_ERROR "CRT=${CRT}: not a value of RIZA_WINDOWS_CRT")
endif()
# Any C runtime at all, to name one the DLL must not import.
set(any_c_runtime_pattern "^(msvcr[t0-9][a-z0-9_]*|ucrtbase[a-z]*|api-ms-win-crt-.*|vcruntime[0-9]+|msvcp[0-9a-z_]*)[.]dll$")
if(MACHINE STREQUAL "x86")
  set(expected_format pei-i386)
  set(exported_names decorated)
elseif(MACHINE STREQUAL "x86_64")
  set(expected_format pei-x86-64)
  set(exported_names plain)
else()
  message(FATAL_ERROR "MACHINE=${MACHINE}: x86 or x86_64")
endif()

# riza_read_pe(<file> <prefix>) sets <prefix>_format, <prefix>_exports, <prefix>_dlls (the
# imported DLLs, lower case), <prefix>_imports_<dll> (the names imported from each) and
# <prefix>_symbols (the COFF symbol table's names).
function(riza_read_pe file prefix)
  riza_output_lines(dump ${OBJDUMP} -p -t "${file}")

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

if(NOT library_format STREQUAL expected_format)
  list(APPEND failures "not a ${MACHINE} PE image (file format ${library_format}, not ${expected_format})")
endif()

riza_compare_names("exports" ${exported_names} library_exports failures)

set(service_dlls)
foreach(service IN LISTS RIZA_SERVICE_LIBRARIES)
  string(TOLOWER "${service}.dll" dll)
  list(APPEND service_dlls "${dll}")
  riza_read_operations(${service} operations)
  if(NOT dll IN_LIST library_dlls)
    list(APPEND failures "no imports from ${dll}")
  endif()
  riza_compare_names("imports from ${dll}" operations library_imports_${dll} failures)
endforeach()

# riza_c_runtime_imports(<prefix> <var>): every name the image imports from the chosen runtime's
# DLLs (the UCRT's functions each live in one of its sets).
function(riza_c_runtime_imports prefix var)
  set(names)
  foreach(dll IN LISTS ${prefix}_dlls)
    if(dll MATCHES "${c_runtime_dll_pattern}")
      foreach(name IN LISTS ${prefix}_imports_${dll})
        list(APPEND names "${name}")
      endforeach()
    endif()
  endforeach()
  set(${var} "${names}" PARENT_SCOPE)
endfunction()

foreach(dll IN LISTS library_dlls)
  if(dll IN_LIST service_dlls OR dll STREQUAL "kernel32.dll" OR dll MATCHES "${c_runtime_dll_pattern}")
    continue()
  elseif(dll MATCHES "${any_c_runtime_pattern}")
    list(APPEND failures "imports from ${dll}, a C runtime other than ${CRT}")
  else()
    list(APPEND failures "imports from ${dll}, which is neither a service nor the C runtime or the system")
  endif()
endforeach()

# A name the runtime imports too, our code may call without showing here; anything else of the
# C runtime (fputc or fwrite for the lines, say) shows as unexpected.
riza_c_runtime_imports(probe probe_c_runtime)
riza_c_runtime_imports(library library_c_runtime)
if(NOT probe_c_runtime)
  list(APPEND failures "the runtime probe ${RUNTIME_PROBE} imports nothing from ${CRT}")
endif()
foreach(dll IN LISTS probe_dlls)
  if(NOT dll MATCHES "${c_runtime_dll_pattern}" AND dll MATCHES "${any_c_runtime_pattern}")
    list(APPEND failures "the runtime probe imports from ${dll}, a C runtime other than ${CRT}")
  endif()
endforeach()
set(expected_c_runtime ${probe_c_runtime} ${own_c_runtime_names})
list(REMOVE_DUPLICATES expected_c_runtime)
riza_compare_names("imports from ${CRT}" expected_c_runtime library_c_runtime failures)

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
