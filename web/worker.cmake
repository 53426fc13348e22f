# worker.cmake -- writes the page's offline worker, and names the release in the addresses the
# page asks for its own files by: cmake -DPAGE=FOLDER -DVERSION=X.Y.Z -DTEMPLATE=worker.js
# -DFILES="index.html;page.js;..." -P worker.cmake. The release, the worker's cache, is named by
# the version and a digest of the files it keeps, so the same files give the same worker.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
# Hex digits of the digest in the cache's name: enough that two builds never share one.
set(digest_length 16)
# What the page links by the release's name: its stylesheet and its two scripts. page.js asks
# for the game's WebAssembly and the graphics' warm-up by the name its own address gives.
set(named_files holvane.css page.js holvane.js)

# The digest is of the files as the page folder has them, the page before its addresses name
# the release.
set(digests "")
set(urls "")
foreach(file IN LISTS FILES)
  file(SHA256 ${PAGE}/${file} digest)
  string(APPEND digests "${digest}  ${file}\n")
  # The page is kept as the folder's address, which a host answers with index.html.
  if(file STREQUAL "index.html")
    set(file "./")
  endif()
  list(APPEND urls "'${file}'")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 ${digest_length} digest)
set(HOLVANE_WEB_CACHE "holvane-${VERSION}-${digest}")
list(JOIN urls ", " HOLVANE_WEB_FILES)
configure_file(${TEMPLATE} ${PAGE}/worker.js @ONLY)

# Each of the page's own files is asked for by an address that names its release, which the
# offline worker serves from that release's cache, whichever worker answers: one that hands the
# page over to a newer release's may be started anew for the rest of the load, with nothing of
# it remembered. Nor can a browser hand one release's copy of an address to another's page: they
# keep a page's files in memory and give a later page the same address's copy, past the worker,
# while the host's freshness lasts (Chromium its scripts, Firefox its stylesheets), and a new
# release's page came up with the last one's.
file(READ ${PAGE}/index.html page)
foreach(file IN LISTS named_files)
  string(FIND "${page}" "\"${file}\"" at)
  if(at LESS 0)
    message(FATAL_ERROR "${PAGE}/index.html does not link \"${file}\"")
  endif()
  string(REPLACE "\"${file}\"" "\"${file}?${HOLVANE_WEB_CACHE}\"" page "${page}")
endforeach()
file(WRITE ${PAGE}/index.html "${page}")
