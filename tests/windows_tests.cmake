# windows_tests.cmake -- the Windows build's own checks, beside its tests under Wine: the
# executable's imports and hardening, the release's reproducibility and the installer
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT

# holvane.exe needs no DLL beside it and carries ASLR, NX, the stack protector and fortify.
holvane_check(Hardening.holvane_exe 60 packaging
  bash ${CMAKE_CURRENT_SOURCE_DIR}/checks/windows-exe.sh $<TARGET_FILE:holvane>)

# Two builds of the commit's Windows release, at two paths and two times, give the same zip
# and the same installer; this tree's own, of a checkout with no change beyond its commit, is
# the second.
holvane_check(Release.windows 600 packaging
  bash ${CMAKE_CURRENT_SOURCE_DIR}/checks/windows-release.sh ${PROJECT_SOURCE_DIR}
  ${PROJECT_VERSION} ${HOLVANE_WINDOWS_SOURCES} ${PROJECT_BINARY_DIR})
set_tests_properties(Release.windows PROPERTIES COST 1000)

# The installer installs, the installed game plays, and the uninstaller leaves nothing.
holvane_check(Package.windows_installer ${HOLVANE_TEST_TIMEOUT} packaging
  bash ${CMAKE_CURRENT_SOURCE_DIR}/checks/windows-installer.sh ${HOLVANE_WINDOWS_RELEASE}-setup.exe
  ${HOLVANE_WINE_PREFIX} ${CMAKE_CURRENT_SOURCE_DIR}/data/console.txt)
