# riza_service_declarations: the include directory of the services' declarations alone, for the
# code that plays a service (stand-ins, doubles, benchmark services). bridge/ and celllib/ also
# hold the library's own helpers; copies of the two declaration headers in a directory of their
# own make an include of any of those helpers fail to compile there. configure_file copies them
# again whenever the originals change.
set(RIZA_SERVICE_DECLARATIONS_DIR ${CMAKE_BINARY_DIR}/service-declarations)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../bridge/kxcat.h ${RIZA_SERVICE_DECLARATIONS_DIR}/kxcat.h COPYONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../celllib/hbpi.h ${RIZA_SERVICE_DECLARATIONS_DIR}/hbpi.h COPYONLY)
add_library(riza_service_declarations INTERFACE)
target_include_directories(riza_service_declarations INTERFACE ${RIZA_SERVICE_DECLARATIONS_DIR})
