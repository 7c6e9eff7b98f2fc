#include "content/GameClips.h"

#include "content/PixelDrawing.h"
#include "content/SoundSynthesis.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/DataFolder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoWriter.h"
#include "scenes/VideoPlayerController.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <system_error>

using namespace engine;

namespace {

using content::pixels::disc;
using content::pixels::fill;

constexpr int ReelWidth = 192;
constexpr int ReelHeight = 108;
constexpr int ReelRate = 12;
constexpr int ReelPictures = 48;
// The drawing's version: a reel drawn differently gets a file of its own, so an older start's file is never shown.
constexpr const char* ReelFile = "TrailReel-1.mkv";

// Height of the trail under screen column x when the camera has travelled `travel` pixels.
float trailHeight(float x, float travel)
{
    const float u = x + travel;
    return 26.0f + 5.0f * std::sin(u * 0.045f) + 2.0f * std::sin(u * 0.13f + 1.0f);
}

// Picture i of the reel: the camera pans with the truck, so the hills slide slowly, the trail quickly, and the
// truck bounces in the middle of the picture over the trail's bumps.
Texture2D reelPicture(int i)
{
    Texture2D t(ReelWidth, ReelHeight);
    const float travel = static_cast<float>(i) * 6.0f;
    for (int y = 0; y < ReelHeight; ++y) {
        const float k = static_cast<float>(y) / ReelHeight;
        const Color sky(0.55f + 0.25f * k, 0.70f + 0.15f * k, 0.85f + 0.1f * k);
        fill(t, 0, y, ReelWidth, y + 1, sky);
    }
    for (int x = 0; x < ReelWidth; ++x) {
        const float u = static_cast<float>(x) + travel * 0.25f;
        const int far = static_cast<int>(55.0f + 12.0f * std::sin(u * 0.021f) + 6.0f * std::sin(u * 0.057f + 2.0f));
        fill(t, x, 0, x + 1, far, Color(0.36f, 0.50f, 0.33f));
        const int near = static_cast<int>(trailHeight(static_cast<float>(x), travel));
        fill(t, x, 0, x + 1, near, Color(0.42f, 0.30f, 0.18f));
        fill(t, x, near - 2, x + 1, near, Color(0.30f, 0.21f, 0.12f));
    }

    const float rearX = 78.0f;
    const float frontX = 112.0f;
    const float rearY = trailHeight(rearX, travel) + 7.0f;
    const float frontY = trailHeight(frontX, travel) + 7.0f;
    // Mud thrown up behind the rear wheel.
    for (int k = 0; k < 6; ++k) {
        const float age = std::fmod(static_cast<float>(i + 3 * k), 8.0f) / 8.0f;
        disc(t, rearX - 8.0f - 30.0f * age, rearY + 4.0f + 14.0f * age * (1.0f - age) * 4.0f, 2.0f - age,
             Color(0.33f, 0.23f, 0.13f));
    }
    // The body leans with the line between the two wheels.
    const float slope = (frontY - rearY) / (frontX - rearX);
    const Color paint(0.93f, 0.45f, 0.12f);
    for (int x = static_cast<int>(rearX) - 14; x <= static_cast<int>(frontX) + 12; ++x) {
        const float base = rearY + slope * (static_cast<float>(x) - rearX) + 3.0f;
        fill(t, x, static_cast<int>(base), x + 1, static_cast<int>(base) + 9, paint);
        if (x > static_cast<int>(frontX) - 30 && x < static_cast<int>(frontX) - 6) {
            fill(t, x, static_cast<int>(base) + 9, x + 1, static_cast<int>(base) + 19, paint);
            if (x > static_cast<int>(frontX) - 26 && x < static_cast<int>(frontX) - 9)
                fill(t, x, static_cast<int>(base) + 11, x + 1, static_cast<int>(base) + 17, Color(0.55f, 0.72f, 0.82f));
        }
    }
    for (const auto& [x, y] : {std::pair{rearX, rearY}, std::pair{frontX, frontY}}) {
        disc(t, x, y, 8.0f, Color(0.08f, 0.08f, 0.08f));
        disc(t, x, y, 3.5f, Color(0.62f, 0.62f, 0.60f));
        // A spoke turning with the distance rolled, so the wheels are seen to turn.
        const float turn = -travel / 8.0f;
        disc(t, x + 5.5f * std::cos(turn), y + 5.5f * std::sin(turn), 1.3f, Color(0.45f, 0.45f, 0.43f));
    }
    return t;
}

bool writeReel(const std::filesystem::path& file)
{
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // Written under a name of its own and moved into place whole, so a start that quits half-way, or another game
    // making the same file, never leaves a broken clip behind.
    const std::filesystem::path part = file.string() + "." + std::to_string(::getpid()) + ".part";
    auto writer = VideoWriter::create(part.string(), ReelWidth, ReelHeight, ReelRate, 1, SoundSynthesis::SampleRate);
    if (!writer)
        return false;
    std::vector<float> rumble = SoundSynthesis::engineLoop(SoundSynthesis::dieselTruck(), 1500.0f, 1.0f,
                                                           static_cast<float>(ReelPictures) / ReelRate, 71);
    rumble.resize(static_cast<std::size_t>(SoundSynthesis::SampleRate) * ReelPictures / ReelRate, 0.0f);
    bool ok = writer->addSound(rumble);
    for (int i = 0; ok && i < ReelPictures; ++i)
        ok = writer->addFrame(reelPicture(i));
    ok = writer->finish() && ok;
    if (ok)
        std::filesystem::rename(part, file, ignored);
    if (!ok || ignored) {
        std::filesystem::remove(part, ignored);
        return false;
    }
    return true;
}

} // namespace

std::string GameClips::trailReel()
{
    std::vector<std::filesystem::path> places;
    if (!DataFolder::savesOff())
        places.push_back(std::filesystem::path(DataFolder::path()) / "Clips" / ReelFile);
    places.push_back(std::filesystem::temp_directory_path() / "mud-and-rock-clips" / ReelFile);
    for (const auto& place : places) {
        std::error_code missing;
        if (std::filesystem::exists(place, missing) || writeReel(place))
            return place.string();
    }
    Log::error("The trail-cam reel could not be made; the garage screen stays dark");
    return {};
}

void GameClips::placeScreen(const Vector3& position, const Quaternion& rotation, float width)
{
    const float height = width * 9.0f / 16.0f;
    const std::string reel = trailReel();
    GameObject* frame = GameObject::create("Screen Frame");
    frame->transform()->setPosition(position);
    frame->transform()->setRotation(rotation);
    frame->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube({width + 0.16f, height + 0.16f, 0.08f});
    auto casing = std::make_shared<Material>("Screen Frame");
    casing->setColor(Color(0.05f, 0.05f, 0.06f));
    frame->addComponent<MeshRenderer>(casing);
    if (reel.empty())
        return;

    // The picture: a plane stood up in front of the frame, facing the room, unlit so it glows like a screen.
    GameObject* screen = GameObject::create("Screen");
    screen->transform()->setParent(frame->transform(), false);
    screen->transform()->setLocalPosition({0.0f, 0.0f, -0.05f});
    screen->transform()->setLocalRotation(Quaternion::euler(-90.0f, 0.0f, 0.0f));
    screen->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::plane(width, height);
    screen->addComponent<MeshRenderer>(std::make_shared<Material>("Screen", ShaderKind::Unlit));
    auto* sound = screen->addComponent<AudioSource>();
    sound->playOnAwake = false;
    sound->spatialBlend = 1.0f;
    sound->volume = 0.35f;
    sound->maxDistance = 25.0f;
    auto* player = screen->addComponent<VideoPlayer>();
    player->url = reel;
    player->isLooping = true;
    screen->addComponent<VideoPlayerController>()->videoPlayer = player;
}
