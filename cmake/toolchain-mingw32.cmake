# Cross-compiling for 32-bit Windows with MinGW-w64 (Debian's i686-w64-mingw32 packages).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(VELMORA_MINGW_TRIPLE i686-w64-mingw32)
set(VELMORA_MINGW_PACKAGE g++-mingw-w64-i686-posix)
set(VELMORA_WINE_PACKAGE wine32:i386)
set(VELMORA_WINE_NAME wine)
set(VELMORA_WINE_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
