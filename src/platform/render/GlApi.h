#pragma once
// The one GL include: GL ES 3.0 (WebGL 2) in the browser, libepoxy elsewhere.
// The renderer is written against the ES 3.0 subset, so both serve it.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
