# build.cmake -- what the web build does its own way: Bullet built with Emscripten from its
# Debian source (cmake/platform_libraries.cmake), the game's GLUT and drawing on a canvas
# (web/), the game linked to WebAssembly, and the page folder around it
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT

# Unpacked by scripts/deps.sh web: the same version as the native build's Bullet.
set(HOLVANE_WEB_SOURCES "${PROJECT_SOURCE_DIR}/build-web/sources"
    CACHE PATH "The unpacked Debian source of Bullet")
file(GLOB holvane_bullet_source LIST_DIRECTORIES true "${HOLVANE_WEB_SOURCES}/bullet-*")
if(NOT IS_DIRECTORY "${holvane_bullet_source}")
  message(FATAL_ERROR "No Bullet source in ${HOLVANE_WEB_SOURCES}: run scripts/deps.sh web")
endif()
include(cmake/platform_libraries.cmake)
holvane_bullet_library(${holvane_bullet_source})

# GLUT on the page's canvas, and the OpenGL 1.x fixed pipeline that the game draws with, on
# WebGL: a call of the game's that neither makes is a missing symbol at the link.
add_library(holvane_web_gl INTERFACE)
target_include_directories(holvane_web_gl INTERFACE ${CMAKE_CURRENT_LIST_DIR}/include)
set(HOLVANE_PLATFORM_SOURCE app/platform_web.cpp web/glut.cpp web/canvas.cpp web/input.cpp
    web/gamepad.cpp web/pipeline.cpp)
set(HOLVANE_PLATFORM_LIBRARIES holvane_bullet holvane_web_gl)

# The link, for the page: main sleeps in the main loop while the animation frames run its passes
# (Asyncify, only on the road from main to that sleep: no callback sleeps); the page calls main
# itself and learns its status (page.js); no eval, for the page's Content-Security-Policy; a
# browser's runtime alone.
set(HOLVANE_WEB_LINK_OPTIONS
  -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1 -sEXIT_RUNTIME=1
  -sINVOKE_RUN=0 -sEXPORTED_RUNTIME_METHODS=ccall -sDYNAMIC_EXECUTION=0 -sENVIRONMENT=web)

# The page's folder: the page, its script and styles, the web app's manifest and icons, the
# game, the offline worker that keeps all of these, and every licence of what the game is made
# of. The zip of a release is this folder (web/package.sh).
set(HOLVANE_WEB_PAGE ${PROJECT_BINARY_DIR}/page)
set(holvane_page_files index.html page.js graphics.js holvane.css holvane.webmanifest)
set(holvane_icons holvane.svg holvane-192.png holvane-512.png)
set(holvane_kept_files ${holvane_page_files} ${holvane_icons} holvane.js holvane.wasm)
list(TRANSFORM holvane_page_files PREPEND ${CMAKE_CURRENT_LIST_DIR}/page/)
list(TRANSFORM holvane_icons PREPEND ${PROJECT_SOURCE_DIR}/app/icons/)
set(HOLVANE_EMSCRIPTEN_LICENCE /usr/share/doc/emscripten/copyright
    CACHE FILEPATH "The licence notice of Emscripten's runtime and C and C++ libraries")
target_link_options(holvane_flags INTERFACE ${HOLVANE_WEB_LINK_OPTIONS})
add_custom_command(OUTPUT ${HOLVANE_WEB_PAGE}/licences/emscripten.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HOLVANE_WEB_PAGE}/licences
  COMMAND ${CMAKE_COMMAND} -E copy ${holvane_page_files} ${holvane_icons}
          $<TARGET_FILE:holvane> $<TARGET_FILE_DIR:holvane>/holvane.wasm ${HOLVANE_WEB_PAGE}
  COMMAND ${CMAKE_COMMAND} -DPAGE=${HOLVANE_WEB_PAGE} -DVERSION=${PROJECT_VERSION}
          -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/page/worker.js "-DFILES=${holvane_kept_files}"
          -P ${CMAKE_CURRENT_LIST_DIR}/worker.cmake
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${HOLVANE_WEB_PAGE}/licences/holvane.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${holvane_bullet_source}/LICENSE.txt ${HOLVANE_WEB_PAGE}/licences/bullet.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${HOLVANE_EMSCRIPTEN_LICENCE} ${HOLVANE_WEB_PAGE}/licences/emscripten.txt
  DEPENDS holvane ${holvane_page_files} ${holvane_icons} ${CMAKE_CURRENT_LIST_DIR}/page/worker.js
          ${CMAKE_CURRENT_LIST_DIR}/worker.cmake ${PROJECT_SOURCE_DIR}/LICENSE
  VERBATIM)
add_custom_target(web-page ALL DEPENDS ${HOLVANE_WEB_PAGE}/licences/emscripten.txt)

# The web release, made from the page's folder: the zip.
set(HOLVANE_WEB_RELEASE ${PROJECT_BINARY_DIR}/holvane-${PROJECT_VERSION}-web.zip)
add_custom_command(OUTPUT ${HOLVANE_WEB_RELEASE}
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package.sh ${HOLVANE_WEB_PAGE} ${PROJECT_VERSION}
          ${PROJECT_BINARY_DIR}
  DEPENDS web-page ${HOLVANE_WEB_PAGE}/licences/emscripten.txt ${CMAKE_CURRENT_LIST_DIR}/package.sh
          ${PROJECT_SOURCE_DIR}/scripts/release-files.sh ${PROJECT_SOURCE_DIR}/NEWS.md
  VERBATIM)
add_custom_target(web-release ALL DEPENDS ${HOLVANE_WEB_RELEASE})
