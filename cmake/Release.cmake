# What a user receives, and the rules that install it (tools/dist.sh packs the result):
#   lib/ (bin/ on Windows)  the library, stripped, and its debug info in <library>.debug beside it
#   java/                   riza_ra-<version>.jar, the four Java classes compiled for Java 8
#   README.md, CHANGELOG.md, docs/methods.md (made from the doc comments of the Java sources)
# and, for the Maven repository tools/dist.sh writes beside the archives, the POM and the
# sources and Javadoc jars.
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

# The doc comments of the Java sources are the one source of the methods' contract: javadoc
# renders them as HTML, with every check of doclint and warnings as errors, and a doclet of ours
# (docs/doclet/) as docs/methods.md, which also requires of each native the parts of the contract.
find_program(RIZA_JAVADOC javadoc HINTS ${RIZA_JDK_HOME}/bin NO_DEFAULT_PATH REQUIRED)
set(RIZA_JAVA_PACKAGE_SOURCES ${RIZA_JAVA_SOURCES} ${PROJECT_SOURCE_DIR}/java/COM/quorvel/ryl/package-info.java)
set(RIZA_DOCLET_DIR ${RIZA_RELEASE_DIR}/doclet)
set(RIZA_DOCLET_SOURCE ${PROJECT_SOURCE_DIR}/docs/doclet/MethodsMarkdown.java)
set(RIZA_METHODS_MD ${RIZA_RELEASE_DIR}/docs/methods.md)
add_custom_command(OUTPUT ${RIZA_METHODS_MD}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RIZA_DOCLET_DIR} ${RIZA_RELEASE_DIR}/docs
  COMMAND ${RIZA_JAVAC} -Xlint:all -Werror -d ${RIZA_DOCLET_DIR} ${RIZA_DOCLET_SOURCE}
  COMMAND ${RIZA_JAVADOC} -quiet -encoding UTF-8 -doclet MethodsMarkdown -docletpath ${RIZA_DOCLET_DIR}
          -output ${RIZA_METHODS_MD} -sourcepath ${PROJECT_SOURCE_DIR}/java COM.quorvel.ryl
  DEPENDS ${RIZA_JAVA_PACKAGE_SOURCES} ${RIZA_DOCLET_SOURCE}
  COMMENT "Making docs/methods.md from the doc comments"
  VERBATIM)
add_custom_target(riza_methods_md ALL DEPENDS ${RIZA_METHODS_MD})

set(RIZA_JAVADOC_DIR ${RIZA_RELEASE_DIR}/javadoc)
set(RIZA_JAVADOC_STAMP ${RIZA_RELEASE_DIR}/javadoc.stamp)
add_custom_command(OUTPUT ${RIZA_JAVADOC_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${RIZA_JAVADOC_DIR}
  COMMAND ${RIZA_JAVADOC} -quiet -Xdoclint:all -Werror -notimestamp --release 8 -encoding UTF-8
          -docencoding UTF-8 -charset UTF-8 -doctitle "riza_ra ${PROJECT_VERSION}"
          -windowtitle "riza_ra ${PROJECT_VERSION}" -d ${RIZA_JAVADOC_DIR}
          -sourcepath ${PROJECT_SOURCE_DIR}/java COM.quorvel.ryl
  COMMAND ${CMAKE_COMMAND} -E touch ${RIZA_JAVADOC_STAMP}
  DEPENDS ${RIZA_JAVA_PACKAGE_SOURCES}
  COMMENT "Javadoc of COM.quorvel.ryl, doclint on, warnings as errors"
  VERBATIM)
add_custom_target(riza_javadoc ALL DEPENDS ${RIZA_JAVADOC_STAMP})

# The sources and Javadoc jars, remade on every build like the jar. The sources jar holds the
# sources of every class of the jar: the four classes and the load check, its Operations.java as
# the build writes it; they are gathered in one tree first.
set(RIZA_SOURCES_JAR ${RIZA_RELEASE_DIR}/riza_ra-${PROJECT_VERSION}-sources.jar)
set(RIZA_JAVADOC_JAR ${RIZA_RELEASE_DIR}/riza_ra-${PROJECT_VERSION}-javadoc.jar)
set(sources_tree ${RIZA_RELEASE_DIR}/sources)
add_custom_target(riza_doc_jars ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${sources_tree}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${sources_tree}/COM/quorvel/ryl ${sources_tree}/riza/loadcheck
  COMMAND ${CMAKE_COMMAND} -E copy ${RIZA_JAVA_PACKAGE_SOURCES} ${sources_tree}/COM/quorvel/ryl
  COMMAND ${CMAKE_COMMAND} -E copy ${RIZA_LOADCHECK_SOURCES} ${RIZA_LOADCHECK_OPERATIONS} ${sources_tree}/riza/loadcheck
  COMMAND ${CMAKE_COMMAND} -DJAR=${RIZA_JAR} -DDIR=${sources_tree} -DPATTERN=*.java
          -DOUTPUT=${RIZA_SOURCES_JAR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/release/tree_jar.cmake
  COMMAND ${CMAKE_COMMAND} -DJAR=${RIZA_JAR} -DDIR=${RIZA_JAVADOC_DIR}
          -DOUTPUT=${RIZA_JAVADOC_JAR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/release/tree_jar.cmake
  BYPRODUCTS ${RIZA_SOURCES_JAR} ${RIZA_JAVADOC_JAR}
  COMMENT "Making the sources and Javadoc jars"
  VERBATIM)
add_dependencies(riza_doc_jars riza_javadoc)

# The jar's Maven coordinates: com.quorvel:riza_ra:<version>, with no dependencies.
set(RIZA_POM ${RIZA_RELEASE_DIR}/riza_ra-${PROJECT_VERSION}.pom)
configure_file(${PROJECT_SOURCE_DIR}/cmake/release/riza_ra.pom.in ${RIZA_POM} @ONLY)

# Everything the install rules and tools/dist.sh take.
add_custom_target(riza_release DEPENDS riza_ra riza_jar riza_user_readme riza_methods_md riza_doc_jars)

if(WIN32)
  set(RIZA_INSTALL_LIBRARY_DIR bin)
else()
  set(RIZA_INSTALL_LIBRARY_DIR lib)
endif()
install(PROGRAMS ${RIZA_LIBRARY_FILE} DESTINATION ${RIZA_INSTALL_LIBRARY_DIR} COMPONENT riza_ra)
install(FILES ${RIZA_DEBUG_FILE} DESTINATION ${RIZA_INSTALL_LIBRARY_DIR} COMPONENT riza_ra)
install(FILES ${RIZA_JAR_FILE} DESTINATION java COMPONENT riza_ra)
install(FILES ${RIZA_USER_README} ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION . COMPONENT riza_ra)
install(FILES ${RIZA_METHODS_MD} DESTINATION docs COMPONENT riza_ra)
