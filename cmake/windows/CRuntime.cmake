# The C runtime every Windows target of this build takes its C functions from. riza_ra.dll frees
# the name arrays the services hand out, so it must use the very runtime (and heap) the service
# DLLs were built with; the doubles, the stand-ins and the test programs use the same one.
#
# The mingw-w64 driver always links the runtime's import library as -lmsvcrt. A directory of our
# own, searched first, holds libmsvcrt.a as a link to the chosen runtime's import library, so the
# statically linked compiler runtimes (libgcc, libstdc++, winpthread, mingwex) are linked exactly
# as before, against the chosen runtime; the headers are told the same runtime through
# __MSVCRT_VERSION__.
include(${CMAKE_CURRENT_LIST_DIR}/c_runtimes.cmake)
# 64-bit service DLLs of today come from compilers whose runtime is the UCRT; the 32-bit default
# stays the system's msvcrt.dll.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(riza_default_crt ucrt)
else()
  set(riza_default_crt msvcrt)
endif()
set(RIZA_WINDOWS_CRT ${riza_default_crt} CACHE STRING
  "The C runtime riza_ra.dll shares with the service DLLs: ${RIZA_WINDOWS_CRTS}")
set_property(CACHE RIZA_WINDOWS_CRT PROPERTY STRINGS ${RIZA_WINDOWS_CRTS})
option(RIZA_CHECK_EVERY_CRT "Also build the DLL for every other C runtime and check its PE tables" OFF)
if(NOT RIZA_WINDOWS_CRT IN_LIST RIZA_WINDOWS_CRTS)
  message(FATAL_ERROR "RIZA_WINDOWS_CRT=${RIZA_WINDOWS_CRT}: not one of ${RIZA_WINDOWS_CRTS}")
endif()

# mingw-w64 has no 64-bit import library of msvcr71.dll, for one.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${RIZA_WINDOWS_CRT}.a
  OUTPUT_VARIABLE riza_crt_import_library OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT IS_ABSOLUTE "${riza_crt_import_library}")
  message(FATAL_ERROR "RIZA_WINDOWS_CRT=${RIZA_WINDOWS_CRT}: ${CMAKE_CXX_COMPILER} has no import "
                      "library lib${RIZA_WINDOWS_CRT}.a for this machine")
endif()

set(riza_crt_version_msvcrt 0x700)
set(riza_crt_version_msvcr71 0x710)
set(riza_crt_version_msvcr80 0x800)
set(riza_crt_version_msvcr90 0x900)
set(riza_crt_version_msvcr100 0xA00)
set(riza_crt_version_msvcr110 0xB00)
set(riza_crt_version_msvcr120 0xC00)
set(riza_crt_version_ucrt 0xE00)
foreach(crt IN LISTS RIZA_WINDOWS_CRTS)
  if(NOT DEFINED riza_crt_version_${crt})
    message(FATAL_ERROR "the C runtime ${crt} has no __MSVCRT_VERSION__ here (riza_crt_version_${crt})")
  endif()
endforeach()

set(riza_crt_link_dir ${PROJECT_BINARY_DIR}/c-runtime-import)
file(MAKE_DIRECTORY ${riza_crt_link_dir})
file(CREATE_LINK "${riza_crt_import_library}" ${riza_crt_link_dir}/libmsvcrt.a SYMBOLIC)
# ld orders a DLL's import directory by the path of the import library each import came from, so
# the runtime's import library found here sorted before or after kernel32's in the toolchain's
# directory by where the build tree lies (/tmp or /work), and the DLL's bytes changed with it. The
# Windows import libraries every link line names are found here too: one order from any checkout.
string(REGEX MATCHALL "-l[^ ]+" riza_windows_import_libraries
  "${CMAKE_C_STANDARD_LIBRARIES} ${CMAKE_CXX_STANDARD_LIBRARIES} -lkernel32")
list(TRANSFORM riza_windows_import_libraries REPLACE "^-l" "")
list(REMOVE_DUPLICATES riza_windows_import_libraries)
foreach(library IN LISTS riza_windows_import_libraries)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${library}.a
    OUTPUT_VARIABLE import_library OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${import_library}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} has no import library lib${library}.a")
  endif()
  file(CREATE_LINK "${import_library}" ${riza_crt_link_dir}/lib${library}.a SYMBOLIC)
endforeach()

add_compile_definitions(__MSVCRT_VERSION__=${riza_crt_version_${RIZA_WINDOWS_CRT}})
add_link_options(-L${riza_crt_link_dir})

# The machine the DLL is for, as the checks name it.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(RIZA_WINDOWS_MACHINE x86_64)
else()
  set(RIZA_WINDOWS_MACHINE x86)
endif()

# winpthreads, built for msvcrt.dll, calls _setjmp, which the 64-bit UCRT's import library names
# setjmp. riza_ra.dll and its runtime probe use no threads: they are left as they are, so that
# their imports stay what they call.
if(RIZA_WINDOWS_CRT STREQUAL "ucrt" AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_link_options(
    "$<$<NOT:$<IN_LIST:$<TARGET_PROPERTY:NAME>,riza_ra;riza_runtime_probe>>:-Wl,--defsym=_setjmp=setjmp>")
endif()
