# What a JVM needs to run this tree's code when it is built with the sanitizers, as a CTest
# ENVIRONMENT list in RIZA_SANITIZED_JVM_ENVIRONMENT (empty without sanitizers). The java
# launcher is not instrumented, so the sanitizers' runtime must be in the process before anything
# else: it is preloaded, and child JVMs inherit it with the rest of the environment.
set(RIZA_SANITIZED_JVM_ENVIRONMENT)
if(NOT RIZA_SANITIZE OR WIN32)
  return()
endif()

function(riza_compiler_file out name)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
    OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${name} is")
  endif()
  set(${out} ${file} PARENT_SCOPE)
endfunction()

set(riza_preload)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # clang's one shared runtime, which the libraries are linked against, carries them all.
  list(APPEND riza_preload ${riza_sanitizer_runtime})
else()
  foreach(sanitizer IN LISTS RIZA_SANITIZE)
    if(sanitizer STREQUAL "address")
      riza_compiler_file(runtime libasan.so)
    elseif(sanitizer STREQUAL "undefined")
      riza_compiler_file(runtime libubsan.so)
    else()
      message(FATAL_ERROR "No runtime known to preload into a JVM for the sanitizer '${sanitizer}'")
    endif()
    list(APPEND riza_preload ${runtime})
  endforeach()
endif()
# libstdc++ as well: AddressSanitizer looks up the C++ runtime's __cxa_throw once, when it
# starts. Loaded only later, with a stand-in, an exception thrown and caught inside libstdc++
# (reading a directory as a file, for one) can stop the JVM on the runtime's failed check.
riza_compiler_file(runtime libstdc++.so)
list(APPEND riza_preload ${runtime})
list(JOIN riza_preload ":" riza_preload)
list(APPEND RIZA_SANITIZED_JVM_ENVIRONMENT "LD_PRELOAD=${riza_preload}")

if("address" IN_LIST RIZA_SANITIZE)
  # The JVM keeps much of what it allocates until it exits, so a leak report at exit would be its
  # own. It also takes SIGSEGV, SIGBUS and SIGFPE itself (null checks, safepoint polls, division
  # by zero in compiled code) and must see them first; a fault in a native then ends in the JVM's
  # own crash report, which fails the run as well.
  list(APPEND RIZA_SANITIZED_JVM_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:allow_user_segv_handler=1")
endif()
if("undefined" IN_LIST RIZA_SANITIZE)
  list(APPEND RIZA_SANITIZED_JVM_ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
