#include "content/ViewPanel.h"

#include "content/ViewScene.h"
#include "platform/render/Graphics.h"

#include <imgui.h>

using namespace engine;

void ViewPanel::onEnable()
{
    Graphics* graphics = Graphics::current();
    if (!graphics)
        return;
    UiLayer& ui = graphics->ui();
    drawer_ = ui.addDrawer([this, &ui](ImDrawList& list, float, float) {
        const auto& p = ViewScene::panel;
        const ImVec2 min(p.left, p.top), max(p.left + p.width, p.top + p.height);
        list.AddRectFilled(min, max, IM_COL32(24, 28, 34, 235), 10.0f);
        list.AddRect(min, max, IM_COL32(250, 190, 40, 255), 10.0f, 0, 2.0f);
        list.AddText(ui.boldFont(), 30.0f, ImVec2(min.x + 20.0f, min.y + 16.0f), IM_COL32(245, 245, 245, 255),
                     title.c_str());
        const ImVec2 buttonMin(min.x + 20.0f, min.y + 76.0f), buttonMax(max.x - 20.0f, max.y - 20.0f);
        list.AddRectFilled(buttonMin, buttonMax, IM_COL32(250, 190, 40, 255), 8.0f);
        const float textSize = 26.0f;
        const ImVec2 extent = ui.regularFont()->CalcTextSizeA(textSize, 1e6f, 0.0f, buttonText.c_str());
        list.AddText(
            ui.regularFont(), textSize,
            ImVec2((buttonMin.x + buttonMax.x - extent.x) * 0.5f, (buttonMin.y + buttonMax.y - extent.y) * 0.5f),
            IM_COL32(20, 20, 20, 255), buttonText.c_str());
    });
}

void ViewPanel::onDisable()
{
    if (Graphics* graphics = Graphics::current(); graphics && drawer_)
        graphics->ui().removeDrawer(drawer_);
    drawer_ = 0;
}
