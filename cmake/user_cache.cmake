# user_cache.cmake -- where this user's builds keep what a later build or another clone reuses
# (holvane_cache_home): $XDG_CACHE_HOME, else ~/.cache
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(holvane_cache_home "$ENV{XDG_CACHE_HOME}")
else()
  set(holvane_cache_home "$ENV{HOME}/.cache")
endif()
