# wine_e2e.cmake -- the end-to-end cases against holvane.exe under Wine: a native tree whose
# harness speaks X to Wine's windows, in the Wine prefix that the Windows tree's build made
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
find_program(HOLVANE_WINE wine REQUIRED)
get_filename_component(holvane_windows_tree ${HOLVANE_WINDOWS_GAME} DIRECTORY)

set(HOLVANE_TEST_PREFIX "Wine.")
# Wine's own diagnostics off: they are not the game's.
set(HOLVANE_TEST_ENVIRONMENT HOLVANE_BINARY=${HOLVANE_WINDOWS_GAME}
    WINEPREFIX=${holvane_windows_tree}/wine-prefix WINEDEBUG=-all)
holvane_e2e_test()
