#include "platform/window/SdlLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace gp::sdl {

namespace {

template <typename Table>
struct Loaded {
    Table table;
    bool ok = false;
    std::string error;
};

#ifdef __EMSCRIPTEN__

// Linked in: the functions' own addresses.
#define GP_SDL_FILL(name) t.table.name = &::name;
Loaded<Api> LoadSdl() {
    Loaded<Api> t;
    GP_SDL_FUNCTIONS(GP_SDL_FILL)
    t.ok = true;
    return t;
}
Loaded<MixerApi> LoadSdlMixer() {
    Loaded<MixerApi> t;
    GP_SDL_MIXER_FUNCTIONS(GP_SDL_FILL)
    t.ok = true;
    return t;
}
#undef GP_SDL_FILL

#else

#define GP_SDL_NAME(name) #name,
#define GP_SDL_FILL(name) t.table.name = reinterpret_cast<decltype(t.table.name)>(slots[i++]);
Loaded<Api> LoadSdl() {
    Loaded<Api> t;
    const char* names[] = {GP_SDL_FUNCTIONS(GP_SDL_NAME)};
    constexpr int count = static_cast<int>(sizeof(names) / sizeof(names[0]));
    void* slots[count] = {};
    t.ok = OpenLibrary("libSDL2-2.0.so.0", names, slots, count, t.error);
    int i = 0;
    if (t.ok) {
        GP_SDL_FUNCTIONS(GP_SDL_FILL)
    }
    return t;
}
Loaded<MixerApi> LoadSdlMixer() {
    Loaded<MixerApi> t;
    const char* names[] = {GP_SDL_MIXER_FUNCTIONS(GP_SDL_NAME)};
    constexpr int count = static_cast<int>(sizeof(names) / sizeof(names[0]));
    void* slots[count] = {};
    t.ok = OpenLibrary("libSDL2_mixer-2.0.so.0", names, slots, count, t.error);
    int i = 0;
    if (t.ok) {
        GP_SDL_MIXER_FUNCTIONS(GP_SDL_FILL)
    }
    return t;
}
#undef GP_SDL_FILL
#undef GP_SDL_NAME

#endif

}  // namespace

#ifndef __EMSCRIPTEN__
bool OpenLibrary(const char* library, const char* const* names, void** slots, int count, std::string& error) {
    // Never closed: SDL keeps threads and allocations for the life of the
    // process, and the leak checker must still see them at exit.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* why = dlerror();
        error = std::string("cannot load ") + library + " (" + (why ? why : "not found") + ")";
        return false;
    }
    for (int i = 0; i < count; ++i) {
        dlerror();
        slots[i] = dlsym(handle, names[i]);
        if (!slots[i]) {
            const char* why = dlerror();
            error = std::string(library) + " has no " + names[i] + " (" + (why ? why : "null address") + ")";
            return false;
        }
    }
    return true;
}
#endif

// Never destroyed either: a window or device closed by a static destructor
// still finds its table.
const Api* Load(std::string& error) {
    static const Loaded<Api>* sdl = new Loaded<Api>(LoadSdl());
    if (!sdl->ok) error = sdl->error;
    return sdl->ok ? &sdl->table : nullptr;
}

const MixerApi* LoadMixer(std::string& error) {
    if (!Load(error)) return nullptr;
    static const Loaded<MixerApi>* mixer = new Loaded<MixerApi>(LoadSdlMixer());
    if (!mixer->ok) error = mixer->error;
    return mixer->ok ? &mixer->table : nullptr;
}

}  // namespace gp::sdl
