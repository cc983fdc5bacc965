# 32-bit Linux on an x86-64 host: the host compilers with -m32 (Debian's g++-multilib).
# The programs run natively, so this is not treated as a cross build.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -m32)
# Libraries found by find_library/find_package must be the 32-bit ones.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
