// web_installed_test.cpp -- the web game installed: the page asks nothing of another origin,
// installs as an app, starts offline once visited, and takes each new release whole
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "web_game.h"

using namespace xsession;
using namespace e2e;

// ---- With no network but the page's own origin: everything it asks for comes from there.

TEST_P(WebGameOffline, AsksNothingOfAnotherOriginAndRuns) {
    ballAtRest();
    EXPECT_EQ(text("#console"), kConsole);
    const std::string origin = eval("location.origin") + "/";
    const std::string path = tempPath("requests");
    command("requests " + path);
    std::istringstream requests(readFile(path));
    unlink(path.c_str());
    std::string url;
    int count = 0;
    while (std::getline(requests, url)) {
        ++count;
        EXPECT_EQ(url.rfind(origin, 0), 0u) << url << " is not of the page's origin " << origin;
    }
    EXPECT_GE(count, 4) << "the page, its script, the game's script and its WebAssembly";
    quit();
}

// ---- Installed: the page as an app, and offline once it has been visited.

void WebGameInstalled::started() {
    ASSERT_TRUE(gameStarts()) << startFailure();
    ASSERT_TRUE(waitUntil(
        [&] {
            const Image shot = canvasShot(browser);
            return groundAgrees(shot, shot.height * 3 / 4, shot.height, platform()) > 0.9;
        },
        kLoadSeconds, kCanvasShotSeconds))
        << "the game never drew the level";
}

std::string WebGameInstalled::releases() {
    return eval(
        "[document.documentElement.dataset.release, document.documentElement.dataset."
        "pageRelease, getComputedStyle(document.documentElement).getPropertyValue('--release')"
        ".trim(), window.gameRelease].map(v => v || 'none').join(' ')");
}

namespace {

void appendTo(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::app) << text;
}

// Every place of the text in the file replaced.
void replaceIn(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::string content = readFile(file.string());
    ASSERT_NE(content.find(from), std::string::npos) << from << " is not in " << file;
    for (size_t at = content.find(from); at != std::string::npos;
         at = content.find(from, at + to.size()))
        content.replace(at, from.size(), to);
    std::ofstream(file, std::ios::trunc) << content;
}

// Another release of the page, made from the built one in a folder of its own: each of its text
// files marked with the release's name, its worker's cache named for it and so the addresses
// the page asks for its files by, and, when cut short as an upload that failed leaves a host,
// without the game's WebAssembly.
std::filesystem::path releaseOf(const std::string& page, const std::string& name, bool cutShort) {
    namespace fs = std::filesystem;
    const fs::path folder = tempPath(("release-" + name).c_str());
    fs::remove(folder);
    fs::copy(page, folder, fs::copy_options::recursive);
    appendTo(folder / "page.js",
             "document.documentElement.dataset.pageRelease = '" + name + "';\n");
    appendTo(folder / "holvane.js", "window.gameRelease = '" + name + "';\n");
    appendTo(folder / "holvane.css", ":root { --release: " + name + "; }\n");
    replaceIn(folder / "index.html", "<html lang=\"en\">",
              "<html lang=\"en\" data-release=\"" + name + "\">");
    replaceIn(folder / "index.html", "?holvane-", "?holvane-" + name + "-");
    replaceIn(folder / "worker.js", "const kCache = 'holvane-",
              "const kCache = 'holvane-" + name + "-");
    if (cutShort) fs::remove(folder / "holvane.wasm");
    return folder;
}

// The page's worker asked for a newer release of the host, and what became of it: "installed"
// once kept whole and waiting for a later load, "redundant" when it could not be kept whole,
// "none" when the host has no newer one.
constexpr const char* kNewRelease =
    "navigator.serviceWorker.getRegistration().then(r => r.update().then(() => { "
    "const w = r.installing; if (!w) return String(r.waiting?.state || 'none'); "
    "return w.state !== 'installing' ? w.state : new Promise(resolve => "
    "w.addEventListener('statechange', () => w.state !== 'installing' && resolve(w.state))); "
    "}))";

// Seconds a reload with the host hanging may take beyond one with the host gone: a load that
// waited for the hanging host at all would take longer.
constexpr double kHangSlackSeconds = 2.5;

}  // namespace

void WebGameInstalled::keptByItsWorker() {
    ASSERT_NO_FATAL_FAILURE(started());
    ASSERT_TRUE(waitUntil(
        [&] {
            return eval("navigator.serviceWorker.getRegistration().then(r => r?.active?.state)") ==
                   "activated";
        },
        kLoadSeconds, kShotSeconds))
        << "no worker keeps the page";
}

double WebGameInstalled::secondsToRestart() {
    const auto start = std::chrono::steady_clock::now();
    command("reload");
    started();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The first visit keeps the page; with its server gone it starts again from what was kept. A
// new release served in its place is kept beside a load from the last one, the page says that
// it is ready, and the next load takes it whole. One that cannot be kept whole leaves the last
// one playing, also once every tab of the game has closed, offline.
TEST_P(WebGameInstalled, StartsOfflineOnceVisitedAndTakesEachNewReleaseWhole) {
    ASSERT_NO_FATAL_FAILURE(keptByItsWorker());
    command("serve stop");
    command("reload");
    ASSERT_NO_FATAL_FAILURE(started()) << "offline";
    EXPECT_EQ(releases(), "none none none none");

    const std::string page = std::getenv("HOLVANE_WEB_GAME");
    const std::filesystem::path second = releaseOf(page, "second", false);
    const std::filesystem::path cut = releaseOf(page, "cut", true);
    command("serve " + second.string());
    command("reload");
    EXPECT_NO_FATAL_FAILURE(started()) << "a load from the release kept";
    EXPECT_EQ(releases(), "none none none none");
    EXPECT_EQ(eval(kNewRelease), "installed") << "the second release was not kept";
    EXPECT_TRUE(
        waitUntil([&] { return eval("document.getElementById('update').hidden") == "false"; },
                  kShowSeconds, kShotSeconds))
        << "the page did not say that a new version is ready";
    command("reload");
    EXPECT_NO_FATAL_FAILURE(started()) << "the second release";
    EXPECT_EQ(releases(), "second second second second");

    command("serve " + cut.string());
    command("reload");
    EXPECT_NO_FATAL_FAILURE(started()) << "after a release cut short";
    EXPECT_EQ(eval(kNewRelease), "redundant") << "a release cut short was kept";
    command("reload");
    EXPECT_NO_FATAL_FAILURE(started()) << "after a release cut short";
    EXPECT_EQ(releases(), "second second second second");
    command("serve stop");
    command("reopen");
    EXPECT_NO_FATAL_FAILURE(started()) << "offline, every tab closed after a release cut short";
    EXPECT_EQ(releases(), "second second second second");
    command("serve " + page);
    std::filesystem::remove_all(second);
    std::filesystem::remove_all(cut);
}

// A host that takes connections and answers nothing holds no start: the installed game reloads
// as soon as it does with the host gone.
TEST_P(WebGameInstalled, StartsAsFastWithTheHostHangingAsWithItGone) {
    ASSERT_NO_FATAL_FAILURE(keptByItsWorker());
    command("serve stop");
    const double gone = secondsToRestart();
    command("serve hang");
    const double hanging = secondsToRestart();
    EXPECT_LE(hanging, gone + kHangSlackSeconds) << "with the host gone it took " << gone << " s";
    command("serve " + std::string(std::getenv("HOLVANE_WEB_GAME")));
}

TEST_P(WebGameInstalled, ChromiumFindsNothingAgainstInstallingIt) {
    if (platform().noInstallReport) GTEST_SKIP() << platform().noInstallReport;
    ASSERT_NO_FATAL_FAILURE(started());
    EXPECT_EQ(browserCommand(browser, "installable"), "") << "installability errors";
}
