/*
 * Runs a private ImGui context through its life and its frames. The constructor loads fonts and
 * connects the SDL and OpenGL back ends if there is a window; drawFrame then runs the sorted
 * drawers between NewFrame and Render and counts the triangles they made. ImGui works on one
 * global current context, so each entry point that calls it selects this layer's own first.
 */
#include "platform/render/UiLayer.h"

#include "platform/core/Log.h"
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>

namespace engine {

namespace {

constexpr const char* fontFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr float fontPixels = 32.0f;

ImFont* loadFont(ImGuiIO& io, const char* file)
{
    const std::string path = std::string(fontFolder) + file;
    if (!std::filesystem::exists(path)) {
        Log::warning("Font " + path + " is missing: UI text uses the built-in font");
        return io.Fonts->AddFontDefault();
    }
    return io.Fonts->AddFontFromFileTTF(path.c_str(), fontPixels);
}

} // namespace

UiLayer::UiLayer(Window* window) : window_(window)
{
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // The game keeps no ImGui files next to itself.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Fonts must be added before the first frame, because the atlas is built from them.
    regular_ = loadFont(io, "DejaVuSans.ttf");
    bold_ = loadFont(io, "DejaVuSans-Bold.ttf");
    if (window_) {
        ImGui_ImplSDL2_InitForOpenGL(window_->handle(), window_->glContext());
        ImGui_ImplOpenGL3_Init("#version 330 core");
        window_->addEventListener([this](const SDL_Event& e) {
            ImGui::SetCurrentContext(context_);
            ImGui_ImplSDL2_ProcessEvent(&e);
        });
    } else {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Without a GL back end nobody else builds the font atlas, and NewFrame needs it built.
        // The pixels themselves are not used.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
}

UiLayer::~UiLayer()
{
    // The back ends shut down while their context is still current and alive; destroying it comes
    // last.
    ImGui::SetCurrentContext(context_);
    if (window_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(context_);
}

int UiLayer::addDrawer(Drawer drawer, int order)
{
    const int id = nextId_++;
    const auto at =
        std::upper_bound(drawers_.begin(), drawers_.end(), order, [](int o, const Entry& e) { return o < e.order; });
    drawers_.insert(at, Entry{id, order, std::move(drawer)});
    return id;
}

// An unknown id changes nothing. A drawer removed during a frame may still be called in that
// frame, as drawFrame walks a copy.
void UiLayer::removeDrawer(int id)
{
    std::erase_if(drawers_, [id](const Entry& e) { return e.id == id; });
}

void UiLayer::drawFrame(int screenWidth, int screenHeight, float deltaTime)
{
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    if (window_) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    }
    // Set after the SDL back end's NewFrame, which writes its own size and time step; the caller's
    // values have to come last.
    io.DisplaySize = ImVec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    // ImGui needs a positive time step, so a zero or negative one is replaced by a sixtieth of a
    // second.
    io.DeltaTime = deltaTime > 0.0f ? deltaTime : 1.0f / 60.0f;
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    // A drawer may remove itself or add others while drawing: walk a copy.
    const std::vector<Entry> drawers = drawers_;
    for (const Entry& e : drawers)
        e.drawer(list, io.DisplaySize.x, io.DisplaySize.y);
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    lastTriangles_ = 0;
    // Three indices make one triangle, so a quad with 6 indices counts as 2.
    for (int i = 0; i < data->CmdListsCount; ++i)
        lastTriangles_ += data->CmdLists[i]->IdxBuffer.Size / 3;
    if (window_)
        ImGui_ImplOpenGL3_RenderDrawData(data);
}

} // namespace engine
