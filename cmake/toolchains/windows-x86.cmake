# 32-bit Windows, cross-built with mingw-w64 (i686).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(RIZA_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/windows-mingw.cmake)
