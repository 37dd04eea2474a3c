/*
 * Loads SDL_mixer and SDL_image at run time and hands out tables of their functions. A request
 * goes through once(), which runs the matching opener; that loads the library and looks up its
 * functions by name, giving up at the first one missing. The outcome is kept in statics, so a
 * failed load is not tried again.
 */
#include "platform/backend/sdl/late_libraries.hpp"

#include <dlfcn.h>

#include <optional>

namespace pr::sdl {

namespace {

// A library by the name Debian's runtime package installs, which the
// headers match.
class Opened {
  public:
    explicit Opened(const char* soname, std::string& why) : soname_(soname) {
        // RTLD_NOW makes unresolved symbols fail here rather than at a later call. No destructor
        // closes the handle, so pointers found through it outlive this object.
        lib_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (lib_ == nullptr) {
            const char* error = ::dlerror();
            why = error != nullptr ? error : std::string("cannot open ") + soname;
        }
    }
    explicit operator bool() const { return lib_ != nullptr; }

    template <typename F>
    bool find(const char* name, F& out, std::string& why) const {
        void* at = lib_ != nullptr ? ::dlsym(lib_, name) : nullptr;
        if (at == nullptr) {
            why = std::string(soname_) + " has no " + name;
            return false;
        }
        out = reinterpret_cast<F>(at);
        return true;
    }

  private:
    const char* soname_;
    void* lib_ = nullptr;
};

std::optional<MixerLibrary> open_mixer(std::string& why) {
    Opened lib("libSDL2_mixer-2.0.so.0", why);
    MixerLibrary m{};
    // The order keeps `why` exact: after a failed open no lookup runs to overwrite its reason.
    bool ok = lib && lib.find("Mix_Init", m.Init, why) && lib.find("Mix_Quit", m.Quit, why) &&
              lib.find("Mix_OpenAudio", m.OpenAudio, why) &&
              lib.find("Mix_CloseAudio", m.CloseAudio, why) &&
              lib.find("Mix_AllocateChannels", m.AllocateChannels, why) &&
              lib.find("Mix_LoadWAV_RW", m.LoadWAV_RW, why) &&
              lib.find("Mix_FreeChunk", m.FreeChunk, why) &&
              lib.find("Mix_PlayChannel", m.PlayChannel, why) &&
              lib.find("Mix_HaltChannel", m.HaltChannel, why) &&
              lib.find("Mix_Playing", m.Playing, why) && lib.find("Mix_GetChunk", m.GetChunk, why);
    if (!ok) return std::nullopt;
    return m;
}

std::optional<ImageLibrary> open_images(std::string& why) {
    Opened lib("libSDL2_image-2.0.so.0", why);
    ImageLibrary m{};
    decltype(&::IMG_Init) init = nullptr;
    bool ok = lib && lib.find("IMG_Init", init, why) && lib.find("IMG_Load_RW", m.Load_RW, why) &&
              lib.find("IMG_SavePNG_RW", m.SavePNG_RW, why);
    if (!ok) return std::nullopt;
    // IMG_Init returns a mask of the formats ready, so only the PNG bit is tested.
    if ((init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        why = "no PNG decoder: " + std::string(SDL_GetError());
        return std::nullopt;
    }
    return m;
}

// The library made by `open`, once per process.
template <typename L>
const L* once(std::optional<L> (*open)(std::string&), std::string& why) {
    // Each L has its own two statics. `problem` must come first, as open() writes to it while
    // `library` is initialised.
    static std::string problem;
    static const std::optional<L> library = open(problem);
    if (!library) why = problem;
    return library ? &*library : nullptr;
}

}  // namespace

const MixerLibrary* mixer(std::string& why) {
    return once<MixerLibrary>(open_mixer, why);
}

const ImageLibrary* images(std::string& why) {
    return once<ImageLibrary>(open_images, why);
}

}  // namespace pr::sdl
