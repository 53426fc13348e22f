# worker.cmake -- writes the page's offline worker: cmake -DPAGE=FOLDER -DVERSION=X.Y.Z
# -DTEMPLATE=worker.js -DFILES="index.html;page.js;..." -P worker.cmake. Its cache is named by
# the version and a digest of the files it keeps, so the same files give the same worker.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
# Hex digits of the digest in the cache's name: enough that two builds never share one.
set(digest_length 16)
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
