# mingw-w64-x86_64.cmake -- the toolchain that cross-builds Holvane for 64-bit Windows on Debian
# (MinGW-w64 with POSIX threads, which std::thread and GoogleTest need)
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(HOLVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HOLVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HOLVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${HOLVANE_MINGW_TRIPLET}-windres)
set(CMAKE_OBJDUMP ${HOLVANE_MINGW_TRIPLET}-objdump)
# Libraries and headers from the MinGW-w64 tree (and the build tree's own), programs from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${HOLVANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
