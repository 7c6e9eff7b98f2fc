/*
 * Turns the live scene into the lists one camera's frame needs. collect resets the frame, copies
 * camera, post effect and global settings, works out which level-of-detail renderers to hide, and
 * then appends meshes, terrains, trees, lines, particles, projectors and lights. The frame holds
 * raw pointers into components and into meshes and terrain drawings kept by the collector, so it
 * must be drawn before the next collect on the same collector. Lens flares are found separately,
 * as screen positions.
 */
#include "platform/render/SceneCollector.h"

#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlur.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/DrawLists.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/LodGroup.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Projector.h"
#include "platform/terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace engine {

namespace {

// A soft round dot, so default particles read as puffs rather than squares.
std::shared_ptr<Texture2D> makeSoftDot()
{
    constexpr int size = 32;
    auto dot = std::make_shared<Texture2D>(size, size, Color::clear());
    dot->name = "Default-Particle";
    dot->wrap = TextureWrap::Clamp;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Maps pixel centres to the range -1 to 1: column 0 becomes -0.96875 and column 31
            // becomes 0.96875, which keeps the dot symmetric.
            const float dx = (x + 0.5f) / size * 2.0f - 1.0f, dy = (y + 0.5f) / size * 2.0f - 1.0f;
            const float fall = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Smooths the linear falloff so it eases out at both the centre and the rim: 0.5 stays
            // 0.5, but 0.25 drops to about 0.16.
            dot->setPixel(x, y, Color(1.0f, 1.0f, 1.0f, fall * fall * (3.0f - 2.0f * fall)));
        }
    dot->apply();
    return dot;
}

// The materials are static because frames keep their addresses. Any kind other than Lines gets the
// particle material.
const Material& fallback(ShaderKind kind)
{
    static const Material lines("Default-Line", ShaderKind::Lines);
    static const Material particles = [] {
        Material m("Default-Particle", ShaderKind::Particles);
        m.setMainTexture(makeSoftDot());
        return m;
    }();
    return kind == ShaderKind::Lines ? lines : particles;
}

// A layer's texture comes from the content registry under the layer's texture name; a layer without one is
// drawn in a plain colour from this earthy set, so terrains read before their textures exist.
TerrainLayerLook lookOf(const TerrainLayer& layer, int index)
{
    static const Color plain[] = {
        {0.33f, 0.52f, 0.22f}, {0.38f, 0.28f, 0.18f}, {0.55f, 0.53f, 0.5f}, {0.76f, 0.7f, 0.5f}};
    TerrainLayerLook look;
    look.texture = layer.diffuseTexture.empty() ? nullptr : Content::loadAsset<Texture2D>(layer.diffuseTexture);
    // White leaves the texture untinted. Without a texture the colours repeat every four layers,
    // so layer 5 gets the second one.
    look.color = look.texture ? Color::white() : plain[index % 4];
    look.tileSize = layer.tileSize.x;
    return look;
}

} // namespace

// Finds or creates the cached drawing for this terrain and its present data, then updates it with
// the layers' looks. Giving a terrain other data makes a new entry. Entries live on the heap, so
// the returned reference survives growth of the list and ends only when the entry is erased.
const TerrainDrawing& SceneCollector::terrainDrawing(Terrain& terrain)
{
    const std::shared_ptr<TerrainData>& data = terrain.terrainData();
    auto it = std::find_if(terrains_.begin(), terrains_.end(),
                           [&](const auto& e) { return e->terrain.get() == &terrain && e->source->data() == data; });
    if (it == terrains_.end()) {
        auto entry = std::make_unique<TerrainEntry>();
        entry->terrain = &terrain;
        entry->source = std::make_unique<TerrainDataSource>(data);
        terrains_.push_back(std::move(entry));
        it = terrains_.end() - 1;
    }
    std::vector<TerrainLayerLook> looks;
    const auto& layers = data->terrainLayers();
    // A null layer still adds a default look, so looks keep the same indices as the layers.
    for (int i = 0; i < static_cast<int>(layers.size()); ++i)
        looks.push_back(layers[static_cast<std::size_t>(i)] ? lookOf(*layers[static_cast<std::size_t>(i)], i)
                                                            : TerrainLayerLook{});
    (*it)->drawing.update(*(*it)->source, looks);
    return (*it)->drawing;
}

void SceneCollector::forgetGoneTerrains()
{
    // Besides terrains that are gone, this drops entries built from data their terrain no longer
    // uses. It runs before any drawing is gathered, so nothing in the new frame points at an
    // erased entry.
    std::erase_if(terrains_,
                  [](const auto& e) { return !e->terrain || e->terrain->terrainData() != e->source->data(); });
}

// Lends the next pooled mesh, growing the pool when all are in use. The frame stores the
// addresses, and holding each mesh by unique_ptr keeps them valid while the vector grows.
// Resetting scratchUsed_ makes the same meshes available again, with their old contents still in
// them.
Mesh& SceneCollector::scratchMesh()
{
    if (scratchUsed_ == scratch_.size())
        scratch_.push_back(std::make_unique<Mesh>());
    return *scratch_[scratchUsed_++];
}

// A terrain's trees are drawn from their prototypes' templates, each standing on the ground under its position,
// turned and scaled as placed; trees past treeDistance from the camera are left out.
void SceneCollector::collectTrees(const Terrain& terrain, const Vector3& eye, RenderFrame& frame)
{
    const TerrainData& data = *terrain.terrainData();
    struct Part
    {
        const Mesh* mesh;
        const Material* material;
        Matrix4x4 local;
        bool shadows;
    };
    std::vector<std::vector<Part>> prototypes;
    for (const TreePrototype& prototype : data.treePrototypes()) {
        // The slot is added before the prefab check, so a missing prefab leaves an empty list and
        // later prototype indices still match.
        std::vector<Part>& parts = prototypes.emplace_back();
        GameObject* prefab = prototype.prefab.get();
        if (!prefab)
            continue;
        // Cancels the prefab's own placement: each part's matrix becomes relative to the prefab
        // root, and the tree's matrix then places it on the terrain.
        const Matrix4x4 toRoot = prefab->transform()->worldToLocalMatrix();
        for (MeshRenderer* r : prefab->getComponentsInChildren<MeshRenderer>(true))
            if (const Mesh* mesh = r->mesh())
                for (const auto& material : r->sharedMaterials)
                    if (material)
                        parts.push_back(
                            {mesh, material.get(), toRoot * r->transform()->localToWorldMatrix(), r->castShadows});
    }
    const Vector3 origin = terrain.getPosition();
    const Vector3 size = data.size();
    // Compared with squared distances to avoid a square root per tree: a distance of 80 becomes
    // 6400.
    const float reach = terrain.treeDistance * terrain.treeDistance;
    for (const TreeInstance& tree : data.treeInstances()) {
        if (tree.prototypeIndex < 0 || tree.prototypeIndex >= static_cast<int>(prototypes.size()))
            continue;
        // Tree positions are fractions of the terrain size: x = 0.25 on a terrain 1000 wide lies
        // 250 from its origin. Height stays 0 here, so the distance test is purely horizontal.
        Vector3 at(origin.x + tree.position.x * size.x, 0.0f, origin.z + tree.position.z * size.z);
        if ((at - Vector3(eye.x, 0.0f, eye.z)).sqrMagnitude() > reach)
            continue;
        // The ground is sampled only for trees that passed the distance test; the height stored
        // with the tree is not used.
        at.y = origin.y + terrain.sampleHeight(at);
        // The factor turns radians into degrees. Width scales both x and z, height only y.
        const Matrix4x4 model = Matrix4x4::trs(at, Quaternion::angleAxis(tree.rotation * 57.29578f, Vector3::up()),
                                               {tree.widthScale, tree.heightScale, tree.widthScale});
        for (const Part& part : prototypes[static_cast<std::size_t>(tree.prototypeIndex)])
            frame.meshes.push_back({part.mesh, part.material, nullptr, model * part.local, part.shadows, true});
    }
}

void SceneCollector::collect(const Camera& camera, RenderFrame& frame)
{
    frame.view = camera.view();
    frame.clear = camera.clearFlags;
    frame.background = camera.backgroundColor;
    frame.target = camera.targetTexture.get();
    frame.meshes.clear();
    frame.lights.clear();
    frame.projectors.clear();
    frame.post = {};
    if (const CameraBlur* blur = camera.gameObject()->getComponent<CameraBlur>(); blur && blur->isActiveAndEnabled())
        frame.post.blurSize = std::max(0.0f, blur->blurSize);
    if (const ColorGrading* grading = camera.gameObject()->getComponent<ColorGrading>();
        grading && grading->isActiveAndEnabled()) {
        frame.post.lookupTable = grading->lookupTable.get();
        frame.post.gradingAmount = std::clamp(grading->amount, 0.0f, 1.0f);
        frame.post.brightness = std::max(0.0f, grading->brightness);
    }
    frame.settings = RenderSettings::current();
    frame.quality = QualitySettings::current();
    frame.time = Time::gameTime();
    // Hands the pooled meshes back for reuse, which overwrites the line and particle meshes of the
    // previously collected frame.
    scratchUsed_ = 0;
    forgetGoneTerrains();

    const DrawLists& lists = DrawLists::current();
    // Renderers to leave out because their level is not the one shown. With three levels and level
    // 1 shown, those of levels 0 and 2 go in; a negative result hides the whole group.
    std::unordered_set<const MeshRenderer*> hidden;
    for (LodGroup* group : lists.lodGroups) {
        if (!DrawLists::live(*group))
            continue;
        const int shown = group->currentLod(frame.view, frame.quality.lodBias);
        for (int i = 0; i < static_cast<int>(group->levels.size()); ++i)
            if (i != shown)
                for (const Ref<MeshRenderer>& r : group->levels[static_cast<std::size_t>(i)].renderers)
                    if (r)
                        hidden.insert(r.get());
    }
    // A renderer listed in the shown level stays visible even if another level lists it too.
    if (!hidden.empty())
        for (LodGroup* group : lists.lodGroups) {
            // This needs a second pass over the groups: erasing during the first would let a later
            // group hide the renderer again. A group that is not live gets -1 and so rescues
            // nothing.
            const int shown = DrawLists::live(*group) ? group->currentLod(frame.view, frame.quality.lodBias) : -1;
            if (shown >= 0)
                for (const Ref<MeshRenderer>& r : group->levels[static_cast<std::size_t>(shown)].renderers)
                    hidden.erase(r.get());
        }

    const Transform& eyeTransform = *camera.transform();
    const Vector3 eye = eyeTransform.position();
    // Tests the bit of the object's layer in the camera's mask: layer 3 is seen when bit value 8
    // is set.
    auto seen = [&](const Component& c) { return (camera.cullingMask & (1u << c.gameObject()->layer())) != 0; };
    for (MeshRenderer* r : lists.meshRenderers) {
        const Mesh* mesh = r->mesh();
        if (!DrawLists::live(*r) || !seen(*r) || !mesh || (!hidden.empty() && hidden.count(r)))
            continue;
        const Matrix4x4 model = r->transform()->localToWorldMatrix();
        // Each non-null material adds a draw of the whole mesh, so two materials give two draws
        // and a renderer without any adds none.
        for (const auto& material : r->sharedMaterials)
            if (material)
                frame.meshes.push_back(
                    {mesh, material.get(), r->propertyBlock(), model, r->castShadows, r->receiveShadows});
    }
    for (Terrain* t : Terrain::activeTerrains())
        if (DrawLists::live(*t) && seen(*t) && t->terrainData()) {
            // Only the terrain's position enters its matrix, not its rotation or scale.
            frame.meshes.push_back(terrainDrawing(*t).draw(Matrix4x4::translate(t->getPosition())));
            if (t->drawTreesAndFoliage)
                collectTrees(*t, eye, frame);
        }
    // When this is off, lines and particles are left out of the frame altogether, which also
    // spares building their geometry.
    if (buildsMeshes_) {
        for (LineRenderer* line : lists.lineRenderers)
            if (DrawLists::live(*line) && seen(*line) && line->positionCount() >= 2) {
                Mesh& mesh = scratchMesh();
                line->buildMesh(mesh, eye);
                const Material* m = line->material ? line->material.get() : &fallback(ShaderKind::Lines);
                frame.meshes.push_back({&mesh, m, nullptr, Matrix4x4::identity(), false, false});
            }
        for (ParticleSystem* p : lists.particleSystems)
            if (DrawLists::live(*p) && seen(*p) && p->particleCount() > 0) {
                Mesh& mesh = scratchMesh();
                p->buildMesh(mesh, eyeTransform.right(), eyeTransform.up());
                const Material* m = p->material ? p->material.get() : &fallback(ShaderKind::Particles);
                // Particle corners are already in world space, hence the identity matrix.
                frame.meshes.push_back({&mesh, m, nullptr, Matrix4x4::identity(), false, false});
            }
    }
    for (Projector* projector : lists.projectors)
        if (DrawLists::live(*projector) && seen(*projector) && projector->material)
            frame.projectors.push_back(projector->draw());
    for (Light* l : lists.lights)
        if (DrawLists::live(*l) && seen(*l))
            frame.lights.push_back(l->data());
    // The back ends give the first light the shadow map: put the strongest shadowed directional light there.
    std::stable_sort(frame.lights.begin(), frame.lights.end(), [](const LightData& a, const LightData& b) {
        // Rank decides before intensity: a shadowed directional light of intensity 0.5 precedes an
        // unshadowed one of 2, and both precede a point light of 8. Equal lights keep their list
        // order, so the choice does not flicker between frames while that order holds.
        auto rank = [](const LightData& l) {
            return l.type == LightType::Directional && l.shadows ? 2 : (l.type == LightType::Directional ? 1 : 0);
        };
        if (rank(a) != rank(b))
            return rank(a) > rank(b);
        return a.intensity > b.intensity;
    });
}

// Returns the screen position, brightness and colour of live flares whose own point falls inside
// the camera's picture.
std::vector<SceneCollector::Flare> SceneCollector::flares(const Camera& camera) const
{
    std::vector<Flare> out;
    const CameraView view = camera.view();
    for (LensFlare* f : DrawLists::current().lensFlares) {
        if (!DrawLists::live(*f) || f->brightness <= 0.0f)
            continue;
        const Vector3 s = view.worldToScreenPoint(f->transform()->position());
        // Points on the picture's edge are kept; one just outside is dropped whole, however large
        // its glow would be.
        if (s.z <= 0.0f || s.x < 0.0f || s.y < 0.0f || s.x > view.pixelWidth() || s.y > view.pixelHeight())
            continue;
        out.push_back({s, f->brightness, f->color});
    }
    return out;
}

} // namespace engine
