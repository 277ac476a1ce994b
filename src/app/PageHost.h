#pragma once
// Plays a booted game in a browser page. The page's animation frames call
// the window host's Step (the browser cannot block in a loop), the page's
// visibility pauses and resumes it, and closing the page is the quit.
#include <memory>

namespace gp {

class Game;

// Starts the page's frames and returns at once: 0, or 1 when no canvas or
// WebGL 2 context could be had (with the reason on stderr).
int PlayInPage(std::unique_ptr<Game> game);

}  // namespace gp
