# web_e2e.cmake -- the web cases: the web build's page served on 127.0.0.1, in Chromium and in
# Firefox, driven by this tree's harness through puppeteer-core (tools/browser)
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
# Each engine's cases run in one process, one after another, in one browser (a browsing
# context of its own each): a browser's start costs more than most cases. The process reports
# every case's result, and 77 when every one was skipped (an engine that cannot start). A file
# for each concern: the page, its pictures and its input; touch and screens; the installed
# page; the gamepad. The fixture's file goes first: its suites are registered in the order it
# gives them.
add_executable(web_test support/web_game.cpp support/picture.cpp web_page_test.cpp
  web_screens_test.cpp web_installed_test.cpp web_pad_test.cpp)
target_link_libraries(web_test PRIVATE holvane_test_support holvane_test_flags GTest::gtest)
# The web pictures' reference: this tree's game, drawn on Mesa, with musl's generator preloaded.
add_library(holvane_musl_rand MODULE support/musl_rand.cpp)
target_link_libraries(holvane_musl_rand PRIVATE holvane_test_flags)
add_dependencies(web_test holvane_musl_rand)
holvane_properties(properties ${HOLVANE_ENGINE_TIMEOUT} web)
set(HOLVANE_TEST_ENVIRONMENT HOLVANE_WEB_GAME=${HOLVANE_WEB_GAME}
    HOLVANE_MUSL_RAND=$<TARGET_FILE:holvane_musl_rand>)
holvane_environment(environment ${HOLVANE_ENGINE_TIMEOUT})
foreach(engine Chromium Firefox WebKit)
  add_test(NAME Web.${engine} COMMAND web_test --gtest_filter=*/${engine})
  set_tests_properties(Web.${engine} PROPERTIES ${properties} ENVIRONMENT "${environment}"
    REQUIRED_FILES ${HOLVANE_WEB_GAME}/holvane.wasm COST 500)
endforeach()

# Lighthouse's accessibility, best practices and SEO of the page, served as a host serves it, as
# a phone and a desktop see it: each 100. They judge the page, not the machine's speed, and its
# Chromium draws on Mesa, as the web cases' does: 18 processor-seconds against 27 on SwiftShader.
# It runs at the niceness the harness gives the browsers it drives (kGameNiceness,
# tools/xsession_internal.h), and its Chromium's session takes it too (browsers.mjs).
set(holvane_browser_niceness 10)
holvane_check(Web.Lighthouse 300 web nice -n ${holvane_browser_niceness} node
  ${PROJECT_SOURCE_DIR}/tools/browser/lighthouse.mjs ${HOLVANE_WEB_GAME} --mesa --least 100
  accessibility best-practices seo)
set_tests_properties(Web.Lighthouse PROPERTIES REQUIRED_FILES ${HOLVANE_WEB_GAME}/holvane.wasm)

# Two builds of the commit's web release, at two paths and two times, give the same zip; the
# web tree's own, of a checkout with no change beyond its commit, is the second.
get_filename_component(holvane_web_tree ${HOLVANE_WEB_GAME} DIRECTORY)
holvane_check(Release.web 600 "packaging;web"
  bash ${CMAKE_CURRENT_SOURCE_DIR}/checks/web-release.sh ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION}
  ${holvane_web_tree}/sources ${holvane_web_tree})
set_tests_properties(Release.web PROPERTIES COST 1000)
