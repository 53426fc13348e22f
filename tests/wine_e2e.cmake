# wine_e2e.cmake -- the end-to-end cases again, against holvane.exe under Wine: this tree's
# harness speaks X to Wine's windows, in the Wine prefix that the Windows tree's build made
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
find_program(HOLVANE_WINE wine REQUIRED)
get_filename_component(holvane_windows_tree ${HOLVANE_WINDOWS_GAME} DIRECTORY)
set(holvane_wine_prefix ${holvane_windows_tree}/wine-prefix)

# Wine's own diagnostics off: they are not the game's. Wine's server kills a process whose Unix
# side has not ended a second after its Windows side did (status 137, seen on a machine loaded
# by the whole suite, never with the processors alone busy): whatever the driver does as the
# game ends must fit in that second. Mesa's software renderer joins a worker thread per core
# there and writes out its shader cache, so it gets two threads and no cache on disk.
set(HOLVANE_TEST_ENVIRONMENT HOLVANE_BINARY=${HOLVANE_WINDOWS_GAME}
    WINEPREFIX=${holvane_wine_prefix} WINEDEBUG=-all LP_NUM_THREADS=2
    MESA_SHADER_CACHE_DISABLE=true)
set(HOLVANE_TEST_REQUIRES ${HOLVANE_WINDOWS_GAME} ${holvane_wine_prefix}/system.reg)
holvane_cases(e2e_test Wine. e2e wine)
holvane_cases(e2e_heavy_test Wine. e2e wine heavy)
