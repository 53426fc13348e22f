# web_e2e.cmake -- the web cases: the web build's page served on 127.0.0.1, in Chromium and in
# Firefox, driven by the native harness through puppeteer-core (tools/browser)
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
set(HOLVANE_TEST_PREFIX "Web.")
set(HOLVANE_TEST_ENVIRONMENT HOLVANE_WEB_GAME=${HOLVANE_WEB_GAME})
holvane_test(web_test web)

# Two builds of the commit's web release, at two paths and two times, give the same zip.
holvane_check(Release.web 600 packaging
  bash ${CMAKE_CURRENT_SOURCE_DIR}/checks/web-release.sh ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION}
  ${PROJECT_SOURCE_DIR}/build-web/sources)
set_tests_properties(Release.web PROPERTIES COST 1000)
