# The dist preset (RIZA_DIST): no library of its own. Its build packs the release from the leg
# builds of the shipped platforms beside it (tools/dist.sh, into RIZA_LEGS_DIR/dist), and its
# tests check what was packed as a user receives it (tests/dist/).
include(${PROJECT_SOURCE_DIR}/cmake/Platforms.cmake)
get_filename_component(legs_dir "${PROJECT_BINARY_DIR}/.." ABSOLUTE)
set(RIZA_LEGS_DIR "${legs_dir}" CACHE PATH "Where the leg builds are, one directory per preset")
set(RIZA_DIST_DIR ${RIZA_LEGS_DIR}/dist)

add_custom_target(riza_dist ALL
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/dist.sh ${RIZA_LEGS_DIR} ${RIZA_SHIPPED_PLATFORMS}
  COMMENT "Packing the release of ${RIZA_SHIPPED_PLATFORMS} in ${RIZA_DIST_DIR}"
  USES_TERMINAL
  VERBATIM)

enable_testing()
add_subdirectory(tests/dist)
