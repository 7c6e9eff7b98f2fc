#pragma once

#include "platform/render/GlResourceCache.h"
#include "platform/render/GlShaderProgram.h"
#include "platform/render/RenderBackend.h"

#include <memory>
#include <unordered_map>

namespace engine {

// Draws frames with OpenGL 3.3 core in the current context: the sky, one directional shadow map when the quality
// level allows it, opaque meshes by render queue, projectors, then transparent ones far to near, and last the
// camera's blur and colour grading when it has them.
class GlRenderBackend : public RenderBackend
{
public:
    // Needs a current GL 3.3 context (the window's).
    GlRenderBackend();
    ~GlRenderBackend() override;

    bool isValid() const;
    void beginFrame(int width, int height) override;
    void draw(const RenderFrame& frame) override;
    bool readScreen(Texture2D& out) override;
    bool drawsPixels() const override { return true; }
    void endFrame() override;
    void* uiTexture(const Texture2D& texture) override;

private:
    struct TargetBuffers
    {
        GLuint framebuffer = 0;
        GLuint color = 0;
        GLuint depth = 0;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsedFrame = 0;
    };
    struct ShadowPass
    {
        bool active = false;
        Matrix4x4 lightMatrix;
        float strength = 1.0f;
        int size = 0;
    };

    void ensureBuffers(TargetBuffers& buffers, int width, int height, int depthBits);
    void deleteBuffers(TargetBuffers& buffers);
    void drawPost(const PostEffects& post, GLuint destination);
    ShadowPass drawShadows(const RenderFrame& frame, const std::vector<const MeshDraw*>& casters);
    void drawSky(const RenderFrame& frame, const Matrix4x4& viewProjection);
    void setFrameUniforms(const RenderFrame& frame, const Matrix4x4& viewProjection, const ShadowPass& shadow);
    void drawProjectors(const RenderFrame& frame, const std::vector<const MeshDraw*>& receivers,
                        const Matrix4x4& viewProjection);
    void drawMesh(const MeshDraw& draw, const QualitySettings& quality, bool shadowsOn, int fogMode);

    std::unique_ptr<GlShaderProgram> surface_;
    std::unique_ptr<GlShaderProgram> sky_;
    std::unique_ptr<GlShaderProgram> depth_;
    std::unique_ptr<GlShaderProgram> projector_;
    std::unique_ptr<GlShaderProgram> post_;
    std::unique_ptr<GlResourceCache> cache_;
    std::unordered_map<std::uint64_t, TargetBuffers> targets_;
    TargetBuffers postBuffers_;
    TargetBuffers scaledBuffers_;
    GLuint skyVao_ = 0;
    GLuint shadowFramebuffer_ = 0;
    GLuint shadowTexture_ = 0;
    int shadowSize_ = 0;
    int width_ = 1;
    int height_ = 1;
    std::uint64_t frame_ = 1;
};

} // namespace engine
