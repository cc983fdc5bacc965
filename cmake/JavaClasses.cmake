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

# The load check (java -jar of the release jar), compiled into the same directory for Java 8; it
# learns each service's operations from the module-definition files.
file(GLOB RIZA_LOADCHECK_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/loadcheck/riza/loadcheck/*.java)
include(${CMAKE_CURRENT_LIST_DIR}/service_operations.cmake)
foreach(service IN LISTS RIZA_SERVICE_LIBRARIES)
  riza_read_operations(${service} operations)
  list(JOIN operations "\", \"" joined)
  set(RIZA_OPERATIONS_${service} "\"${joined}\"")
endforeach()
set(RIZA_LOADCHECK_OPERATIONS ${PROJECT_BINARY_DIR}/java/loadcheck/riza/loadcheck/Operations.java)
configure_file(${PROJECT_SOURCE_DIR}/loadcheck/Operations.java.in ${RIZA_LOADCHECK_OPERATIONS} @ONLY)
set(RIZA_LOADCHECK_STAMP ${PROJECT_BINARY_DIR}/java/loadcheck.stamp)
add_custom_command(
  OUTPUT ${RIZA_LOADCHECK_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${RIZA_JAVA_CLASSES_DIR}/riza
  COMMAND ${RIZA_JAVAC} --release 8 -encoding UTF-8 -Xlint:all -Werror -d ${RIZA_JAVA_CLASSES_DIR}
          ${RIZA_LOADCHECK_SOURCES} ${RIZA_LOADCHECK_OPERATIONS}
  COMMAND ${CMAKE_COMMAND} -E touch ${RIZA_LOADCHECK_STAMP}
  DEPENDS ${RIZA_LOADCHECK_SOURCES} ${RIZA_LOADCHECK_OPERATIONS}
  COMMENT "Compiling the load check"
  VERBATIM)
# After the four classes, whose command alone writes the JNI headers (a second target depending
# on those files would run it again, beside the first).
add_custom_target(riza_loadcheck_classes DEPENDS ${RIZA_LOADCHECK_STAMP})
add_dependencies(riza_loadcheck_classes riza_java_classes)
