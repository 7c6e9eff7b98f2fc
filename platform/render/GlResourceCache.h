#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace engine {

class Mesh;
class Texture2D;

struct GlMesh
{
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    std::size_t vertexCount = 0;
    std::uint64_t version = 0;
    std::uint64_t lastUsedFrame = 0;
};

struct GlTexture
{
    GLuint texture = 0;
    std::uint64_t version = 0;
    std::uint64_t lastUsedFrame = 0;
    int baseLevel = 0;
};

// GPU copies of meshes and textures, keyed by their ids and refreshed when their version moves on. Copies that no
// frame used for a while are freed, which is how a destroyed mesh's buffers go away without the mesh knowing
// about any back end.
class GlResourceCache
{
public:
    GlResourceCache();
    ~GlResourceCache();
    GlResourceCache(const GlResourceCache&) = delete;
    GlResourceCache& operator=(const GlResourceCache&) = delete;

    const GlMesh& mesh(const Mesh& mesh);
    // A 1x1 white texture for null.
    GLuint texture(const Texture2D* texture, int mipLimit);

    void endFrame();

private:
    std::unordered_map<std::uint64_t, GlMesh> meshes_;
    std::unordered_map<std::uint64_t, GlTexture> textures_;
    GLuint white_ = 0;
    std::uint64_t frame_ = 1;
};

} // namespace engine
