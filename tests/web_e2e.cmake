# web_e2e.cmake -- the web cases: the web build's page served on 127.0.0.1, in Chromium and in
# Firefox, driven by this tree's harness through puppeteer-core (tools/browser)
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
add_executable(web_test web_test.cpp)
target_link_libraries(web_test PRIVATE holvane_test_support GTest::gtest GTest::gtest_main)
set(HOLVANE_TEST_ENVIRONMENT HOLVANE_WEB_GAME=${HOLVANE_WEB_GAME})
set(HOLVANE_TEST_REQUIRES ${HOLVANE_WEB_GAME}/holvane.wasm)
holvane_cases(web_test Web. web)

# Two builds of the commit's web release, at two paths and two times, give the same zip.
holvane_check(Release.web 600 "packaging;web"
  bash ${CMAKE_CURRENT_SOURCE_DIR}/checks/web-release.sh ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION}
  ${PROJECT_SOURCE_DIR}/build-web/sources)
set_tests_properties(Release.web PROPERTIES COST 1000)
