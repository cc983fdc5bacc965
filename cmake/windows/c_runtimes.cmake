# The C runtimes riza_ra.dll can be built for, by their RIZA_WINDOWS_CRT value: the runtime DLL's
# name, or ucrt for the UCRT. The runtime module, the load check (which names the value a
# service's runtime needs), its fixtures and the Makefile's windows-dll read this one list; as a
# script (cmake -P) it prints the values joined by |.
set(RIZA_WINDOWS_CRTS msvcrt msvcr71 msvcr80 msvcr90 msvcr100 msvcr110 msvcr120 ucrt)
# mingw-w64 has no 64-bit import library of these.
set(RIZA_WINDOWS_CRTS_32_BIT_ONLY msvcr71)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  list(JOIN RIZA_WINDOWS_CRTS "|" joined)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${joined}")
endif()
