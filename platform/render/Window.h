#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowOptions
{
    std::string title = "Mud & Rock";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;
};

// The game's SDL2 window with an OpenGL 3.3 core context. Events are handed to listeners (input, UI) in the order
// they were added; the window itself handles closing and resizing.
class Window
{
public:
    // None when there is no display (SDL offers only drawing off screen; the caller says what it does then), or,
    // with the reason logged, when the display cannot be used or has no GL 3.3.
    static std::unique_ptr<Window> open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    using EventListener = std::function<void(const SDL_Event&)>;
    void addEventListener(EventListener listener);
    // Reads every pending event; false once the player closed the window.
    bool pollEvents();
    bool closeRequested() const { return closeRequested_; }

    void swapBuffers();
    // Size of the drawable in pixels.
    int width() const;
    int height() const;
    void setSize(int width, int height);

    bool isFullScreen() const { return fullScreen_; }
    void setFullScreen(bool fullScreen);
    void toggleFullScreen() { setFullScreen(!fullScreen_); }
    bool vsync() const { return vsync_; }
    void setVsync(bool on);

    SDL_Window* handle() const { return window_; }
    void* glContext() const { return context_; }

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::vector<EventListener> listeners_;
    bool closeRequested_ = false;
    bool fullScreen_ = false;
    bool vsync_ = true;
};

} // namespace engine
