# Writes the linker script that lays each floor native out at the offset within its 4 KiB page
# that its twin has in the measured library (the native of the same name in COM.quorvel.ryl), one
# page each.
#
# Where a native's code lies within its page decides which instruction-cache sets it shares with
# the JVM's own code on its path; on one processor and JVM that alone moved the very same floor
# code from 52 to 66 ns a call. The bridge's offsets are fixed when it is linked, so the floor takes
# them too: what remains between the two columns is the work each does, not where it happens to lie.
#
# cmake -DNM=nm -DBRIDGE=libriza_ra.so "-DHEADERS=bench_Floor.h;..." -DOUTPUT=placement.ld -P placement.cmake
foreach(input NM BRIDGE HEADERS OUTPUT)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "placement.cmake: ${input} is not set")
  endif()
endforeach()

execute_process(COMMAND ${NM} -D --defined-only ${BRIDGE}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "placement.cmake: ${NM} could not read ${BRIDGE}: ${errors}")
endif()
string(REGEX MATCHALL "[0-9a-fA-F]+ T Java_COM_quorvel_ryl_[A-Za-z0-9]+_[A-Za-z0-9_]+" natives "${symbols}")

set(script "/* Written by placement.cmake from ${BRIDGE}. */\nSECTIONS\n{\n  .text.floor ALIGN(0x1000) :\n  {\n")
set(placed 0)
foreach(header IN LISTS HEADERS)
  file(STRINGS ${header} declarations REGEX "JNICALL Java_bench_")
  foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE ".*JNICALL (Java_bench_[A-Za-z0-9]+_([A-Za-z0-9_]+)).*" "\\1;\\2" names "${declaration}")
    list(GET names 0 floor_native)
    list(GET names 1 method)
    set(twins "${natives}")
    list(FILTER twins INCLUDE REGEX " T Java_COM_quorvel_ryl_[A-Za-z0-9]+_${method}$")
    list(LENGTH twins count)
    if(count EQUAL 0)
      continue()  # no twin: a floor's own helper native, left where the linker puts it
    endif()
    if(count GREATER 1)
      message(FATAL_ERROR "placement.cmake: ${floor_native} has ${count} twins in ${BRIDGE}: ${twins}")
    endif()
    string(REGEX MATCH "^[0-9a-fA-F]+" address "${twins}")
    string(LENGTH "${address}" digits)
    math(EXPR first "${digits} - 3")
    string(SUBSTRING "${address}" ${first} 3 offset)
    string(APPEND script "    . = ALIGN(0x1000); . += 0x${offset}; *(.text.${floor_native})\n")
    math(EXPR placed "${placed} + 1")
  endforeach()
endforeach()
if(placed EQUAL 0)
  message(FATAL_ERROR "placement.cmake: no floor native has a twin in ${BRIDGE}")
endif()
string(APPEND script "  }\n}\nINSERT AFTER .text;\n")
file(WRITE ${OUTPUT}.new "${script}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
