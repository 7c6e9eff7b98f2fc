#pragma once

#include <functional>
#include <vector>

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace engine {

class Window;

// The Dear ImGui context the UI draws with. Each frame it starts an ImGui frame the size of the screen, lets every
// drawer add to the background draw list (lowest order first), and then draws the lists with the GL back end; a
// headless layer (no window) builds the same lists and draws nothing, so UI tests see the exact geometry.
class UiLayer
{
public:
    explicit UiLayer(Window* window);
    ~UiLayer();
    UiLayer(const UiLayer&) = delete;
    UiLayer& operator=(const UiLayer&) = delete;

    using Drawer = std::function<void(ImDrawList& list, float screenWidth, float screenHeight)>;
    // Returns an id for removeDrawer.
    int addDrawer(Drawer drawer, int order = 0);
    void removeDrawer(int id);

    // Builds (and with a window, draws) this frame's UI over what the cameras drew.
    void drawFrame(int screenWidth, int screenHeight, float deltaTime);

    ImGuiContext* context() const { return context_; }
    // DejaVu Sans regular and bold, rasterised large so any size draws sharp.
    ImFont* regularFont() const { return regular_; }
    ImFont* boldFont() const { return bold_; }
    // Triangles in the last frame's lists.
    int lastTriangleCount() const { return lastTriangles_; }

private:
    struct Entry
    {
        int id;
        int order;
        Drawer drawer;
    };

    Window* window_;
    ImGuiContext* context_ = nullptr;
    ImFont* regular_ = nullptr;
    ImFont* bold_ = nullptr;
    std::vector<Entry> drawers_;
    int nextId_ = 1;
    int lastTriangles_ = 0;
};

} // namespace engine
