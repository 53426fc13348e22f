# worker.cmake -- writes the page's offline worker, and gives the page's stylesheet an address of
# its own: cmake -DPAGE=FOLDER -DVERSION=X.Y.Z -DTEMPLATE=worker.js -DFILES="index.html;..."
# -P worker.cmake. Its cache is named by the version and a digest of the files it keeps, so the
# same files give the same worker.
# SPDX-FileCopyrightText: 2026 The Holvane developers
# SPDX-License-Identifier: MIT
# Hex digits of the digest in the cache's name: enough that two builds never share one.
set(digest_length 16)

# The page asks for its stylesheet by an address that carries the stylesheet's digest. Firefox
# keeps a stylesheet in memory and hands it to a later page that asks for the same address while
# the host's freshness lasts (GitHub Pages' ten minutes), without asking the offline worker: a
# new release's page came up in the last one's style. The worker serves either address.
file(SHA256 ${PAGE}/holvane.css style_digest)
string(SUBSTRING ${style_digest} 0 ${digest_length} style_digest)
file(READ ${PAGE}/index.html page)
set(style_link "href=\"holvane.css\"")
string(FIND "${page}" "${style_link}" at)
if(at LESS 0)
  message(FATAL_ERROR "${PAGE}/index.html links no ${style_link}")
endif()
string(REPLACE "${style_link}" "href=\"holvane.css?${style_digest}\"" page "${page}")
file(WRITE ${PAGE}/index.html "${page}")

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
