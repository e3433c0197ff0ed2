# Cross-building the Windows programs (32-bit x86) on Debian with MinGW-w64:
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake \
#         -DZORBIX_WIN_PREFIX=<prefix of the Windows libraries>
# scripts/build-windows.sh does this with the libraries of scripts/build-windows-deps.sh.
# 32-bit, because the device's mpusbapi.dll from its driver package is a 32-bit
# library, and a process loads only libraries of its own bitness.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR X86)

set(MINGW_HOST i686-w64-mingw32)
# The posix thread model (std::thread, std::mutex), the same the libraries
# were built with: one program must not mix two builds of libstdc++.
set(CMAKE_C_COMPILER ${MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_HOST}-windres)

# The system's libraries and the prefix of ours (wxWidgets, libpng, libjpeg),
# whose wx-config describes the toolkit.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_HOST})
if(ZORBIX_WIN_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${ZORBIX_WIN_PREFIX})
  set(wxWidgets_CONFIG_EXECUTABLE ${ZORBIX_WIN_PREFIX}/bin/wx-config CACHE FILEPATH "wx-config of the Windows libraries")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
