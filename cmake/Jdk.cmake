# The JDK comes from the javac in use, so that the headers, the generated JNI headers and the
# compiled classes all agree. Only the JNI headers are asked for: a headless or 32-bit JDK may
# lack the AWT libraries that find_package(JNI) otherwise demands.
find_program(RIZA_JAVAC javac REQUIRED)
file(REAL_PATH "${RIZA_JAVAC}" _riza_javac_real)
get_filename_component(_riza_jdk_bin "${_riza_javac_real}" DIRECTORY)
get_filename_component(RIZA_JDK_HOME "${_riza_jdk_bin}" DIRECTORY CACHE)
set(RIZA_JAVAC "${_riza_javac_real}")

set(JAVA_HOME "${RIZA_JDK_HOME}")
set(JAVA_AWT_LIBRARY NotNeeded)
set(JAVA_JVM_LIBRARY NotNeeded)
set(JAVA_AWT_INCLUDE_PATH NotNeeded)
if(NOT WIN32)
  find_package(JNI REQUIRED)
  add_library(riza_jni_headers INTERFACE)
  target_include_directories(riza_jni_headers SYSTEM INTERFACE ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
else()
  # Cross build: the JDK's jni.h with our own Windows glue in place of its jni_md.h.
  find_path(RIZA_JNI_H_DIR jni.h PATHS "${RIZA_JDK_HOME}/include" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  add_library(riza_jni_headers INTERFACE)
  target_include_directories(riza_jni_headers SYSTEM INTERFACE "${RIZA_JNI_H_DIR}" "${PROJECT_SOURCE_DIR}/cmake/windows")
endif()
