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
