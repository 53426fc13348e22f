# build.cmake -- what the Windows build does its own way: freeglut and Bullet built from their
# Debian sources (cmake/platform_libraries.cmake), one static holvane.exe with its icon and
# version, the hardening a PE file can carry, and the tests run under Wine
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT

# Unpacked by scripts/deps.sh windows: the same versions as the native build's libraries.
set(HOLVANE_WINDOWS_SOURCES "${PROJECT_SOURCE_DIR}/build-windows/sources"
    CACHE PATH "The unpacked Debian sources of freeglut and Bullet")
file(GLOB holvane_freeglut_source LIST_DIRECTORIES true "${HOLVANE_WINDOWS_SOURCES}/freeglut-*")
file(GLOB holvane_bullet_source LIST_DIRECTORIES true "${HOLVANE_WINDOWS_SOURCES}/bullet-*")
if(NOT IS_DIRECTORY "${holvane_freeglut_source}" OR NOT IS_DIRECTORY "${holvane_bullet_source}")
  message(FATAL_ERROR "No freeglut and Bullet sources in ${HOLVANE_WINDOWS_SOURCES}: "
                      "run scripts/deps.sh windows")
endif()

include(cmake/platform_libraries.cmake)
holvane_platform_library(holvane_freeglut ${holvane_freeglut_source} all
  -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_DEMOS=OFF)
holvane_bullet_library(${holvane_bullet_source})

# freeglut's own CMake package is right (FREEGLUT_STATIC, opengl32, winmm, gdi32); its
# pkg-config file names a library it did not install.
list(APPEND CMAKE_FIND_ROOT_PATH ${holvane_freeglut})
find_package(FreeGLUT CONFIG REQUIRED)

set(HOLVANE_PLATFORM_SOURCE app/platform_win32.cpp)
# holvane.exe's icon and version, from project(VERSION).
enable_language(RC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/holvane.rc.in ${PROJECT_BINARY_DIR}/holvane.rc @ONLY)
set(HOLVANE_ENTRY_SOURCES ${PROJECT_BINARY_DIR}/holvane.rc)
set(HOLVANE_PLATFORM_LIBRARIES holvane_bullet FreeGLUT::freeglut_static glu32 opengl32)

# One executable that needs no DLL beside it: the C++ and thread runtimes linked in, and libssp,
# which carries the stack protector's and the fortified calls' checks on MinGW.
target_link_options(holvane_flags INTERFACE -static)
target_link_libraries(holvane_flags INTERFACE ssp)
# The address space layout randomised (64-bit, relocatable) and no code run from data pages.
if(HOLVANE_HARDENING)
  holvane_default_flag(link -Wl,--dynamicbase "-Wl,--(disable-)?dynamicbase")
  holvane_default_flag(link -Wl,--high-entropy-va "-Wl,--(disable-)?high-entropy-va")
  holvane_default_flag(link -Wl,--nxcompat "-Wl,--(disable-)?nxcompat")
endif()
# The zip and the installer are the same bytes each time: no link time in the headers.
target_link_options(holvane_flags INTERFACE -Wl,--no-insert-timestamp)

# Every Windows program the tests start runs under Wine, in a prefix of this build tree's own
# (the end-to-end tree's cases use it too), made by the build, with Wine's own diagnostics off.
if(BUILD_TESTING)
  set(HOLVANE_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
  find_program(HOLVANE_WINE wine REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${HOLVANE_WINE_PREFIX}
      WINEDEBUG=-all ${HOLVANE_WINE})
  add_custom_command(OUTPUT ${HOLVANE_WINE_PREFIX}/system.reg
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/checks/wine-prefix.sh ${HOLVANE_WINE_PREFIX} VERBATIM)
  add_custom_target(wine-prefix ALL DEPENDS ${HOLVANE_WINE_PREFIX}/system.reg)
endif()

# The Windows release, made from holvane.exe: the zip and the installer.
set(HOLVANE_WINDOWS_RELEASE ${PROJECT_BINARY_DIR}/holvane-${PROJECT_VERSION}-windows-x86_64)
add_custom_command(
  OUTPUT ${HOLVANE_WINDOWS_RELEASE}.zip ${HOLVANE_WINDOWS_RELEASE}-setup.exe
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package.sh $<TARGET_FILE:holvane> ${PROJECT_VERSION}
          ${HOLVANE_WINDOWS_SOURCES} ${PROJECT_BINARY_DIR}
  DEPENDS holvane ${CMAKE_CURRENT_LIST_DIR}/package.sh ${CMAKE_CURRENT_LIST_DIR}/holvane.nsi
          ${CMAKE_CURRENT_LIST_DIR}/README.txt ${PROJECT_SOURCE_DIR}/LICENSE
          ${PROJECT_SOURCE_DIR}/app/icons/holvane.ico
  VERBATIM)
add_custom_target(windows-release ALL
  DEPENDS ${HOLVANE_WINDOWS_RELEASE}.zip ${HOLVANE_WINDOWS_RELEASE}-setup.exe)
