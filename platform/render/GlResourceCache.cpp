/*
 * Keeps GPU copies of meshes and textures in step with their CPU originals. A lookup finds the
 * copy by id, uploads it again when its recorded version differs from the current one, and stamps
 * it with the current frame number. endFrame checks those stamps against the same counter, frees
 * copies left unused too long and then advances the counter, so it belongs once after a frame's
 * lookups. Construction, lookups, endFrame and destruction all need the GL context that owns the
 * objects to be current.
 */
#include "platform/render/GlResourceCache.h"

#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

#include <vector>

namespace engine {

namespace {

// Frames a copy may go unused before it is freed.
constexpr std::uint64_t keepUnusedFrames = 300;

constexpr int floatsPerVertex = 12; // position 3, normal 3, uv 2, colour 4

// Interleaved vertices first .. end - 1 of the mesh.
std::vector<float> interleave(const Mesh& mesh, std::size_t first, std::size_t end)
{
    // An attribute array is used only when it has exactly one entry per vertex. Four vertices with
    // three normals all get the up vector, so no read runs past a short array.
    const std::size_t n = mesh.vertices.size();
    std::vector<float> data((end - first) * floatsPerVertex);
    const bool hasNormals = mesh.normals.size() == n;
    const bool hasUv = mesh.uv.size() == n;
    const bool hasColors = mesh.colors.size() == n;
    for (std::size_t i = first; i < end; ++i) {
        float* v = &data[(i - first) * floatsPerVertex];
        const Vector3 p = mesh.vertices[i];
        const Vector3 nm = hasNormals ? mesh.normals[i] : Vector3::up();
        const Vector2 t = hasUv ? mesh.uv[i] : Vector2::zero();
        const Color c = hasColors ? mesh.colors[i] : Color::white();
        v[0] = p.x, v[1] = p.y, v[2] = p.z;
        v[3] = nm.x, v[4] = nm.y, v[5] = nm.z;
        v[6] = t.x, v[7] = t.y;
        v[8] = c.r, v[9] = c.g, v[10] = c.b, v[11] = c.a;
    }
    return data;
}

void upload(GlMesh& gpu, const Mesh& mesh)
{
    const std::size_t n = mesh.vertices.size();
    const std::vector<float> data = interleave(mesh, 0, n);
    // Indices past the end would read outside the buffer on some drivers: drop those triangles.
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.triangles.size());
    // Requiring i + 2 to be inside the list ignores one or two leftover indices: with 7 indices
    // the loop handles 0 to 5 and stops at i = 6.
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
        if (mesh.triangles[i] < n && mesh.triangles[i + 1] < n && mesh.triangles[i + 2] < n)
            indices.insert(indices.end(), mesh.triangles.begin() + i, mesh.triangles.begin() + i + 3);

    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
        const GLsizei stride = floatsPerVertex * sizeof(float);
        const int sizes[4] = {3, 3, 2, 4};
        // Counted in floats: 0, 3, 6 and 8 for the four attributes, which is 0, 12, 24 and 32
        // bytes into a 48-byte vertex. The order must match interleave.
        std::size_t offset = 0;
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offset * sizeof(float)));
            offset += static_cast<std::size_t>(sizes[a]);
        }
    }
    // The index buffer binding belongs to the vertex array. Without this bind, a later upload
    // would write its indices into the buffer of whichever vertex array was bound last.
    glBindVertexArray(gpu.vao);
    const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), usage);
    gpu.indexCount = static_cast<GLsizei>(indices.size());
    gpu.vertexCount = n;
    gpu.version = mesh.version();
}

// Overwrites vertices first .. end - 1 in place; with first = 10 the write starts at byte 10 * 12
// * 4 = 480. Buffer size and indices stay as they are, so the vertex count must match the last
// full upload. An empty range only records the version.
void uploadVertices(GlMesh& gpu, const Mesh& mesh, std::size_t first, std::size_t end)
{
    if (end > first) {
        const std::vector<float> data = interleave(mesh, first, end);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * floatsPerVertex * sizeof(float)),
                        static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data());
    }
    gpu.version = mesh.version();
}

void upload(GlTexture& gpu, const Texture2D& texture, int mipLimit)
{
    if (!gpu.texture)
        glGenTextures(1, &gpu.texture);
    glBindTexture(GL_TEXTURE_2D, gpu.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Our rows run bottom first, which is also GL's order.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.bytes().data());
    const bool smooth = texture.filter == TextureFilter::Bilinear;
    if (smooth)
        glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = texture.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // With mipLimit 1, a smooth 256x256 texture is sampled from its 128x128 level down. Other
    // textures get no generated mipmaps, so their base has to stay at level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, smooth ? mipLimit : 0);
    gpu.version = texture.version();
    // Recorded even when the filter made the limit irrelevant; otherwise texture() would see a
    // mismatch and upload again on each call.
    gpu.baseLevel = mipLimit;
}

} // namespace

GlResourceCache::GlResourceCache()
{
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlResourceCache::~GlResourceCache()
{
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    for (auto& [id, t] : textures_)
        glDeleteTextures(1, &t.texture);
    glDeleteTextures(1, &white_);
}

// A partial update needs existing buffers, an unchanged vertex count and a mesh that can report
// its changed range; anything else takes the full upload. The returned reference survives later
// insertions into the map, but not the copy's removal in endFrame.
const GlMesh& GlResourceCache::mesh(const Mesh& mesh)
{
    GlMesh& gpu = meshes_[mesh.id()];
    if (gpu.version != mesh.version()) {
        std::size_t first = 0, end = 0;
        if (gpu.vao && gpu.vertexCount == mesh.vertices.size() && mesh.changedVerticesSince(gpu.version, first, end))
            uploadVertices(gpu, mesh, first, end);
        else
            upload(gpu, mesh);
    }
    gpu.lastUsedFrame = frame_;
    return gpu;
}

GLuint GlResourceCache::texture(const Texture2D* texture, int mipLimit)
{
    if (!texture || texture->width() == 0 || texture->height() == 0)
        return white_;
    GlTexture& gpu = textures_[texture->id()];
    if (gpu.version != texture->version() || gpu.baseLevel != mipLimit)
        upload(gpu, *texture, mipLimit);
    gpu.lastUsedFrame = frame_;
    return gpu.texture;
}

void GlResourceCache::endFrame()
{
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // A copy last used in frame 10 is kept at the end of frame 310, where the difference is
        // 300, and freed at the end of frame 311.
        if (frame_ - it->second.lastUsedFrame > keepUnusedFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertexBuffer);
            glDeleteBuffers(1, &it->second.indexBuffer);
            it = meshes_.erase(it);
        } else
            ++it;
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsedFrame > keepUnusedFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else
            ++it;
    }
    ++frame_;
}

} // namespace engine
