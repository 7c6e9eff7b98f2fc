/*
 * Draws cameras' frames with OpenGL. beginFrame sets the window size and clears it, then draw runs
 * once per camera: it sorts the meshes, fills the shadow map, chooses a destination buffer and
 * draws sky, opaque meshes, projectors and transparent meshes in that order, followed by the
 * effect pass and any stretching or reading back. Buffers of render targets are kept between
 * frames by target id and stamped with the frame counter, which endFrame advances and uses to drop
 * idle ones. GL state carries over from pass to pass, so each pass sets what it needs and puts
 * back what the next one counts on.
 */
#include "platform/render/GlRenderBackend.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/render/GlShaderSources.h"
#include "platform/render/RenderTarget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Length of the light arrays handed to the surface shader. Lights past the eighth in a frame's
// list are left out, so the order of that list decides which ones count.
constexpr int maxLights = 8;
// Texture units of the surface program, next to unit 0 for the main texture. Each sampler needs a
// unit of its own within one draw. Terrain layers 0 to 3 take units 2 to 5, and layers 4 to 7
// continue at 11 because 7 to 10 are taken.
constexpr GLint shadowUnit = 7;
constexpr GLint weightsUnit = 1;
constexpr GLint firstLayerUnit = 2;
constexpr GLint bakedWrapUnit = 8;
constexpr GLint wrapUnit = 9;
constexpr GLint weights2Unit = 10;
// Layers 4 to 7 of a terrain.
constexpr GLint secondLayerUnit = 11;
constexpr int terrainLayers = 8;

// What drawMesh switches for a kind of material. A single program draws all surfaces, so some of
// these become uniforms, while blend and cull become GL state. The defaults describe a plain lit,
// opaque, one-sided surface.
struct ShaderSwitches
{
    bool lit = true;
    bool vertexColor = false;
    bool terrain = false;
    bool waves = false;
    bool blend = false;
    bool cull = true;
    bool fog = true;
};

// Starts from the defaults and changes just what a kind does differently, so a kind without a case
// here would draw as Lit.
ShaderSwitches switchesFor(const Material& m)
{
    ShaderSwitches s;
    switch (m.shader) {
    case ShaderKind::Lit:
        break;
    case ShaderKind::Unlit:
        s.lit = false;
        break;
    case ShaderKind::VertexColor:
        s.vertexColor = true;
        break;
    case ShaderKind::Terrain:
        s.terrain = true;
        break;
    case ShaderKind::Transparent:
        s.blend = true;
        break;
    case ShaderKind::Particles:
    case ShaderKind::Lines:
        // Drawn from both sides in their vertex colours. Blending also means drawMesh writes no
        // depth for them.
        s.lit = false;
        s.vertexColor = true;
        s.blend = true;
        s.cull = false;
        break;
    case ShaderKind::Water:
        s.waves = true;
        s.blend = true;
        s.cull = false;
        break;
    case ShaderKind::Sky:
    case ShaderKind::SkyboxBlended:
        s.lit = false;
        s.fog = false;
        s.cull = false;
        break;
    }
    return s;
}

// Culling planes of a view-projection matrix (a, b, c, d with the inside positive).
std::array<std::array<float, 4>, 6> frustumPlanes(const Matrix4x4& m)
{
    // In clip space a point is inside when -w <= x <= w, and likewise for y and z. So w + x and w
    // - x must both be positive, which makes row 3 plus or minus row i the two planes of axis i.
    // This holds for perspective and orthographic matrices alike, so the camera, the shadow box
    // and the projectors share it.
    std::array<std::array<float, 4>, 6> planes{};
    for (int i = 0; i < 3; ++i)
        for (int side = 0; side < 2; ++side) {
            auto& p = planes[i * 2 + side];
            const float sign = side == 0 ? 1.0f : -1.0f;
            for (int c = 0; c < 4; ++c)
                p[c] = m.at(3, c) + sign * m.at(i, c);
            // With a normal of length 1, putting a point into the plane gives its distance in
            // world units, which isVisible compares with a radius.
            const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (length > 0.0f)
                for (float& v : p)
                    v /= length;
        }
    return planes;
}

void setNormalMatrix(GLint location, const Matrix4x4& model)
{
    // The inverse transpose keeps normals perpendicular to their surface when the model is scaled
    // unevenly. The nine values are the upper left 3 x 3 part, taken column by column as GL
    // expects, which is why indices 3 and 7 are passed over.
    const Matrix4x4 n = model.inverse().transpose();
    const float n3[9] = {n.m[0], n.m[1], n.m[2], n.m[4], n.m[5], n.m[6], n.m[8], n.m[9], n.m[10]};
    glUniformMatrix3fv(location, 1, GL_FALSE, n3);
}

// Tests a sphere around the mesh's box, grown by the model's largest axis scale, so a mesh may be
// kept needlessly but not dropped while its box reaches inside. Extents of (1, 2, 2) have length
// 3; at scale 2 the radius is 6, and the mesh goes when its centre is more than 6 behind one of
// the planes.
bool isVisible(const MeshDraw& d, const std::array<std::array<float, 4>, 6>& planes)
{
    const Bounds& b = d.mesh->bounds();
    // Meshes whose bounds were never computed are always drawn rather than wrongly culled.
    if (b.extents == Vector3::zero())
        return true;
    const Vector3 centre = d.model.multiplyPoint3x4(b.center);
    const float scale = std::max({d.model.multiplyVector(Vector3::right()).magnitude(),
                                  d.model.multiplyVector(Vector3::up()).magnitude(),
                                  d.model.multiplyVector(Vector3::forward()).magnitude()});
    const float radius = b.extents.magnitude() * scale;
    for (const auto& p : planes)
        if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius)
            return false;
    return true;
}

// The number sent as u_fogMode: 0 for none, 1 linear, 2 exponential, 3 for the remaining mode.
// drawMesh sends 0 itself for materials that take no fog.
int fogModeOf(const FogSettings& fog)
{
    if (!fog.enabled)
        return 0;
    return fog.mode == FogMode::Linear ? 1 : (fog.mode == FogMode::Exponential ? 2 : 3);
}

void setColor(GLint location, const Color& c)
{
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

// The renderer's own block wins over the material, so renderers can share one material and still
// differ. The float and texture versions below follow the same order.
Color propertyColor(const MeshDraw& d, const std::string& name)
{
    if (d.block)
        if (const auto c = d.block->color(name))
            return *c;
    return d.material->getColor(name);
}

float propertyFloat(const MeshDraw& d, const std::string& name, float fallback)
{
    if (d.block)
        if (const auto f = d.block->floatValue(name))
            return *f;
    return d.material->getFloat(name, fallback);
}

// An entry found in the block ends the search even if the pointer it holds is empty. The result is
// a borrowed pointer, so the block or material has to keep the texture alive during the draw.
const Texture2D* propertyTexture(const MeshDraw& d, const std::string& name)
{
    if (d.block)
        if (const auto t = d.block->texture(name))
            return t->get();
    return d.material->getTexture(name).get();
}

// Looks for colours only. drawVehicleBody asks it first so that it can choose its own default,
// clear or white, when neither the block nor the material sets the colour.
bool hasProperty(const MeshDraw& d, const std::string& name)
{
    return (d.block && d.block->color(name)) || d.material->hasColor(name);
}

// The paint, wraps and mud a vehicle's renderer carries; zero for everything else, which leaves it unchanged.
// Paint, gloss and wraps go only on a material marked "_BodyPaint" (the body's paint): a vehicle hands them to all
// its renderers, and its tyres and lamps keep their own look. Mud goes on every part.
void drawVehicleBody(GlShaderProgram& s, const MeshDraw& d, GlResourceCache& cache, int mipLimit)
{
    // Read from the material alone, so a renderer's block cannot turn a tyre into body paint.
    // Everything below is set for every mesh, because a program keeps its uniform values and the
    // last vehicle's paint would otherwise show on the next mesh.
    const bool body = d.material->getFloat("_BodyPaint", 0.0f) > 0.0f;
    setColor(s.uniform("u_paintColor"),
             body && hasProperty(d, "_PaintColor") ? propertyColor(d, "_PaintColor") : Color::clear());
    glUniform1f(s.uniform("u_reflection"), body ? propertyFloat(d, "_ReflectionStrength", 0.0f) : 0.0f);
    setColor(s.uniform("u_dirtColor"), hasProperty(d, "_DirtColor") ? propertyColor(d, "_DirtColor") : Color::white());
    glUniform1f(s.uniform("u_wetness"), std::clamp(propertyFloat(d, "_Wetness", 0.0f), 0.0f, 1.0f));
    glUniform1i(s.uniform("u_bodyPaint"), body ? 1 : 0);
    // Parts that are not body paint get no texture here, and the flag tells the shader so.
    const Texture2D* baked = body ? propertyTexture(d, "_BakedWrap") : nullptr;
    glUniform1i(s.uniform("u_hasBakedWrap"), baked ? 1 : 0);
    glActiveTexture(GL_TEXTURE0 + bakedWrapUnit);
    glBindTexture(GL_TEXTURE_2D, cache.texture(baked, mipLimit));
    const Texture2D* wrap = body ? propertyTexture(d, "_Wrap") : nullptr;
    setColor(s.uniform("u_wrapColor"),
             wrap && hasProperty(d, "_WrapColor") ? propertyColor(d, "_WrapColor") : Color::clear());
    // Scale 1 and offset 0 leave the wrap where it is; only a renderer's block can move it.
    Vector4 st(1.0f, 1.0f, 0.0f, 0.0f);
    if (d.block)
        if (const auto v = d.block->vector("_Wrap_ST"))
            st = *v;
    glUniform4f(s.uniform("u_wrapTransform"), st.x, st.y, st.z, st.w);
    glActiveTexture(GL_TEXTURE0 + wrapUnit);
    glBindTexture(GL_TEXTURE_2D, cache.texture(wrap, mipLimit));
    // Unit 0 stays active, because drawShadows and ensureBuffers bind textures without choosing a
    // unit and would otherwise replace the wrap's binding.
    glActiveTexture(GL_TEXTURE0);
}

} // namespace

// Compiles the programs and sets the state that stays the same for the backend's life, so a GL
// context must be current before this runs. The sky and effect programs share one vertex shader.
GlRenderBackend::GlRenderBackend()
    : surface_(std::make_unique<GlShaderProgram>(GlShaderSources::surfaceVertex, GlShaderSources::surfaceFragment,
                                                 "surface")),
      sky_(std::make_unique<GlShaderProgram>(GlShaderSources::skyVertex, GlShaderSources::skyFragment, "sky")),
      depth_(std::make_unique<GlShaderProgram>(GlShaderSources::depthVertex, GlShaderSources::depthFragment, "depth")),
      projector_(std::make_unique<GlShaderProgram>(GlShaderSources::projectorVertex, GlShaderSources::projectorFragment,
                                                   "projector")),
      post_(std::make_unique<GlShaderProgram>(GlShaderSources::skyVertex, GlShaderSources::postFragment, "post")),
      cache_(std::make_unique<GlResourceCache>())
{
    // The sky and effect passes draw three vertices without any vertex buffer, but a core profile
    // still wants a vertex array bound for that.
    glGenVertexArrays(1, &skyVao_);
    // Sampler units are stored in the program, so setting them once is enough. glUniform calls act
    // on the program in use, hence the use() before each group.
    surface_->use();
    glUniform1i(surface_->uniform("u_texture"), 0);
    glUniform1i(surface_->uniform("u_weights"), weightsUnit);
    glUniform1i(surface_->uniform("u_weights2"), weights2Unit);
    const GLint layers[terrainLayers] = {firstLayerUnit,      firstLayerUnit + 1, firstLayerUnit + 2,
                                         firstLayerUnit + 3,  secondLayerUnit,    secondLayerUnit + 1,
                                         secondLayerUnit + 2, secondLayerUnit + 3};
    glUniform1iv(surface_->uniform("u_layerTexture"), terrainLayers, layers);
    glUniform1i(surface_->uniform("u_shadowMap"), shadowUnit);
    glUniform1i(surface_->uniform("u_bakedWrap"), bakedWrapUnit);
    glUniform1i(surface_->uniform("u_wrap"), wrapUnit);
    projector_->use();
    glUniform1i(projector_->uniform("u_texture"), 0);
    post_->use();
    glUniform1i(post_->uniform("u_scene"), 0);
    // Unit 1 also carries the terrain weights, in another program. drawMesh binds those again for
    // each terrain, so the two uses do not disturb each other.
    glUniform1i(post_->uniform("u_lookupTable"), 1);
    // Front faces wind clockwise in our left-handed world; flipping z into GL's view keeps them clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
}

// Must run while the context that made these objects is still current. A framebuffer name of 0
// means the buffers were not made; the shadow framebuffer and its texture are made together, so
// one test covers both.
GlRenderBackend::~GlRenderBackend()
{
    for (auto& [id, t] : targets_)
        deleteBuffers(t);
    if (postBuffers_.framebuffer)
        deleteBuffers(postBuffers_);
    if (scaledBuffers_.framebuffer)
        deleteBuffers(scaledBuffers_);
    if (shadowFramebuffer_) {
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        glDeleteTextures(1, &shadowTexture_);
    }
    glDeleteVertexArrays(1, &skyVao_);
}

// One program that failed makes the whole backend invalid, since the drawing code uses them
// without checking again.
bool GlRenderBackend::isValid() const
{
    return surface_->isValid() && sky_->isValid() && depth_->isValid() && projector_->isValid() && post_->isValid();
}

void GlRenderBackend::beginFrame(int width, int height)
{
    stats_ = {};
    // At least one pixel each way, so sizes worked out from a window without area stay usable.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    // glClear obeys the scissor box and the depth mask, so both are reset first; otherwise a
    // leftover from an earlier pass could keep part of the window from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Makes the buffers on first use and again when the size changes, which loses the old picture. The
// framebuffer ends up bound only when it was just made, so callers bind it themselves.
void GlRenderBackend::ensureBuffers(TargetBuffers& t, int width, int height, int depthBits)
{
    if (t.framebuffer && (t.width != width || t.height != height))
        deleteBuffers(t);
    if (!t.framebuffer) {
        t.width = width;
        t.height = height;
        glGenFramebuffers(1, &t.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has a single level. GL's default minifying filter expects mipmaps and would
        // leave it incomplete, so a plain linear filter has to be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glGenRenderbuffers(1, &t.depth);
        // Depth is used for testing while drawing and is not sampled later, so a renderbuffer does
        // instead of a texture.
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, depthBits >= 32 ? GL_DEPTH_COMPONENT32 : GL_DEPTH_COMPONENT24, t.width,
                              t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        // A new target starts transparent, so a camera that clears only depth (a picture with alpha) draws onto
        // nothing rather than onto whatever the memory held.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A failure is logged and the buffers are kept, so the message comes once per creation and
        // not on every frame.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::error("Render target " + std::to_string(t.width) + "x" + std::to_string(t.height) +
                       " is not usable on this device");
    }
    // Marks the buffers as used in this frame, which keeps a target's entry from being dropped by
    // endFrame.
    t.lastUsedFrame = frame_;
}

void GlRenderBackend::deleteBuffers(TargetBuffers& t)
{
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    // Back to names of 0, which is how ensureBuffers and the destructor recognise buffers that do
    // not exist.
    t = {};
}

// Draws the picture in postBuffers_ into the destination through the effect program. The viewport
// and scissor box are still those draw set for the camera, and both buffers have the same size, so
// exactly the camera's part is written.
void GlRenderBackend::drawPost(const PostEffects& post, GLuint destination)
{
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    GlShaderProgram& p = *post_;
    p.use();
    glActiveTexture(GL_TEXTURE1);
    // The texture limit is 0 here instead of the quality level's, because the texels are table
    // entries and not picture detail. Without a table u_grade is 0.
    glBindTexture(GL_TEXTURE_2D, cache_->texture(post.lookupTable, 0));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, postBuffers_.color);
    glUniform1f(p.uniform("u_blurSize"), post.blurSize);
    glUniform1i(p.uniform("u_grade"), post.lookupTable ? 1 : 0);
    glUniform1f(p.uniform("u_amount"), post.gradingAmount);
    glUniform1f(p.uniform("u_brightness"), post.brightness);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
}

// Draws the casters' depth as the first light sees them and returns what the surface shader needs
// to look it up. Only a directional light at index 0 that has shadows on counts; otherwise the
// pass comes back inactive and nothing is drawn.
GlRenderBackend::ShadowPass GlRenderBackend::drawShadows(const RenderFrame& frame,
                                                         const std::vector<const MeshDraw*>& casters)
{
    ShadowPass pass;
    if (!frame.quality.shadowsEnabled() || frame.lights.empty() || frame.lights[0].type != LightType::Directional ||
        !frame.lights[0].shadows)
        return pass;
    const int size = frame.quality.shadowMapSize();
    // Storage is made again only when the quality level's map size changes; the framebuffer and
    // texture names are kept.
    if (shadowSize_ != size) {
        if (!shadowFramebuffer_) {
            glGenFramebuffers(1, &shadowFramebuffer_);
            glGenTextures(1, &shadowTexture_);
        }
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Reading the map then compares a depth with the stored one and yields how far it passes.
        // With linear filtering GL may blend the results of neighbouring texels, which softens
        // shadow edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
        // There is no colour attachment, so drawing and reading colour are turned off. Both
        // settings belong to this framebuffer and need no repeating.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        shadowSize_ = size;
    }
    // The shadowed area is a box around what the camera looks at, as far as the quality level's shadow distance.
    const float reach = frame.quality.shadowDistance() * 0.5f;
    const Vector3 centre = frame.view.position + frame.view.rotation * Vector3::forward() * reach;
    const Vector3 sunDirection = frame.lights[0].direction.normalized();
    // Any up works for the light's square view except one along the light itself.
    const Vector3 sunUp = std::fabs(sunDirection.y) > 0.99f ? Vector3::forward() : Vector3::up();
    // A shadow distance of 100 gives a reach of 50: a square 100 wide, centred 50 ahead of the
    // camera. Along the light the box runs from -200 to 200, so tall or distant casters between
    // the sun and that area are still caught.
    pass.lightMatrix = Matrix4x4::ortho(-reach, reach, -reach, reach, -reach * 4.0f, reach * 4.0f) *
                       Matrix4x4::lookAt(centre, centre + sunDirection, sunUp);
    pass.strength = frame.lights[0].shadowStrength;
    pass.size = size;
    pass.active = true;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, size, size);
    // As in beginFrame, the clear depends on the scissor test being off and depth writes being on.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Both sides of a triangle are drawn, so open or one-sided meshes throw shadows whichever way
    // they face the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light. Without it rounding would make lit
    // surfaces shadow themselves in stripes.
    glPolygonOffset(1.5f, 2.0f);
    depth_->use();
    glUniformMatrix4fv(depth_->uniform("u_lightMatrix"), 1, GL_FALSE, pass.lightMatrix.m.data());
    const GLint model = depth_->uniform("u_model");
    // Only what lies inside the shadow box can throw a shadow into it.
    const auto shadowPlanes = frustumPlanes(pass.lightMatrix);
    for (const MeshDraw* d : casters) {
        if (!isVisible(*d, shadowPlanes))
            continue;
        const GlMesh& gpu = cache_->mesh(*d->mesh);
        glUniformMatrix4fv(model, 1, GL_FALSE, d->model.m.data());
        glBindVertexArray(gpu.vao);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        ++stats_.shadowCasters;
    }
    // The offset must not leak into the surface pass. The framebuffer and viewport stay on the
    // shadow map, and draw sets its own right after.
    glDisable(GL_POLYGON_OFFSET_FILL);
    return pass;
}

// Fills the camera's part of the buffer with one large triangle. It has no world positions of its
// own, so the shader is given the inverse matrix to get from the screen back to the world.
void GlRenderBackend::drawSky(const RenderFrame& frame, const Matrix4x4& viewProjection)
{
    const SkyLook look = frame.settings.currentSky();
    sky_->use();
    glUniformMatrix4fv(sky_->uniform("u_inverseViewProjection"), 1, GL_FALSE, viewProjection.inverse().m.data());
    setColor(sky_->uniform("u_top"), look.top);
    setColor(sky_->uniform("u_horizon"), look.horizon);
    setColor(sky_->uniform("u_ground"), look.ground);
    // Without a directional light the sun's colour stays black, and the upward direction is merely
    // a valid value to send.
    Vector3 sun = Vector3::up();
    Color sunColor = Color::black();
    for (const LightData& l : frame.lights)
        if (l.type == LightType::Directional) {
            // A light's direction is the way its rays travel, so the sun stands the opposite way.
            // Here the first directional light counts wherever it is in the list, while
            // drawShadows looks at index 0 alone.
            sun = (-l.direction).normalized();
            sunColor = look.sun * l.intensity;
            break;
        }
    setColor(sky_->uniform("u_sun"), sunColor);
    glUniform3f(sky_->uniform("u_sunDirection"), sun.x, sun.y, sun.z);
    // The sky neither tests nor writes depth, so whatever is drawn after it covers it at any
    // distance.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

// Sends what stays the same for one camera. It must run before that camera's meshes, and it leaves
// the surface program in use, which drawMesh relies on.
void GlRenderBackend::setFrameUniforms(const RenderFrame& frame, const Matrix4x4& viewProjection,
                                       const ShadowPass& shadow)
{
    GlShaderProgram& s = *surface_;
    s.use();
    glUniformMatrix4fv(s.uniform("u_viewProjection"), 1, GL_FALSE, viewProjection.m.data());
    const Vector3 eye = frame.view.position;
    glUniform3f(s.uniform("u_cameraPosition"), eye.x, eye.y, eye.z);
    const Color ambient = frame.settings.ambientLight;
    glUniform3f(s.uniform("u_ambient"), ambient.r, ambient.g, ambient.b);
    glUniform1f(s.uniform("u_time"), frame.time);

    // Each light is packed into three groups of four: position and type, direction and cosine of
    // half the cone, colour times intensity and range. Slots past the count stay zero.
    std::array<float, maxLights * 4> position{}, direction{}, color{};
    const int count = std::min<int>(maxLights, static_cast<int>(frame.lights.size()));
    for (int i = 0; i < count; ++i) {
        const LightData& l = frame.lights[i];
        const Vector3 dir = l.direction.normalized();
        // The cone is held within 1 to 179 degrees. A spot of 60 degrees has a half angle of 30,
        // so about 0.866 is sent as its cosine.
        const float halfCone = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * math::deg2Rad;
        const float type = l.type == LightType::Directional ? 0.0f : (l.type == LightType::Point ? 1.0f : 2.0f);
        const std::array<float, 4> p{l.position.x, l.position.y, l.position.z, type};
        const std::array<float, 4> d{dir.x, dir.y, dir.z, std::cos(halfCone)};
        // The lower limit keeps a light without range from sending 0 as its range.
        const std::array<float, 4> c{l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity,
                                     std::max(l.range, 0.001f)};
        std::copy(p.begin(), p.end(), position.begin() + i * 4);
        std::copy(d.begin(), d.end(), direction.begin() + i * 4);
        std::copy(c.begin(), c.end(), color.begin() + i * 4);
    }
    glUniform1i(s.uniform("u_lightCount"), count);
    glUniform4fv(s.uniform("u_lightPosition"), maxLights, position.data());
    glUniform4fv(s.uniform("u_lightDirection"), maxLights, direction.data());
    glUniform4fv(s.uniform("u_lightColor"), maxLights, color.data());

    const FogSettings& fog = frame.settings.fog;
    setColor(s.uniform("u_fogColor"), fog.color);
    glUniform3f(s.uniform("u_fogParameters"), fog.density, fog.start, fog.end);

    // A value for the whole camera; drawMesh sets it again for each mesh, since some do not
    // receive shadows.
    glUniform1i(s.uniform("u_shadows"), shadow.active ? 1 : 0);
    glUniform1f(s.uniform("u_shadowStrength"), shadow.strength);
    // The width of one shadow texel in the map's 0..1 range: 1 / 1024 for a map 1024 wide, and 0
    // when there is no pass.
    glUniform1f(s.uniform("u_shadowTexel"), shadow.size > 0 ? 1.0f / shadow.size : 0.0f);
    // From world to the shadow map's 0..1 box is done in the shader (the * 0.5 + 0.5).
    glUniformMatrix4fv(s.uniform("u_shadowMatrix"), 1, GL_FALSE, shadow.lightMatrix.m.data());
    glActiveTexture(GL_TEXTURE0 + shadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadow.active ? shadowTexture_ : 0);
    glActiveTexture(GL_TEXTURE0);
}

// Draws one mesh with the surface program, which must be in use with the camera's uniforms already
// sent by setFrameUniforms. It sets every switch both ways, on or off, so the result does not
// depend on the mesh drawn before.
void GlRenderBackend::drawMesh(const MeshDraw& d, const QualitySettings& quality, bool shadowsOn, int fogMode)
{
    GlShaderProgram& s = *surface_;
    const ShaderSwitches sw = switchesFor(*d.material);
    const GlMesh& gpu = cache_->mesh(*d.mesh);
    if (gpu.indexCount == 0)
        return;

    glUniformMatrix4fv(s.uniform("u_model"), 1, GL_FALSE, d.model.m.data());
    setNormalMatrix(s.uniform("u_normalMatrix"), d.model);
    glUniform1i(s.uniform("u_lit"), sw.lit ? 1 : 0);
    glUniform1i(s.uniform("u_vertexColor"), sw.vertexColor ? 1 : 0);
    glUniform1i(s.uniform("u_terrain"), sw.terrain ? 1 : 0);
    glUniform1i(s.uniform("u_waves"), sw.waves ? 1 : 0);
    // Waves have a fixed strength. Other materials send half their glossiness, so 0.6 becomes 0.3.
    glUniform1f(s.uniform("u_specular"), sw.waves ? 0.8f : propertyFloat(d, MaterialProperty::Glossiness, 0.0f) * 0.5f);
    glUniform1i(s.uniform("u_shadows"), shadowsOn && d.receiveShadows ? 1 : 0);
    setColor(s.uniform("u_color"), propertyColor(d, MaterialProperty::Color));
    glUniform1i(s.uniform("u_fogMode"), sw.fog ? fogMode : 0);

    const int mipLimit = quality.masterTextureLimit;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cache_->texture(propertyTexture(d, MaterialProperty::MainTexture), mipLimit));
    // A renderer's block may move its main texture on its own ("_MainTex_ST": scale x, y, offset x, y).
    const Vector2 scale = d.material->getTextureScale(MaterialProperty::MainTexture);
    const Vector2 offset = d.material->getTextureOffset(MaterialProperty::MainTexture);
    Vector4 transform(scale.x, scale.y, offset.x, offset.y);
    if (d.block)
        if (const auto st = d.block->vector(MaterialProperty::MainTextureTransform))
            transform = *st;
    glUniform4f(s.uniform("u_textureTransform"), transform.x, transform.y, transform.z, transform.w);

    drawVehicleBody(s, d, *cache_, mipLimit);

    if (sw.terrain) {
        glActiveTexture(GL_TEXTURE0 + weightsUnit);
        // Weights say how much of each layer shows, so they are asked for with limit 0 and not the
        // quality level's limit.
        glBindTexture(GL_TEXTURE_2D, cache_->texture(propertyTexture(d, "_Weights"), 0));
        const int count = static_cast<int>(propertyFloat(d, "_LayerCount", 4.0f));
        glUniform1i(s.uniform("u_layerCount"), count);
        if (count > 4) {
            glActiveTexture(GL_TEXTURE0 + weights2Unit);
            glBindTexture(GL_TEXTURE_2D, cache_->texture(propertyTexture(d, "_Weights2"), 0));
        }
        std::array<float, terrainLayers * 4> colors{};
        std::array<float, terrainLayers> tiling{};
        // Binds at least four layers and at most eight: a count of 2 binds four, 6 binds six and
        // 12 binds eight. Slots past that are sent as zeros.
        for (int i = 0; i < std::min(terrainLayers, std::max(count, 4)); ++i) {
            const std::string layer = "_Layer" + std::to_string(i);
            // Layer 2 goes to unit 2 + 2 = 4, and layer 5 to 11 + 5 - 4 = 12, matching the list
            // given to u_layerTexture in the constructor.
            glActiveTexture(GL_TEXTURE0 + (i < 4 ? firstLayerUnit + i : secondLayerUnit + i - 4));
            glBindTexture(GL_TEXTURE_2D, cache_->texture(propertyTexture(d, layer), mipLimit));
            const Color c = propertyColor(d, layer + "Color");
            colors[i * 4] = c.r, colors[i * 4 + 1] = c.g, colors[i * 4 + 2] = c.b, colors[i * 4 + 3] = c.a;
            tiling[i] = propertyFloat(d, layer + "Tiling", 1.0f);
        }
        glUniform4fv(s.uniform("u_layerColor"), terrainLayers, colors.data());
        glUniform1fv(s.uniform("u_layerTiling"), terrainLayers, tiling.data());
        glActiveTexture(GL_TEXTURE0);
    }

    if (sw.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are tested against depth but do not write it, so one of them cannot
        // hide another that is drawn later.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    if (sw.cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    // A mirrored object (one negative scale, such as a right-hand tyre) turns its triangles' winding round.
    glFrontFace(d.model.determinant() < 0.0f ? GL_CCW : GL_CW);

    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    // Back to the winding chosen in the constructor.
    glFrontFace(GL_CW);
    ++stats_.drawCalls;
    stats_.triangles += gpu.indexCount / 3;
}

// Draws the receivers once more for each projector that reaches them, blending its picture over
// what is already there. draw passes the opaque meshes the camera sees, and their depth must
// already be in the buffer.
void GlRenderBackend::drawProjectors(const RenderFrame& frame, const std::vector<const MeshDraw*>& receivers,
                                     const Matrix4x4& viewProjection)
{
    if (frame.projectors.empty())
        return;
    GlShaderProgram& p = *projector_;
    p.use();
    glUniformMatrix4fv(p.uniform("u_viewProjection"), 1, GL_FALSE, viewProjection.m.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // The same surfaces are drawn a second time at the same depth, so equal depth has to pass. The
    // negative offset pulls them slightly towards the camera, so rounding does not make the
    // picture flicker.
    glDepthFunc(GL_LEQUAL);
    // With culling off, mirrored models need no change of winding here as they do in drawMesh.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    glActiveTexture(GL_TEXTURE0);
    for (const ProjectorDraw& projector : frame.projectors) {
        if (!projector.material)
            continue;
        // Culls the receivers a second time, now against the projector's own volume, so that a
        // small projector redraws only the meshes near it.
        const auto planes = frustumPlanes(projector.viewProjection);
        glUniformMatrix4fv(p.uniform("u_projector"), 1, GL_FALSE, projector.viewProjection.m.data());
        const Vector3 dir = projector.direction.normalized();
        glUniform3f(p.uniform("u_direction"), dir.x, dir.y, dir.z);
        setColor(p.uniform("u_color"), projector.material->color());
        glBindTexture(GL_TEXTURE_2D,
                      cache_->texture(projector.material->mainTexture().get(), frame.quality.masterTextureLimit));
        for (const MeshDraw* d : receivers) {
            if (!isVisible(*d, planes))
                continue;
            const GlMesh& gpu = cache_->mesh(*d->mesh);
            glUniformMatrix4fv(p.uniform("u_model"), 1, GL_FALSE, d->model.m.data());
            setNormalMatrix(p.uniform("u_normalMatrix"), d->model);
            glBindVertexArray(gpu.vao);
            glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    // The transparent meshes come next, and drawMesh expects the surface program in use. Its
    // uniforms from setFrameUniforms are still in place.
    surface_->use();
}

// Draws one camera's picture from start to end into the window or its target. Call it between
// beginFrame, which sets the window size used here, and endFrame.
void GlRenderBackend::draw(const RenderFrame& frame)
{
    ++stats_.cameras;
    const Matrix4x4 viewProjection = frame.view.projectionMatrix() * frame.view.viewMatrix();
    const auto planes = frustumPlanes(viewProjection);

    std::vector<const MeshDraw*> opaque, transparent, casters;
    for (const MeshDraw& d : frame.meshes) {
        if (!d.mesh || !d.material || d.mesh->triangles.empty())
            continue;
        // Casters are gathered before the camera's visibility test, since a mesh out of view can
        // still throw its shadow into it. Transparent ones throw none.
        if (d.castShadows && !d.material->isTransparent())
            casters.push_back(&d);
        if (!isVisible(d, planes))
            continue;
        (d.material->isTransparent() ? transparent : opaque).push_back(&d);
    }
    // Stable, so meshes in the same queue keep the order they have in the frame.
    std::stable_sort(opaque.begin(), opaque.end(), [](const MeshDraw* a, const MeshDraw* b) {
        return a->material->renderQueue < b->material->renderQueue;
    });
    const Vector3 eye = frame.view.position;
    // Squared distance gives the same order as the true distance and saves a root.
    auto distance = [&eye](const MeshDraw* d) {
        return (d->model.multiplyPoint3x4(d->mesh->bounds().center) - eye).sqrMagnitude();
    };
    std::stable_sort(transparent.begin(), transparent.end(), [&](const MeshDraw* a, const MeshDraw* b) {
        if (a->material->renderQueue != b->material->renderQueue)
            return a->material->renderQueue < b->material->renderQueue;
        // Farthest first within a queue, because blending lays each surface over those already
        // drawn.
        return distance(a) > distance(b);
    });

    // Comes before the camera's own buffers are bound, because it leaves its own framebuffer and
    // viewport behind.
    const ShadowPass shadow = drawShadows(frame, casters);

    int width = width_, height = height_;
    GLuint destination = 0;
    if (frame.target) {
        // The first use of an id adds an empty entry, which ensureBuffers then fills.
        TargetBuffers& t = targets_[frame.target->id()];
        ensureBuffers(t, frame.target->width(), frame.target->height(), frame.target->depthBits());
        destination = t.framebuffer;
        width = t.width;
        height = t.height;
    }
    // Drawn at a lower resolution, the window's cameras draw into a smaller buffer that is stretched over their
    // part of the window afterwards.
    const bool scaled =
        !frame.target && (frame.quality.renderWidthScale < 1.0f || frame.quality.renderHeightScale < 1.0f);
    if (scaled) {
        // A 1920 x 1080 window at a share of 0.5 both ways is drawn at 960 x 540. The lower limit
        // of 1 keeps the buffer from having no area.
        width = std::max(1, static_cast<int>(static_cast<float>(width_) * frame.quality.renderWidthScale));
        height = std::max(1, static_cast<int>(static_cast<float>(height_) * frame.quality.renderHeightScale));
        ensureBuffers(scaledBuffers_, width, height, 24);
        destination = scaledBuffers_.framebuffer;
    }
    // With effects on the picture the camera draws off screen first, and the effect pass writes the result.
    const bool post = frame.post.active();
    // One set of buffers serves all cameras with effects, so it is made anew whenever the next one
    // needs another size.
    if (post)
        ensureBuffers(postBuffers_, width, height, 24);
    glBindFramebuffer(GL_FRAMEBUFFER, post ? postBuffers_.framebuffer : destination);
    const Rect& vr = frame.view.viewport;
    const GLint x = static_cast<GLint>(vr.x * width), y = static_cast<GLint>(vr.y * height);
    const GLsizei w = static_cast<GLsizei>(vr.width * width), h = static_cast<GLsizei>(vr.height * height);
    glViewport(x, y, w, h);
    // The viewport does not limit glClear but the scissor box does; without it a camera covering
    // part of the window would wipe the others' pictures.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    const Color bg = frame.background;
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    switch (frame.clear) {
    case ClearMode::Sky:
    case ClearMode::SolidColor:
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case ClearMode::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case ClearMode::Nothing:
        break;
    }
    if (frame.clear == ClearMode::Sky)
        drawSky(frame, viewProjection);

    // The sky pass turns depth testing off, so it comes back on here before the meshes.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    setFrameUniforms(frame, viewProjection, shadow);
    const int fogMode = fogModeOf(frame.settings.fog);
    for (const MeshDraw* d : opaque)
        drawMesh(*d, frame.quality, shadow.active, fogMode);
    // Projectors need the opaque depth in place, and they come before the transparent meshes so
    // that glass and water blend over their pictures.
    drawProjectors(frame, opaque, viewProjection);
    for (const MeshDraw* d : transparent)
        drawMesh(*d, frame.quality, shadow.active, fogMode);
    if (post)
        drawPost(frame.post, destination);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Blits also obey the scissor box, which is still in the smaller buffer's pixels, so the test
    // goes off before the stretch below.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);

    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledBuffers_.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const GLint wx = static_cast<GLint>(vr.x * width_), wy = static_cast<GLint>(vr.y * height_);
        const GLint ww = static_cast<GLint>(vr.width * width_), wh = static_cast<GLint>(vr.height * height_);
        // Copies colour alone, from the camera's rectangle in the smaller buffer to its rectangle
        // in the window: 960 x 540 at a share of 0.5 fills 1920 x 1080 with linear filtering.
        glBlitFramebuffer(x, y, x + w, y + h, wx, wy, wx + ww, wy + wh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
    }
    if (frame.target) {
        Texture2D& texture = *frame.target->texture();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The target's framebuffer is still the bound one, either from the draw itself or from
        // drawPost. The pixels are copied into the texture's own bytes, which need room for four
        // bytes per pixel; the call waits until the GPU has finished drawing.
        glReadPixels(0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE, texture.bytes().data());
        texture.apply();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
    }
}

// Copies the window's picture into out, which is resized to fit. The back buffer's content is
// undefined once the window has swapped, so this belongs after the draws and before the swap.
bool GlRenderBackend::readScreen(Texture2D& out)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    out.resize(width_, height_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.bytes().data());
    // The window has no use for alpha; a screenshot is opaque.
    for (std::size_t i = 3; i < out.bytes().size(); i += 4)
        out.bytes()[i] = 255;
    out.apply();
    // The error flag is not cleared beforehand, so an error left by an earlier GL call also gives
    // false.
    return glGetError() == GL_NO_ERROR;
}

// Drops the buffers of targets not drawn into for more than 300 frames: one last used in frame 10
// goes at the end of frame 311. A target drawn again later simply gets new buffers. The counter
// advances last, so all draws of one frame carry the same number.
void GlRenderBackend::endFrame()
{
    cache_->endFrame();
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (frame_ - it->second.lastUsedFrame > 300) {
            deleteBuffers(it->second);
            it = targets_.erase(it);
        } else
            ++it;
    }
    ++frame_;
}

// The result is a GL texture name stored in a pointer's bits, not an address, so it must not be
// dereferenced; the interface's drawing code has to turn it back into a number.
void* GlRenderBackend::uiTexture(const Texture2D& texture)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(cache_->texture(&texture, 0)));
}

} // namespace engine
