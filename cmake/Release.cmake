# What a user receives, and the rules that install it (tools/dist.sh packs the result):
#   lib/ (bin/ on Windows)  the library, stripped, and its debug info in <library>.debug beside it
#   java/                   riza_ra-<version>.jar, the four Java classes compiled for Java 8
#   README.md, CHANGELOG.md, docs/methods.md
# The library in the build tree is already the stripped one, so every test runs what ships.

set(RIZA_DESCRIPTION "Java native methods of COM.quorvel.ryl")
set(RIZA_RELEASE_DIR ${PROJECT_BINARY_DIR}/release)

# The version, carried by the library itself: a version resource in the DLL, a .comment string
# in the shared object.
if(WIN32)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/version.rc.in ${RIZA_RELEASE_DIR}/version.rc @ONLY)
  target_sources(riza_ra PRIVATE ${RIZA_RELEASE_DIR}/version.rc)
else()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/release/version.cpp.in ${RIZA_RELEASE_DIR}/version.cpp @ONLY)
  target_sources(riza_ra PRIVATE ${RIZA_RELEASE_DIR}/version.cpp)
endif()

# The same bytes from any checkout directory and at any time: paths in the debug info are named
# after the source and build trees, not where they lie (the later map wins where both match),
# and the DLL carries no link time.
target_compile_options(riza_ra PRIVATE
  -ffile-prefix-map=${PROJECT_SOURCE_DIR}=riza_ra
  -ffile-prefix-map=${PROJECT_BINARY_DIR}=riza_ra/build)
if(WIN32)
  target_link_options(riza_ra PRIVATE -Wl,--no-insert-timestamp)
else()
  target_link_options(riza_ra PRIVATE -Wl,--build-id=sha1)
endif()

# Debug info goes to its own file, which the stripped library names with its CRC
# (.gnu_debuglink); the shared object also shares its build ID with it. objcopy stamps a PE file
# it writes with SOURCE_DATE_EPOCH, else the time of day: 0 keeps the linker's empty stamp.
set(RIZA_LIBRARY_FILE $<TARGET_FILE:riza_ra>)
set(RIZA_DEBUG_FILE $<TARGET_FILE:riza_ra>.debug)
set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
add_custom_command(TARGET riza_ra POST_BUILD
  COMMAND ${objcopy} --only-keep-debug ${RIZA_LIBRARY_FILE} ${RIZA_DEBUG_FILE}
  COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${RIZA_DEBUG_FILE} ${RIZA_LIBRARY_FILE}
  WORKING_DIRECTORY $<TARGET_FILE_DIR:riza_ra>
  VERBATIM)

# The jar, remade on every build (it takes its time from the last commit), replaced only when its
# bytes change.
find_program(RIZA_JAR jar HINTS ${RIZA_JDK_HOME}/bin NO_DEFAULT_PATH REQUIRED)
set(RIZA_JAR_FILE ${RIZA_RELEASE_DIR}/riza_ra-${PROJECT_VERSION}.jar)
add_custom_target(riza_jar ALL
  COMMAND ${CMAKE_COMMAND} -DJAR=${RIZA_JAR} -DCLASSES=${RIZA_JAVA_CLASSES_DIR}
          -DOUTPUT=${RIZA_JAR_FILE} -DVERSION=${PROJECT_VERSION} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/release/jar.cmake
  BYPRODUCTS ${RIZA_JAR_FILE}
  COMMENT "Making riza_ra-${PROJECT_VERSION}.jar"
  VERBATIM)
add_dependencies(riza_jar riza_java_classes riza_loadcheck_classes)

set(RIZA_USER_README ${RIZA_RELEASE_DIR}/README.md)
add_custom_command(OUTPUT ${RIZA_USER_README}
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=${RIZA_USER_README}
          -P ${PROJECT_SOURCE_DIR}/cmake/release/user_readme.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/release/user_readme.cmake
  VERBATIM)
add_custom_target(riza_user_readme ALL DEPENDS ${RIZA_USER_README})

# Everything the install rules take.
add_custom_target(riza_release DEPENDS riza_ra riza_jar riza_user_readme)

if(WIN32)
  set(RIZA_INSTALL_LIBRARY_DIR bin)
else()
  set(RIZA_INSTALL_LIBRARY_DIR lib)
endif()
install(PROGRAMS ${RIZA_LIBRARY_FILE} DESTINATION ${RIZA_INSTALL_LIBRARY_DIR} COMPONENT riza_ra)
install(FILES ${RIZA_DEBUG_FILE} DESTINATION ${RIZA_INSTALL_LIBRARY_DIR} COMPONENT riza_ra)
install(FILES ${RIZA_JAR_FILE} DESTINATION java COMPONENT riza_ra)
install(FILES ${RIZA_USER_README} ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION . COMPONENT riza_ra)
install(FILES ${PROJECT_SOURCE_DIR}/docs/methods.md DESTINATION docs COMPONENT riza_ra)
