# build.cmake -- what the Windows build does its own way: freeglut and Bullet built from their
# Debian sources inside the build tree, one static holvane.exe with its icon and version, the
# hardening a PE file can carry, and the tests run under Wine
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT

# Unpacked by scripts/deps.sh windows: the same versions as the native build's libraries.
set(HOLVANE_WINDOWS_SOURCES "${PROJECT_SOURCE_DIR}/build-windows/sources"
    CACHE PATH "The unpacked Debian sources of freeglut and Bullet")
set(HOLVANE_WINDOWS_LIBRARIES ${PROJECT_BINARY_DIR}/windows-libraries)
file(GLOB holvane_freeglut_source LIST_DIRECTORIES true "${HOLVANE_WINDOWS_SOURCES}/freeglut-*")
file(GLOB holvane_bullet_source LIST_DIRECTORIES true "${HOLVANE_WINDOWS_SOURCES}/bullet-*")
if(NOT IS_DIRECTORY "${holvane_freeglut_source}" OR NOT IS_DIRECTORY "${holvane_bullet_source}")
  message(FATAL_ERROR "No freeglut and Bullet sources in ${HOLVANE_WINDOWS_SOURCES}: "
                      "run scripts/deps.sh windows")
endif()

# holvane_windows_library(NAME SOURCE TARGETS CMAKE_ARGUMENTS...): configures and builds one
# library's static archives with this toolchain, once per build tree (and source version), at
# configure time, so that its CMake package and archives exist before the game is configured.
function(holvane_windows_library name source targets)
  get_filename_component(version "${source}" NAME)
  set(build ${HOLVANE_WINDOWS_LIBRARIES}/build/${version})
  set(stamp ${HOLVANE_WINDOWS_LIBRARIES}/${version}.built)
  if(EXISTS ${stamp})
    return()
  endif()
  message(STATUS "Building ${version} for Windows")
  set(log ${HOLVANE_WINDOWS_LIBRARIES}/${version}.log)
  file(MAKE_DIRECTORY ${HOLVANE_WINDOWS_LIBRARIES})
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
  foreach(step configure build install)
    if(step STREQUAL "configure")
      set(command ${CMAKE_COMMAND} -S ${source} -B ${build} -G "${CMAKE_GENERATOR}"
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX=${HOLVANE_WINDOWS_LIBRARIES} "-DCMAKE_C_FLAGS=$ENV{CFLAGS} $ENV{CPPFLAGS}"
        "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}" ${ARGN})
    elseif(step STREQUAL "build")
      set(command ${CMAKE_COMMAND} --build ${build} --parallel ${jobs} --target ${targets})
    elseif(targets STREQUAL "all")
      set(command ${CMAKE_COMMAND} --install ${build})
    else()
      continue()
    endif()
    execute_process(COMMAND ${command} OUTPUT_FILE ${log}.${step} ERROR_FILE ${log}.${step}
                    RESULT_VARIABLE failed)
    if(failed)
      file(READ ${log}.${step} output)
      message(FATAL_ERROR "Building ${version} for Windows failed at ${step}:\n${output}")
    endif()
  endforeach()
  file(TOUCH ${stamp})
endfunction()

holvane_windows_library(freeglut ${holvane_freeglut_source} all
  -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_DEMOS=OFF)
# Only the three libraries the game uses; Bullet's pkg-config file would add the soft bodies.
holvane_windows_library(bullet ${holvane_bullet_source} "LinearMath;BulletCollision;BulletDynamics"
  -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF
  -DBUILD_UNIT_TESTS=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF
  -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=OFF
  # Debian's patch that suffixes library names wraps set_target_properties, which then breaks
  # FindOpenGL's own targets; none of the three libraries draws.
  -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON)

# freeglut's own CMake package is right (FREEGLUT_STATIC, opengl32, winmm, gdi32); its
# pkg-config file names a library it did not install.
list(APPEND CMAKE_FIND_ROOT_PATH ${HOLVANE_WINDOWS_LIBRARIES})
find_package(FreeGLUT CONFIG REQUIRED)
get_filename_component(holvane_bullet_build ${holvane_bullet_source} NAME)
set(holvane_bullet_build ${HOLVANE_WINDOWS_LIBRARIES}/build/${holvane_bullet_build}/lib)
add_library(holvane_bullet INTERFACE)
target_include_directories(holvane_bullet SYSTEM INTERFACE ${holvane_bullet_source}/src)
# Each archive needs the next.
target_link_libraries(holvane_bullet INTERFACE
  ${holvane_bullet_build}/libBulletDynamics.a ${holvane_bullet_build}/libBulletCollision.a
  ${holvane_bullet_build}/libLinearMath.a)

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
