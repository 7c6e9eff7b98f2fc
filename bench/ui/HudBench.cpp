// Cost of a HUD-sized widget tree: 12 panels of 8 widgets each (images, labelled buttons, a filled gauge), 1920 x
// 1080. One benchmark runs frames where a finger taps and drags (hit-testing, capture, dispatch), one builds the
// UI's draw lists through the headless graphics layer.
#include "platform/core/Device.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

using namespace engine;

namespace {

constexpr int panels = 12;
constexpr int widgetsPerPanel = 8;

// Only size and position are set, so the anchors stay at the component's defaults. Callers reach
// the object through the returned transform to add what it should show.
RectTransform* node(const std::string& name, Transform* parent, Vector2 position, Vector2 size)
{
    auto* r = GameObject::create(name, parent)->addComponent<RectTransform>();
    r->setSizeDelta(size);
    r->setAnchoredPosition(position);
    return r;
}

// Builds into the current runtime and returns nothing, so both benchmarks construct their Runtime
// before calling it.
void buildHud()
{
    GameObject* root = GameObject::create("Hud");
    root->addComponent<RectTransform>();
    auto* canvas = root->addComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    // The 1920 x 1080 screen is 1.5 times this on both axes, so width and height ask for the same
    // scale.
    canvas->referenceResolution = {1280, 720};
    for (int p = 0; p < panels; ++p) {
        // Six columns 180 apart and two rows: p = 7 lands in column 1 of the second row, at (-360,
        // -200). Panels 170 wide leave gaps of 10.
        RectTransform* panel = node("Panel" + std::to_string(p), root->transform(),
                                    {-540.0f + 180.0f * (p % 6), p < 6 ? 200.0f : -200.0f}, {170, 300});
        panel->gameObject()->addComponent<Image>()->color = Color(0.1f, 0.1f, 0.1f, 0.8f);
        for (int w = 0; w < widgetsPerPanel; ++w) {
            RectTransform* widget =
                node("Widget" + std::to_string(w), panel->transform(), {0, 130.0f - 36.0f * w}, {150, 30});
            auto* image = widget->gameObject()->addComponent<Image>();
            // Widgets 0, 3 and 6 become gauges and the other five buttons, so the whole HUD has 36
            // gauges and 60 buttons.
            if (w % 3 == 0) {
                image->type = ImageType::Filled;
                image->fillMethod = FillMethod::Radial360;
                image->setFillAmount(0.66f);
            } else {
                widget->gameObject()->addComponent<Button>();
            }
            auto* label = node("Label", widget->transform(), {}, {150, 30})->gameObject()->addComponent<Text>();
            // Odd widgets carry markup and even ones plain text, so both kinds of string are in
            // the measured tree.
            label->text = w % 2 ? "<b>Speed</b> 42" : "Repair vehicle for $120?";
            label->alignment = TextAnchor::MiddleCenter;
        }
    }
}

void report(benchmark::State& state, std::chrono::steady_clock::time_point start)
{
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    // The floor of one iteration keeps the division defined when the loop never ran.
    state.counters["ms_per_frame"] =
        elapsed.count() / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    // Each panel counts itself plus eight widgets and their eight labels: 12 * 17 = 204. The root
    // is not counted.
    state.counters["widgets"] = panels * (1 + 2 * widgetsPerPanel);
}

void BM_HudTouchFrame(benchmark::State& state)
{
    Device::setScreenSize(1920, 1080);
    Runtime runtime;
    InputSystem input;
    input.attach();
    UiSystem ui;
    ui.attach();
    buildHud();
    HeadlessRunner runner;
    // These two frames run before the clock starts, which keeps first-frame work out of the
    // figure.
    runner.runFrames(2);
    int frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Down, three drags and up, round and round: every frame hit-tests or dispatches.
        const Vector2 at(300.0f + static_cast<float>(frame % 5) * 20.0f, 700.0f);
        // The increment comes after the value is used, so the case matches the position computed
        // above: down at x = 300, moves at 320, 340 and 360, up at 380, then down at 300 again.
        switch (frame++ % 5) {
        case 0:
            input.touchDown(1, at);
            break;
        case 4:
            input.touchUp(1, at);
            break;
        default:
            input.touchMove(1, at);
            break;
        }
        runner.runFrames(1);
    }
    report(state, start);
}

void BM_HudDrawFrame(benchmark::State& state)
{
    Device::setScreenSize(1920, 1080);
    Runtime runtime;
    auto graphics = Graphics::headless();
    graphics->attach();
    UiSystem ui;
    ui.attach();
    buildHud();
    HeadlessRunner runner;
    runner.runFrames(2);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        runner.runFrames(1);
    report(state, start);
    // Read once after the loop, so it describes the last frame drawn rather than a total.
    state.counters["triangles"] = graphics->ui().lastTriangleCount();
}

} // namespace

// Real time makes the library judge the run by wall clock, the same kind of time report() uses.
BENCHMARK(BM_HudTouchFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HudDrawFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
