# Cross-compiling for 64-bit Windows with MinGW-w64 (Debian's x86_64-w64-mingw32 packages).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELMORA_MINGW_TRIPLE x86_64-w64-mingw32)
set(VELMORA_MINGW_PACKAGE g++-mingw-w64-x86-64-posix)
set(VELMORA_WINE_PACKAGE wine64)
set(VELMORA_WINE_NAME wine64)
set(VELMORA_WINE_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
