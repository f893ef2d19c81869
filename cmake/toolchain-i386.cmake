# 32-bit x86 Linux on an x86-64 Debian machine: g++-multilib for the
# compiler, the :i386 -dev packages (libssl-dev:i386, libbenchmark-dev:i386)
# for the tests and benchmarks.
#
# With the processor and -m32 known from the start, CMake's own probes are
# 32-bit (CMAKE_SIZEOF_VOID_P is 4) and its searches look in the i386
# multiarch folders, never at the machine's 64-bit libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)
