#include "platform/window/SdlLibrary.h"

#include <cstddef>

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

// Opens `library` and hands its functions' addresses, in the order of
// `names`, to `fill`.
template <typename Table, size_t N, typename Fill>
Loaded<Table> Open(const char* library, const char* const (&names)[N], Fill fill) {
    Loaded<Table> t;
    void* slots[N] = {};
    t.ok = OpenLibrary(library, names, slots, static_cast<int>(N), t.error);
    if (t.ok) fill(t.table, slots);
    return t;
}

#define GP_SDL_NAME(name) #name,
#define GP_SDL_FILL(name) table.name = reinterpret_cast<decltype(table.name)>(slots[i++]);
Loaded<Api> LoadSdl() {
    static const char* const names[] = {GP_SDL_FUNCTIONS(GP_SDL_NAME)};
    return Open<Api>("libSDL2-2.0.so.0", names, [](Api& table, void* const* slots) {
        int i = 0;
        GP_SDL_FUNCTIONS(GP_SDL_FILL)
    });
}
Loaded<MixerApi> LoadSdlMixer() {
    static const char* const names[] = {GP_SDL_MIXER_FUNCTIONS(GP_SDL_NAME)};
    return Open<MixerApi>("libSDL2_mixer-2.0.so.0", names, [](MixerApi& table, void* const* slots) {
        int i = 0;
        GP_SDL_MIXER_FUNCTIONS(GP_SDL_FILL)
    });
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
