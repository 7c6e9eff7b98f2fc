#include "platform/render/Window.h"

#include "platform/core/Log.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#ifdef __SANITIZE_ADDRESS__
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine {

namespace {

#ifdef __SANITIZE_ADDRESS__
// The sanitizer build only: the GL driver is unloaded when the window goes, and the leak report at exit then lists
// what it still held under no name, so it could not be told from our own leaks. Kept loaded to the end, what it holds
// stays reachable and anything it does leak carries its name.
void keepGlDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string::npos || name.find("libGLX_mesa") != std::string::npos ||
                name.find("libgallium") != std::string::npos)
                dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void keepGlDriverLoaded() {}
#endif

} // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options)
{
    // Probing for a display, the display libraries print their own lines (no Wayland runtime folder, say); what
    // the player needs is ours below.
    int initialised = 0;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        Log::holdBackLibraryOutput([&] { initialised = SDL_InitSubSystem(SDL_INIT_VIDEO); });
    if (initialised != 0) {
        Log::error(std::string("No display for the game window: ") + SDL_GetError());
        return nullptr;
    }
    // Without a display SDL falls back to drawing off screen, where a player sees nothing and the window can never
    // be closed; that counts as no display unless someone asked for it by name. The caller says what it does then.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden)
        flags |= SDL_WINDOW_HIDDEN;

    std::unique_ptr<Window> window(new Window());
    window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, flags);
    if (!window->window_) {
        Log::error(std::string("Could not open the game window: ") + SDL_GetError());
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        Log::error(std::string("No OpenGL 3.3 on this display: ") + SDL_GetError());
        return nullptr;
    }
    if (epoxy_gl_version() < 33) {
        Log::error("OpenGL 3.3 is needed, this display has " + std::to_string(epoxy_gl_version()));
        return nullptr;
    }
    keepGlDriverLoaded();
    window->fullScreen_ = options.fullScreen;
    window->setVsync(options.vsync);
    Log::info(std::string("Drawing with ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return window;
}

Window::~Window()
{
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::addEventListener(EventListener listener)
{
    listeners_.push_back(std::move(listener));
}

bool Window::pollEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            closeRequested_ = true;
        // F11 or Alt+Enter switches between the window and full screen, as players expect on desktops.
        if (event.type == SDL_KEYDOWN && !event.key.repeat &&
            (event.key.keysym.sym == SDLK_F11 ||
             (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))))
            toggleFullScreen();
        for (const EventListener& listener : listeners_)
            listener(event);
    }
    return !closeRequested_;
}

void Window::swapBuffers()
{
    SDL_GL_SwapWindow(window_);
}

int Window::width() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::setSize(int width, int height)
{
    SDL_SetWindowSize(window_, width, height);
}

void Window::setFullScreen(bool fullScreen)
{
    if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullScreen_ = fullScreen;
    else
        Log::warning(std::string("Full screen refused: ") + SDL_GetError());
}

void Window::setVsync(bool on)
{
    // Some drivers refuse a swap interval; the frame-rate target still paces the loop then.
    vsync_ = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 && on;
}

} // namespace engine
