#pragma once

#include "platform/core/FrameHook.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SceneCollector.h"
#include "platform/render/UiLayer.h"
#include "platform/render/Window.h"

#include <memory>
#include <string>

namespace engine {

class Camera;
class Texture2D;

// Joins drawing to the frame loop. At frame start it reads the window's events and keeps the device's screen size
// and full screen in step with the window (either side may change them); at draw it draws every camera by depth and
// then the UI; at frame end it shows the picture. Headless it has no window and the null back end, and the UI still
// builds its draw lists.
//
// Installed as current while it lives (one per process, like the runtime) so cameras can draw on demand.
class Graphics : public FrameHook
{
public:
    // Hook order: after input and UI events at frame start, drawing last.
    static constexpr int hookOrder = 100;

    static std::unique_ptr<Graphics> headless();
    // None (with the reason logged) when there is no display or GL 3.3.
    static std::unique_ptr<Graphics> windowed(const WindowOptions& options);
    ~Graphics() override;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    static Graphics* current();

    // Registers with the current runtime.
    void attach();

    RenderBackend& backend() { return *backend_; }
    Window* window() { return window_.get(); }
    UiLayer& ui() { return *ui_; }
    int screenWidth() const;
    int screenHeight() const;

    // Draws one camera now into its target (or the screen).
    void renderCamera(Camera& camera);
    // The picture drawn so far this frame; false headless.
    bool captureScreen(Texture2D& out);
    // Writes the frame's picture as PNG once this frame's drawing is done.
    void requestScreenshot(const std::string& path) { screenshotPath_ = path; }
    bool lastScreenshotWritten() const { return screenshotWritten_; }
    // Frames still run their updates with drawing off; a tool that wants only the last picture of a long run skips
    // the drawing of the others.
    void setDrawing(bool on) { drawing_ = on; }

    void onFrameStart(int frame) override;
    void onDraw() override;
    void onFrameEnd() override;

private:
    Graphics(std::unique_ptr<Window> window, std::unique_ptr<RenderBackend> backend);
    void drawFlares(ImDrawList& list, float height);
    void followResolution();

    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<UiLayer> ui_;
    SceneCollector collector_;
    RenderFrame frame_;
    std::string screenshotPath_;
    bool screenshotWritten_ = false;
    bool attached_ = false;
    bool drawing_ = true;
    // The window's size and full screen as the device last reported them.
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    bool shownFullScreen_ = false;
};

} // namespace engine
