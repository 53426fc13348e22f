# platform_libraries.cmake -- the libraries that another platform's build makes for itself from
# their Debian sources (Windows: freeglut, Bullet and GoogleTest; the web: Bullet), built once
# per machine into a cache and reused by every later build and clone that asks for the same
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT

# A user's cache of built libraries; empty builds each anew inside the build tree, as a release
# does. Clearing it is removing the folder.
include(${CMAKE_CURRENT_LIST_DIR}/user_cache.cmake)
set(HOLVANE_LIBRARY_CACHE "${holvane_cache_home}/holvane/libraries"
    CACHE PATH "Where built platform libraries are kept for reuse; empty: no reuse")
# The release checks' first build: each library is built anew in the tree and compared with the
# cache's entry, which is marked reproduced when the two are the same bytes. An entry so marked
# is taken instead: what went into it (the key) cannot build other bytes.
option(HOLVANE_LIBRARY_REPRODUCE
       "Build each library anew unless the cache's entry was once built again to the same bytes" OFF)

# holvane_library_key(VAR SOURCE ARGUMENTS...): what makes one build of a library differ from
# another: its Debian source version (or, for a source that Debian installs without its
# packaging, as GoogleTest's, every file's content), the toolchain and its compiler's own
# version, the flags, the configure arguments and this file, which says how it is built. Any
# change gives another entry.
function(holvane_library_key var source)
  if(EXISTS "${source}/debian/changelog")
    file(STRINGS "${source}/debian/changelog" release LIMIT_COUNT 1)
  else()
    file(GLOB_RECURSE files RELATIVE "${source}" "${source}/*")
    list(SORT files)
    set(release "")
    foreach(file ${files})
      file(SHA256 "${source}/${file}" sum)
      string(APPEND release "${file}:${sum};")
    endforeach()
  endif()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} --version OUTPUT_VARIABLE compiler)
  file(READ "${CMAKE_TOOLCHAIN_FILE}" toolchain)
  file(READ "${CMAKE_CURRENT_FUNCTION_LIST_FILE}" recipe)
  string(SHA256 key "${release}|${compiler}|${toolchain}|${CMAKE_C_FLAGS}|${CMAKE_CXX_FLAGS}|\
$ENV{CFLAGS}|$ENV{CPPFLAGS}|${ARGN}|${recipe}")
  string(SUBSTRING "${key}" 0 24 key)
  set(${var} ${key} PARENT_SCOPE)
endfunction()

# holvane_build_library(SOURCE PREFIX TARGETS LOG ARGUMENTS...): configures and builds the
# library's static archives with this build's toolchain, and puts them and its CMake package
# under PREFIX: the archives in PREFIX/lib.
function(holvane_build_library source prefix targets log)
  set(build ${prefix}/build)
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
  foreach(step configure build install)
    if(step STREQUAL "configure")
      set(command ${CMAKE_COMMAND} -S ${source} -B ${build} -G "${CMAKE_GENERATOR}"
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX=${prefix} "-DCMAKE_C_FLAGS=$ENV{CFLAGS} $ENV{CPPFLAGS}"
        "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}" -DCMAKE_ARCHIVE_OUTPUT_DIRECTORY=${prefix}/lib
        ${ARGN})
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
      message(FATAL_ERROR "Building ${source} failed at ${step}:\n${output}")
    endif()
  endforeach()
  file(REMOVE_RECURSE ${build})
endfunction()

# holvane_library_at(PREFIX SOURCE TARGETS ARGUMENTS...): the library built into PREFIX unless
# it is there already. It is built under a name of its own and renamed into place only once it
# is whole, so a half-written or failed one is never taken.
function(holvane_library_at prefix source targets)
  if(EXISTS ${prefix}/built)
    return()
  endif()
  message(STATUS "Building ${source} for ${CMAKE_SYSTEM_NAME} in ${prefix}")
  string(RANDOM LENGTH 8 part)
  set(building ${prefix}.part-${part})
  file(REMOVE_RECURSE ${building})
  file(MAKE_DIRECTORY ${building})
  holvane_build_library(${source} ${building} "${targets}" ${building}/log ${ARGN})
  file(TOUCH ${building}/built)
  # Another build may have finished the same entry meanwhile: then its copy stands.
  file(RENAME ${building} ${prefix} RESULT renamed)
  if(NOT renamed STREQUAL "0")
    file(REMOVE_RECURSE ${building})
  endif()
endfunction()

# holvane_same_archives(VAR FIRST SECOND): whether the two builds hold the same static archives,
# byte for byte.
function(holvane_same_archives var first second)
  file(GLOB archives RELATIVE ${first}/lib ${first}/lib/*.a)
  file(GLOB others RELATIVE ${second}/lib ${second}/lib/*.a)
  set(same FALSE)
  if(archives AND archives STREQUAL others)
    set(same TRUE)
    foreach(archive ${archives})
      file(SHA256 ${first}/lib/${archive} one)
      file(SHA256 ${second}/lib/${archive} other)
      if(NOT one STREQUAL other)
        set(same FALSE)
      endif()
    endforeach()
  endif()
  set(${var} ${same} PARENT_SCOPE)
endfunction()

# holvane_platform_library(VAR SOURCE TARGETS ARGUMENTS...): the library built for this
# platform, once per build tree or, with the cache, once per machine; VAR is set to the folder
# that holds it.
function(holvane_platform_library var source targets)
  get_filename_component(version "${source}" NAME)
  # A cache that cannot be made (a home that does not exist, as in a package build) is none.
  set(cache "${HOLVANE_LIBRARY_CACHE}")
  if(cache)
    execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory ${cache} RESULT_VARIABLE unwritable
                    OUTPUT_QUIET ERROR_QUIET)
    if(unwritable)
      message(STATUS "No library cache at ${cache}: the libraries are built in the tree")
      set(cache "")
    endif()
  endif()
  set(tree ${PROJECT_BINARY_DIR}/platform-libraries/${version})
  set(entry "")
  set(prefix ${tree})
  if(cache)
    holvane_library_key(key ${source} ${targets} ${ARGN})
    set(entry ${cache}/${CMAKE_SYSTEM_NAME}/${version}-${key})
    if(NOT HOLVANE_LIBRARY_REPRODUCE OR EXISTS ${entry}/reproduced)
      set(prefix ${entry})
    endif()
  endif()
  set(${var} ${prefix} PARENT_SCOPE)
  holvane_library_at(${prefix} ${source} "${targets}" ${ARGN})
  if(prefix STREQUAL tree AND entry AND EXISTS ${entry}/built)
    holvane_same_archives(same ${tree} ${entry})
    if(same)
      file(TOUCH ${entry}/reproduced)
      message(STATUS "${version} built anew is the same as ${entry}: marked reproduced")
    else()
      message(STATUS "${version} built anew differs from ${entry}")
    endif()
  endif()
endfunction()

# holvane_bullet_library(SOURCE): the game's three Bullet libraries built for this platform, as
# the target holvane_bullet with Bullet's headers from its source.
function(holvane_bullet_library source)
  # Only the three libraries the game uses; Bullet's pkg-config file would add the soft bodies.
  holvane_platform_library(prefix ${source} "LinearMath;BulletCollision;BulletDynamics"
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF
    -DBUILD_UNIT_TESTS=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF
    -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=OFF
    # Debian's patch that suffixes library names wraps set_target_properties, which then
    # breaks FindOpenGL's own targets; none of the three libraries draws.
    -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON)
  add_library(holvane_bullet INTERFACE)
  target_include_directories(holvane_bullet SYSTEM INTERFACE ${source}/src)
  # Each archive needs the next.
  target_link_libraries(holvane_bullet INTERFACE ${prefix}/lib/libBulletDynamics.a
    ${prefix}/lib/libBulletCollision.a ${prefix}/lib/libLinearMath.a)
endfunction()
