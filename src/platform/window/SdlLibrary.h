#pragma once
// SDL2 and SDL2_mixer as tables of the functions the game calls. On Linux the
// libraries are opened on first need (a window or a sound device), so a
// headless run never maps them nor the fifty-odd libraries they pull in; in
// the browser build SDL is linked in and the tables hold its own functions.
// SDL's headers still give the types and constants.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <string>

// X(name): every SDL2 function called through the table.
#define GP_SDL_FUNCTIONS(X)      \
    X(SDL_InitSubSystem)         \
    X(SDL_QuitSubSystem)         \
    X(SDL_GetError)              \
    X(SDL_SetHintWithPriority)   \
    X(SDL_ResetHint)             \
    X(SDL_GetCurrentAudioDriver) \
    X(SDL_GL_ResetAttributes)    \
    X(SDL_GL_SetAttribute)       \
    X(SDL_GL_CreateContext)      \
    X(SDL_GL_DeleteContext)      \
    X(SDL_GL_MakeCurrent)        \
    X(SDL_GL_SetSwapInterval)    \
    X(SDL_GL_SwapWindow)         \
    X(SDL_GL_GetDrawableSize)    \
    X(SDL_CreateWindow)          \
    X(SDL_DestroyWindow)         \
    X(SDL_SetWindowFullscreen)   \
    X(SDL_GetWindowSize)         \
    X(SDL_PollEvent)

#define GP_SDL_MIXER_FUNCTIONS(X) \
    X(Mix_OpenAudioDevice)        \
    X(Mix_HookMusic)              \
    X(Mix_CloseAudio)

namespace gp::sdl {

#define GP_SDL_SLOT(name) decltype(&::name) name = nullptr;
struct Api {
    GP_SDL_FUNCTIONS(GP_SDL_SLOT)
};
struct MixerApi {
    GP_SDL_MIXER_FUNCTIONS(GP_SDL_SLOT)
};
#undef GP_SDL_SLOT

// The full table, or null with `error` set to one line naming the library
// and the loader's reason. Opened once per process and never closed (its
// threads and allocations live until exit); a failure is remembered too.
const Api* Load(std::string& error);
// Also loads SDL itself, which the mixer runs on.
const MixerApi* LoadMixer(std::string& error);

#ifndef __EMSCRIPTEN__
// Opens `library` (for good) and fills `slots[i]` with the address of
// `names[i]`; false with one line in `error` when the library or a name is
// missing.
bool OpenLibrary(const char* library, const char* const* names, void** slots, int count, std::string& error);
#endif

}  // namespace gp::sdl
