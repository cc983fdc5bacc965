# The Java declarations of the four classes, compiled once, for Java 8 (the oldest VM a user may
# run them on, often a 32-bit one), with their parameter names kept for IDEs and reflection
# (-parameters); javac -h writes their JNI headers
# into the build tree, and every natives file includes its own, so a drifting signature fails
# the build.
set(RIZA_JAVA_SOURCES
  ${PROJECT_SOURCE_DIR}/java/COM/quorvel/ryl/CategoryNI.java
  ${PROJECT_SOURCE_DIR}/java/COM/quorvel/ryl/CatLibObj.java
  ${PROJECT_SOURCE_DIR}/java/COM/quorvel/ryl/HBCat.java
  ${PROJECT_SOURCE_DIR}/java/COM/quorvel/ryl/HBCatCtx.java)
set(RIZA_JAVA_CLASSES_DIR ${PROJECT_BINARY_DIR}/java/classes)
set(RIZA_JNI_HEADERS_DIR ${PROJECT_BINARY_DIR}/java/jni-headers)
set(RIZA_JNI_HEADERS
  ${RIZA_JNI_HEADERS_DIR}/COM_quorvel_ryl_CategoryNI.h
  ${RIZA_JNI_HEADERS_DIR}/COM_quorvel_ryl_CatLibObj.h
  ${RIZA_JNI_HEADERS_DIR}/COM_quorvel_ryl_HBCat.h
  ${RIZA_JNI_HEADERS_DIR}/COM_quorvel_ryl_HBCatCtx.h)
add_custom_command(
  OUTPUT ${RIZA_JNI_HEADERS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RIZA_JAVA_CLASSES_DIR} ${RIZA_JNI_HEADERS_DIR}
  COMMAND ${RIZA_JAVAC} --release 8 -parameters -encoding UTF-8 -h ${RIZA_JNI_HEADERS_DIR} -d ${RIZA_JAVA_CLASSES_DIR} ${RIZA_JAVA_SOURCES}
  DEPENDS ${RIZA_JAVA_SOURCES}
  COMMENT "Compiling the Java declarations and generating their JNI headers"
  VERBATIM)
add_custom_target(riza_java_classes DEPENDS ${RIZA_JNI_HEADERS})

# The load check (java -jar of the release jar), compiled into the same directory for Java 8.
file(GLOB RIZA_LOADCHECK_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/loadcheck/riza/loadcheck/*.java)
# Its tables of the services' operations and of the C runtimes are written from their lists.
include(${CMAKE_CURRENT_LIST_DIR}/service_operations.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/windows/c_runtimes.cmake)
function(riza_java_string_list var)
  list(JOIN ARGN "\", \"" joined)
  set(${var} "\"${joined}\"" PARENT_SCOPE)
endfunction()
set(all_hands_out)
foreach(service IN LISTS RIZA_SERVICE_LIBRARIES)
  riza_read_operations(${service} operations HANDS_OUT_LISTS hands_out)
  riza_java_string_list(RIZA_OPERATIONS_${service} ${operations})
  list(APPEND all_hands_out ${hands_out})
endforeach()
riza_java_string_list(RIZA_HANDS_OUT_LISTS ${all_hands_out})
riza_java_string_list(RIZA_C_RUNTIMES ${RIZA_WINDOWS_CRTS})
# One generated class per template loadcheck/<Name>.java.in. A class no template makes any more
# is removed: the sources jar takes every file of the directory.
set(generated_dir ${PROJECT_BINARY_DIR}/java/loadcheck/riza/loadcheck)
file(GLOB templates CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/loadcheck/*.java.in)
set(RIZA_LOADCHECK_GENERATED)
foreach(template IN LISTS templates)
  get_filename_component(name ${template} NAME)
  string(REGEX REPLACE "[.]in$" "" name ${name})
  configure_file(${template} ${generated_dir}/${name} @ONLY)
  list(APPEND RIZA_LOADCHECK_GENERATED ${generated_dir}/${name})
endforeach()
file(GLOB stale ${generated_dir}/*.java)
list(REMOVE_ITEM stale ${RIZA_LOADCHECK_GENERATED})
if(stale)
  file(REMOVE ${stale})
endif()
set(RIZA_LOADCHECK_STAMP ${PROJECT_BINARY_DIR}/java/loadcheck.stamp)
add_custom_command(
  OUTPUT ${RIZA_LOADCHECK_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${RIZA_JAVA_CLASSES_DIR}/riza
  COMMAND ${RIZA_JAVAC} --release 8 -encoding UTF-8 -Xlint:all -Werror -d ${RIZA_JAVA_CLASSES_DIR}
          ${RIZA_LOADCHECK_SOURCES} ${RIZA_LOADCHECK_GENERATED}
  COMMAND ${CMAKE_COMMAND} -E touch ${RIZA_LOADCHECK_STAMP}
  DEPENDS ${RIZA_LOADCHECK_SOURCES} ${RIZA_LOADCHECK_GENERATED}
  COMMENT "Compiling the load check"
  VERBATIM)
# After the four classes, whose command alone writes the JNI headers (a second target depending
# on those files would run it again, beside the first).
add_custom_target(riza_loadcheck_classes DEPENDS ${RIZA_LOADCHECK_STAMP})
add_dependencies(riza_loadcheck_classes riza_java_classes)
