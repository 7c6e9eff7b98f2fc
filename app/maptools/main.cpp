// The map designers' tools on a scene of the game or on a community map, headless: scatter a template over the
// terrain, fill a box with it, cut the triangles hidden under the terrain or inside one another, build a tiled
// plane, or draw a community map's picture for the map server's featured maps. Prints what each tool did.

#include "content/ContentCatalog.h"
#include "content/CustomMapScene.h"
#include "core/MapText.h"
#include "maps/CreateMesh.h"
#include "maps/LevelEditorTools.h"
#include "maps/MapBuild.h"
#include "maps/ObjectSpawner.h"
#include "maps/ObjectsPlacer.h"
#include "maps/OverlappedMeshCutter.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Texture2D.h"
#include "platform/terrain/Terrain.h"
#include "scenes/NavigationMap.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr const char* usage =
    "usage: maptools (--scene NAME | --map FILE) COMMAND\n"
    "       maptools plane WIDTH HEIGHT TILE\n"
    "  scatter TEMPLATE COUNT   scatter the template (a content path) over the terrain\n"
    "  spawn TEMPLATE           fill a 20 m box at the terrain's middle with the template\n"
    "  cut-under-terrain        take out every mesh's triangles that lie wholly under the terrain\n"
    "  cut-overlaps             take out every mesh's triangles hidden inside another mesh's hull\n"
    "  plane WIDTH HEIGHT TILE  build a plane of tiles and count them\n"
    "  picture FILE.jpg         the map's ground from above, 16:9, for the map server's LevelPics/<id>.jpg\n";

// Divides each index list by three, so a mesh with 36 indices counts as 12 triangles. Null refs,
// objects without a mesh filter and filters without a mesh add nothing, and a mesh shared by two
// objects counts twice.
std::size_t triangles(const std::vector<Ref<GameObject>>& objects)
{
    std::size_t n = 0;
    for (const Ref<GameObject>& o : objects)
        if (MeshFilter* f = o ? o->getComponent<MeshFilter>() : nullptr; f && f->mesh)
            n += f->mesh->triangles.size() / 3;
    return n;
}

// Stands in for loading a scene. On false the reason is already on stderr and main leaves with
// code 2. The ground is made only after the file has been read and parsed, and before the build,
// which takes the terrain by reference.
bool openMap(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << file << "\n";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto resources = LevelEditorTools::editorResources();
    CommunityMap map;
    // read returns a value only when it refuses the text, so entering this branch is the failure
    // case and the value is the message.
    if (const auto refused = MapText::read(text.str(), resources->limits(), map)) {
        std::cerr << file << " is not a map the game reads: " << *refused << "\n";
        return false;
    }
    Terrain* terrain = CustomMapScene::addMapGround();
    MapBuild::Options options;
    options.forPlay = false;
    MapBuild::build(map, *terrain, GameObject::find("WaterPlane"), *resources, options);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    Log::setConsoleLevel(LogLevel::Warning);
    // Has to come before the scene lookup and the Content::load calls below, which find scenes and
    // templates by name.
    registerGameContent();
    Runtime runtime;
    HeadlessRunner runner;
    // Handled before the scene check because a plane needs neither scene nor map; the four
    // arguments are the command and its three values.
    if (args.size() == 4 && args[0] == "plane") {
        float width = 0, height = 0;
        int tile = 0;
        if (!text::parseFloat(args[1], width) || !text::parseFloat(args[2], height) || !text::parseInt(args[3], tile) ||
            tile <= 0) {
            std::cerr << usage;
            return 2;
        }
        auto* plane = GameObject::create("Plane")->addComponent<CreateMesh>();
        plane->meshWidth = width;
        plane->meshHeight = height;
        plane->tileSize = tile;
        plane->CreatePlane();
        const Mesh& mesh = *plane->gameObject()->getComponent<MeshFilter>()->mesh;
        // Four vertices are counted per tile, so 24 vertices print as 6 tiles.
        std::cout << mesh.vertices.size() / 4 << " tiles, " << mesh.vertices.size() << " vertices\n";
        return 0;
    }
    if (args.size() < 3 || (args[0] != "--scene" && args[0] != "--map")) {
        std::cerr << usage;
        return 2;
    }
    if (args[0] == "--scene") {
        if (!SceneRegistry::has(args[1])) {
            std::cerr << "no scene " << args[1] << "\n";
            return 2;
        }
        SceneManager::load(args[1]);
        // The scene is built as frames run, not by load alone, so these must pass before the
        // terrain and the mesh filters are looked up.
        runner.runFrames(2);
    } else if (!openMap(args[1])) {
        return 2;
    }
    // Null when there is no active terrain; spawn and picture test for that and then drop through
    // to the usage text.
    Terrain* terrain = Terrain::activeTerrain();
    const std::string command = args[2];
    // Gathered before a tool creates its own objects, so the list holds just what the scene or map
    // brought.
    std::vector<Ref<GameObject>> meshes;
    for (MeshFilter* f : GameObject::findObjectsOfType<MeshFilter>())
        meshes.emplace_back(f->gameObject());

    if (command == "scatter" && args.size() == 5) {
        GameObject* original = Content::load(args[3]);
        float count = 0;
        if (!original || !text::parseFloat(args[4], count)) {
            std::cerr << "no template " << args[3] << " or no count\n";
            return 2;
        }
        auto* placer = GameObject::create("Placer")->addComponent<ObjectsPlacer>();
        placer->objectGroups = {ObjectGroup{}};
        placer->objectGroups[0].template_ = original;
        placer->objectGroups[0].count = count;
        // Called by hand because no editor is there to do it: after the group is filled in and
        // before PlaceObjects uses it.
        placer->OnValidate();
        placer->PlaceObjects();
        std::cout << placer->summary();
        return 0;
    }
    if (command == "spawn" && args.size() == 4 && terrain) {
        GameObject* original = Content::load(args[3]);
        if (!original) {
            std::cerr << "no template " << args[3] << "\n";
            return 2;
        }
        auto* spawner = GameObject::create("Spawner")->addComponent<ObjectSpawner>();
        // Adds half the size to the terrain's position: from 0 with a size of 1000 the middle lies
        // at 500. Its y would be half the height range, so only x and z are kept and sampleHeight
        // supplies the ground level.
        const Vector3 middle = terrain->getPosition() + terrain->terrainData()->size() * 0.5f;
        spawner->transform()->setPosition({middle.x, terrain->sampleHeight(middle), middle.z});
        spawner->transform()->setLocalScale({20, 4, 20});
        spawner->objects = {original};
        std::cout << "spawned " << spawner->Spawn() << "\n";
        return 0;
    }
    if (command == "picture" && args.size() == 4 && terrain) {
        // The square ground from above, its middle band cut to the browser's 16:9 frame.
        const std::shared_ptr<Texture2D> ground = NavigationMap::paintGround(*terrain, 512);
        // 512 by 288 is 16:9. The 224 rows left over are split evenly, so y is shifted by 112 and
        // rows 112 to 399 of the ground are kept.
        Texture2D picture(512, 288);
        for (int y = 0; y < 288; ++y)
            for (int x = 0; x < 512; ++x)
                picture.setPixel(x, y, ground->getPixel(x, y + 112));
        const std::vector<std::uint8_t> jpg = picture.encodeToJPG();
        std::ofstream out(args[3], std::ios::binary);
        out.write(reinterpret_cast<const char*>(jpg.data()), static_cast<std::streamsize>(jpg.size()));
        // One test covers both steps: if the file could not be opened, the stream is still in its
        // failed state after the write.
        if (!out) {
            std::cerr << "cannot write " << args[3] << "\n";
            return 2;
        }
        std::cout << "picture of 512 x 288 written to " << args[3] << "\n";
        return 0;
    }
    if (command == "cut-under-terrain" || command == "cut-overlaps") {
        auto* cutter = GameObject::create("Cutter")->addComponent<OverlappedMeshCutter>();
        cutter->GameobjectsToProcess = meshes;
        // Taken before the cut, because the second count goes through the same objects; 1200
        // before and 900 after prints 300 of 1200.
        const std::size_t before = triangles(meshes);
        if (command == "cut-overlaps")
            cutter->CutOverlappingMeshes();
        else
            cutter->CutMeshesUnderTerrains();
        std::cout << before - triangles(meshes) << " of " << before << " triangles cut from " << meshes.size()
                  << " meshes\n";
        return 0;
    }
    std::cerr << usage;
    return 2;
}
