/*
 * Runs the interface layer without a graphics layer and checks which drawers a frame calls, in
 * what order, and how many triangles they leave behind.
 */
#include "platform/render/UiLayer.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

TEST(UiLayer, HeadlessRunsDrawersInOrderAndKeepsTheirGeometry)
{
    UiLayer ui(nullptr);
    ASSERT_NE(ui.regularFont(), nullptr);
    std::vector<int> calls;
    // Added first but run second: the lower order number, -5, goes ahead of 10.
    ui.addDrawer([&](ImDrawList&, float, float) { calls.push_back(2); }, 10);
    const int first = ui.addDrawer(
        [&](ImDrawList& list, float w, float h) {
            calls.push_back(1);
            EXPECT_EQ(w, 320.0f);
            EXPECT_EQ(h, 200.0f);
            list.AddRectFilled({0, 0}, {w, h}, IM_COL32(255, 0, 0, 255));
        },
        -5);
    ui.drawFrame(320, 200, 0.016f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(ui.lastTriangleCount(), 2);

    ui.removeDrawer(first);
    calls.clear();
    ui.drawFrame(320, 200, 0.016f);
    EXPECT_EQ(calls, (std::vector<int>{2}));
    EXPECT_EQ(ui.lastTriangleCount(), 0);
}

TEST(UiLayer, ADrawerMayRemoveItselfWhileDrawing)
{
    UiLayer ui(nullptr);
    int runs = 0;
    int id = 0;
    // The drawer captures id by reference because its value is known only once addDrawer() has
    // returned.
    id = ui.addDrawer([&](ImDrawList&, float, float) {
        ++runs;
        ui.removeDrawer(id);
    });
    ui.drawFrame(100, 100, 0.0f);
    ui.drawFrame(100, 100, 0.0f);
    EXPECT_EQ(runs, 1);
}
