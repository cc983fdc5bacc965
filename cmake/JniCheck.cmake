# The JVM's JNI checks, on in every JVM the tests and the demo start, and the lines by which they
# report a fault. They report on the JVM's output, never in its exit status, so every run is
# read for these lines: the JVM suites' tests fail on them (tests/jvm/CMakeLists.txt), ChildJvm
# (the child JVMs they start) gets the one regex joined here as an argument; demo/smoke.sh and
# tests/dist/check_release.sh read it from <build>/riza-config.sh.
# Extended regex, "^" at the start of a line.
set(RIZA_JNI_CHECK_OPTION -Xcheck:jni)
set(RIZA_JNI_CHECK_REPORTS
  "WARNING in native method"
  "FATAL ERROR in native method"
  "^Warning: ")
list(JOIN RIZA_JNI_CHECK_REPORTS "|" RIZA_JNI_CHECK_REPORT)
