#pragma once

class WeatherController;
namespace engine {
class Light;
}

// The driving scenes' weather: its tuning asset ("WeatherControllerResources"), and the weather rig a scene adds
// after its sky, fog and sun are set: the scene's own sky as the dry look blending into a low grey overcast, rain
// streaks around the camera with their hiss, and thunder.
struct SceneWeather
{
    static void add();
    static WeatherController& build(engine::Light& sun);
};
