/*
 * Feeds a hand-made frame to the back end that draws no pixels and checks its tallies, the view it
 * remembers and its refusal to read back a screen.
 */
#include "platform/render/NullRenderBackend.h"
#include "platform/render/PrimitiveMeshes.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(NullRenderBackend, CountsWhatWouldBeDrawn)
{
    NullRenderBackend backend;
    auto cube = PrimitiveMeshes::cube();
    Material paint("Paint");
    RenderFrame frame;
    frame.view.position = {1, 2, 3};
    frame.meshes.push_back({cube.get(), &paint, nullptr, Matrix4x4::identity(), true, true});
    frame.meshes.push_back({cube.get(), &paint, nullptr, Matrix4x4::identity(), false, true});
    // A draw without a mesh is not counted, even as a shadow caster. The two cubes give 2 * 12 =
    // 24 triangles, and the second is no caster, which leaves one.
    frame.meshes.push_back({nullptr, &paint, nullptr, Matrix4x4::identity(), true, true});
    backend.beginFrame(640, 480);
    backend.draw(frame);
    EXPECT_EQ(backend.stats().cameras, 1);
    EXPECT_EQ(backend.stats().drawCalls, 2);
    EXPECT_EQ(backend.stats().triangles, 24);
    EXPECT_EQ(backend.stats().shadowCasters, 1);
    EXPECT_EQ(backend.lastView().position, Vector3(1, 2, 3));
    Texture2D screen;
    EXPECT_FALSE(backend.readScreen(screen));
    // Tallies belong to one frame, so starting the next clears them.
    backend.beginFrame(640, 480);
    EXPECT_EQ(backend.stats().drawCalls, 0);
}
