// tree_paths.cpp -- the paths of this build's tree that the tools and tests need: the checkout,
// the game it built and the browser driver
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "xsession.h"

namespace xsession {

std::string sourceFile(const std::string& relative) {
    return std::string(HOLVANE_SOURCE_DIR) + "/" + relative;
}

std::string builtGame() {
    return HOLVANE_BINARY;
}

std::string browserDriver() {
    return HOLVANE_BROWSER_DRIVER;
}

}  // namespace xsession
