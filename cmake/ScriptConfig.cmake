# <build>/riza-config.sh: what the scripts (the demo, make dist, the archive checks) need to know
# of a build, written by its configure step. A script sources it instead of reading the cache.
# RIZA_JAVA is empty where no JVM runs the build's code (Windows, or without the tests);
# RIZA_WINDOWS_CRT, the C runtime a Windows DLL is linked against, is empty on Linux;
# RIZA_NEWEST_JAVA, the newer JDK the JVM suites also run on, and its feature version
# RIZA_NEWEST_JAVA_FEATURE are empty where there is none.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/riza-config.sh @ONLY CONTENT [[
# Written by CMake when it configured this build; sourced by the scripts that use the build.
RIZA_VERSION='@PROJECT_VERSION@'
RIZA_JDK_HOME='@RIZA_JDK_HOME@'
RIZA_JAVA='@RIZA_JAVA@'
RIZA_NEWEST_JAVA='@RIZA_NEWEST_JAVA@'
RIZA_NEWEST_JAVA_FEATURE='@RIZA_NEWEST_JAVA_FEATURE@'
RIZA_OBJCOPY='@CMAKE_OBJCOPY@'
RIZA_WINDOWS_CRT='@RIZA_WINDOWS_CRT@'
RIZA_JNI_CHECK_OPTION='@RIZA_JNI_CHECK_OPTION@'
RIZA_JNI_CHECK_REPORT='@RIZA_JNI_CHECK_REPORT@'
]])
