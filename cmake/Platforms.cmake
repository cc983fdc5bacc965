# The platforms a release ships, each the leg of the same name and its build: one archive each
# (a .zip for windows-*, else a .tar.gz), the artifact of its classifier in the Maven repository.
# tools/dist.sh packs them, the dist preset's tests check them, the POM names them, all from here.
set(RIZA_SHIPPED_PLATFORMS linux-x86_64 linux-i386 windows-x86 windows-x86_64)
# Each Linux platform also ships the kit of stand-ins and demo (cmake/Kit.cmake):
# riza_ra-<version>-standins-<platform>.tar.gz, the classifier standins-<platform>.
set(RIZA_KIT_PLATFORMS ${RIZA_SHIPPED_PLATFORMS})
list(FILTER RIZA_KIT_PLATFORMS EXCLUDE REGEX "^windows-")
