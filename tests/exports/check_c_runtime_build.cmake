# Builds riza_ra.dll for one more C runtime beside this build and runs its PE check there: the
# library and the runtime probe only, in <build>/c-runtimes/<runtime>.
#   cmake -DSOURCE_DIR=<tree> -DBINARY_DIR=<dir> -DTOOLCHAIN=<toolchain file> -DBUILD_TYPE=<type>
#         -DCRT=<runtime> -P check_c_runtime_build.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/run_or_fail.cmake)

riza_run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
         -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DRIZA_WINDOWS_CRT=${CRT})
riza_run(${CMAKE_COMMAND} --build ${BINARY_DIR} --target riza_ra riza_runtime_probe)
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${BINARY_DIR} --output-on-failure
                        -R "^exports[.]dll_export_and_import_tables$"
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the PE check of riza_ra.dll built for ${CRT}:\n${output}")
endif()
