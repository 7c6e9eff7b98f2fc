/*
 * Builds the window, back end and UI layer for either mode and runs them from the frame hooks.
 * onFrameStart settles the size with the device before anything is drawn. onDraw has collector_
 * fill frame_ for one camera and backend_ draw it at once, since the next camera reuses frame_,
 * and onFrameEnd presents the result. The UI and the back end are torn down before the window they
 * depend on.
 */
#include "platform/render/Graphics.h"

#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/Texture2D.h"

#include <imgui.h>

#include <algorithm>

namespace engine {

namespace {
// Not owning: the latest instance built takes it, and a destructor clears it only if it still
// points to that instance.
Graphics* currentGraphics = nullptr;
}

std::unique_ptr<Graphics> Graphics::headless()
{
    Device::setHeadless(true);
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<Graphics>(new Graphics(nullptr, std::make_unique<NullRenderBackend>()));
}

std::unique_ptr<Graphics> Graphics::windowed(const WindowOptions& options)
{
    auto window = Window::open(options);
    if (!window)
        return nullptr;
    // Comes after the window, whose GL context it needs. On failure the window is destroyed on
    // return and the Device calls below are not reached.
    auto backend = std::make_unique<GlRenderBackend>();
    if (!backend->isValid())
        return nullptr;
    Device::setHeadless(false);
    Device::setDisplaySize(window->width(), window->height());
    return std::unique_ptr<Graphics>(new Graphics(std::move(window), std::move(backend)));
}

Graphics::Graphics(std::unique_ptr<Window> window, std::unique_ptr<RenderBackend> backend)
    : window_(std::move(window)), backend_(std::move(backend)), ui_(std::make_unique<UiLayer>(window_.get()))
{
    // Starting in agreement keeps the first followResolution from taking the opening size for a
    // change.
    if (window_) {
        shownWidth_ = window_->width();
        shownHeight_ = window_->height();
        shownFullScreen_ = window_->isFullScreen();
        Device::setResolution(shownWidth_, shownHeight_, shownFullScreen_);
    }
    ui_->addDrawer([this](ImDrawList& list, float, float h) { drawFlares(list, h); }, -1000);
    collector_.setBuildsMeshes(backend_->drawsPixels());
    currentGraphics = this;
}

Graphics::~Graphics()
{
    if (attached_ && Runtime::exists())
        Runtime::current().removeHook(this);
    if (currentGraphics == this)
        currentGraphics = nullptr;
    // The UI's GL objects go before the context does.
    ui_.reset();
    // window_ goes with the other members after this body, so it outlives the back end.
    backend_.reset();
}

Graphics* Graphics::current()
{
    return currentGraphics;
}

void Graphics::attach()
{
    // Without a runtime attached_ stays false, so a later call can still register; once
    // registered, more calls do nothing.
    if (!attached_ && Runtime::exists()) {
        Runtime::current().addHook(this, hookOrder);
        attached_ = true;
    }
}

int Graphics::screenWidth() const
{
    return Device::screenWidth();
}

int Graphics::screenHeight() const
{
    return Device::screenHeight();
}

void Graphics::onFrameStart(int)
{
    screenshotWritten_ = false;
    if (!window_)
        return;
    if (!window_->pollEvents() && Runtime::exists())
        Runtime::current().applicationQuit();
    followResolution();
}

void Graphics::followResolution()
{
    // The player (resizing, F11) and the game (Device::setResolution) may both change the picture's size and full
    // screen: whichever moved away from what both last agreed on wins, and the device then reports the window.
    if (window_->isFullScreen() == shownFullScreen_ && Device::fullScreen() != shownFullScreen_)
        window_->setFullScreen(Device::fullScreen());
    // With 1280 x 720 agreed, a game asking for 1920 x 1080 resizes the window; if the player has
    // dragged it to 1000 x 600 by then, that size stands and the request is dropped.
    const bool playerResized = window_->width() != shownWidth_ || window_->height() != shownHeight_;
    if (!playerResized && (Device::screenWidth() != shownWidth_ || Device::screenHeight() != shownHeight_))
        window_->setSize(Device::screenWidth(), Device::screenHeight());
    // Read back from the window, which may not have granted what was asked.
    shownWidth_ = window_->width();
    shownHeight_ = window_->height();
    shownFullScreen_ = window_->isFullScreen();
    Device::setResolution(shownWidth_, shownHeight_, shownFullScreen_);
}

void Graphics::renderCamera(Camera& camera)
{
    collector_.collect(camera, frame_);
    backend_->draw(frame_);
}

void Graphics::onDraw()
{
    if (!drawing_)
        return;
    backend_->beginFrame(screenWidth(), screenHeight());
    for (Camera* camera : Camera::allCameras())
        renderCamera(*camera);
    ui_->drawFrame(screenWidth(), screenHeight(), Time::unscaledFrameTime());
    // Comes after the UI, so the picture includes it. A request made while drawing is off waits
    // for the next drawn frame.
    if (!screenshotPath_.empty()) {
        Texture2D picture;
        if (captureScreen(picture))
            screenshotWritten_ = picture.writePNG(screenshotPath_);
        else
            Log::warning("No picture to save as " + screenshotPath_ + ": nothing is drawn headless");
        if (screenshotWritten_)
            Log::info("Screenshot saved as " + screenshotPath_);
        // Cleared on failure too, so a request gets one try.
        screenshotPath_.clear();
    }
}

void Graphics::onFrameEnd()
{
    if (!drawing_)
        return;
    backend_->endFrame();
    if (window_)
        window_->swapBuffers();
}

bool Graphics::captureScreen(Texture2D& out)
{
    return backend_->readScreen(out);
}

void Graphics::drawFlares(ImDrawList& list, float height)
{
    const Camera* camera = Camera::main();
    if (!camera)
        return;
    for (const SceneCollector::Flare& f : collector_.flares(*camera)) {
        // Screen points run from the bottom; ImGui's from the top.
        const ImVec2 centre(f.screen.x, height - f.screen.y);
        // Scales radius and opacity together: at 2 the halo has radius 180 and alpha 60, while the
        // core's alpha of 460 is clamped to 255.
        const float b = std::clamp(f.brightness, 0.0f, 4.0f);
        auto colour = [&](float alpha) {
            return IM_COL32(static_cast<int>(f.color.r * 255), static_cast<int>(f.color.g * 255),
                            static_cast<int>(f.color.b * 255), static_cast<int>(std::clamp(alpha, 0.0f, 255.0f)));
        };
        // A wide faint halo, a tighter glow and a bright core.
        list.AddCircleFilled(centre, 90.0f * b, colour(30.0f * b));
        list.AddCircleFilled(centre, 35.0f * b, colour(80.0f * b));
        list.AddCircleFilled(centre, 4.0f + 8.0f * b, colour(230.0f * b));
    }
}

} // namespace engine
