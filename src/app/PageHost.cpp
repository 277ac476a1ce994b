/*
 * Runs the game in a browser page, where the browser calls back for frames instead of the program
 * looping. PlayInPage opens the window, parks game and host in a global and returns; PageFrame
 * then steps the host until it asks to stop. That path and the page's closing call meet in
 * EndGame, which does its work once.
 */
#include "app/PageHost.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/Game.h"
#include "app/WindowHost.h"
#include "platform/core/Application.h"
#include "platform/storage/SaveDir.h"

namespace gp {
namespace {

// The host is built on a reference to the game, so it is declared second and destroyed first.
struct Page {
    std::unique_ptr<Game> game;
    std::unique_ptr<WindowHost> host;
    bool ended = false;
};
Page* g_page = nullptr;  // as long as the page lives

void EndGame() {
    if (!g_page || g_page->ended) return;
    // Set before the teardown: the other entry points test it before touching host, which is null
    // afterwards.
    g_page->ended = true;
    emscripten_cancel_main_loop();
    // Status and reason are taken before Quit, so shutdown hooks cannot alter what is reported.
    const int status = Application::quitStatus >= 0 ? Application::quitStatus : 0;
    const std::string reason = Application::quitReason;
    g_page->game->Quit();
    g_page->host.reset();
    SaveDir::Persist();
    if (status != 0 && !reason.empty()) std::fprintf(stderr, "gulpora: %s\n", reason.c_str());
    EM_ASM(
        {
            if (Module.onGameEnded) Module.onGameEnded($0);
        },
        status);
}

void PageFrame() {
    if (g_page && !g_page->ended && !g_page->host->Step()) EndGame();
}

}  // namespace

int PlayInPage(std::unique_ptr<Game> game) {
    auto page = std::make_unique<Page>();
    page->game = std::move(game);
    page->host = std::make_unique<WindowHost>(*page->game);
    std::string error;
    if (!page->host->Open(error)) {
        std::fprintf(stderr, "gulpora: %s\n", error.c_str());
        page->host.reset();
        page->game->Quit();
        return 1;
    }
    // Released and never freed, because the next call returns at once and the callbacks need the
    // page afterwards.
    g_page = page.release();
    emscripten_set_main_loop(PageFrame, 0, false);
    return 0;
}

}  // namespace gp

// Called by the page's own script.
extern "C" {
EMSCRIPTEN_KEEPALIVE void gulpora_page_visible(int visible) {
    if (gp::g_page && !gp::g_page->ended) gp::g_page->host->SetPageVisible(visible != 0);
}
EMSCRIPTEN_KEEPALIVE void gulpora_page_closing() {
    gp::EndGame();
}
EMSCRIPTEN_KEEPALIVE int gulpora_page_running() {
    return gp::g_page && !gp::g_page->ended ? 1 : 0;
}
}

#else

namespace gp {
int PlayInPage(std::unique_ptr<Game>) {
    return 1;
}  // only a browser build has pages
}  // namespace gp

#endif
