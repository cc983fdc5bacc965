# The off-platform kit, riza_ra-<version>-standins-<platform>.tar.gz of each Linux platform
# (tools/dist.sh packs what `cmake --install --component standins` installs): the working
# stand-ins of the three services as this leg built and tested them, their README, and the demo
# with a script that runs it from the unpacked release archive and the kit alone:
#   lib/     libkxCat.so, libhbpiServices.so, libhbpi.so, and libhbpimodel.so that the last two share
#   README.md
#   demo/    src/ (the demo's sources), categories/ (its sample files), run.sh (demo/kit/run.sh)
if(WIN32)
  return()
endif()

set(RIZA_STANDIN_TARGETS riza_standin_kxcat riza_standin_hbpiServices riza_standin_hbpi
  riza_standin_hbpi_model)
foreach(target IN LISTS RIZA_STANDIN_TARGETS)
  riza_reproducible_binary(${target})
  # The files themselves, as the tests ran them: an install of the target would rewrite their
  # run path ($ORIGIN, by which a service finds libhbpimodel.so beside it).
  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION lib COMPONENT standins)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/standins/README.md DESTINATION . COMPONENT standins)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/src ${PROJECT_SOURCE_DIR}/demo/categories
  DESTINATION demo COMPONENT standins)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/demo/kit/run.sh DESTINATION demo COMPONENT standins)
# The handle-mistake reports are compiled into the stand-ins: their debug info names its sources
# too, so it is built free of the checkout's path as they are.
riza_reproducible_binary(riza_standin_report)
add_custom_target(riza_kit DEPENDS ${RIZA_STANDIN_TARGETS})
