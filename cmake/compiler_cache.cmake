# compiler_cache.cmake -- the test trees' compiles through ccache, its cache beside the built
# libraries: a later run, or another clone, takes an unchanged file's object from it
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
include(${CMAKE_CURRENT_LIST_DIR}/user_cache.cmake)
find_program(HOLVANE_CCACHE ccache)
if(NOT HOLVANE_CCACHE)
  message(STATUS "ccache is not installed: every file compiles anew")
  return()
endif()
# Paths under the checkout are hashed relative to it, and the objects hold none of its paths
# (-ffile-prefix-map): one clone's object is another's. The cache's bound, in ccache's units:
# past it, ccache drops the objects least recently used.
set(holvane_ccache_size 2G)
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
    CCACHE_DIR=${holvane_cache_home}/holvane/ccache CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
    CCACHE_MAXSIZE=${holvane_ccache_size} ${HOLVANE_CCACHE})
