/*
 * Builds the driving interface in code: steering, pedals, dial, minimap, vehicle switches, race
 * panel, windows, chat and drone stick. create() makes an inactive canvas, adds the CarUIControl,
 * lets the build functions fill its fields with the pieces they make through Builder, and only
 * then activates the root. Taps leave as operations bound by name, as listeners that look up the
 * live HUD, or as virtual buttons and axes known by string names. Later siblings draw over earlier
 * ones, so the order of the build calls is also the layering. createTeleportMission() makes a
 * second canvas and needs the HUD to exist first.
 */
#include "content/DrivingHud.h"

#include "core/DataStore.h"
#include "garage/LoadingScens.h"
#include "multiplayer/ChatBox.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/Texture2D.h"
#include "platform/terrain/TerrainData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/OnScreenKeyboard.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/VirtualAxisControl.h"
#include "platform/ui/VirtualButtonControl.h"
#include "scenes/CarUIControl.h"
#include "scenes/DroneInfoUI.h"
#include "scenes/DroneJoystick.h"
#include "scenes/FreeModeScript.h"
#include "scenes/GameManager.h"
#include "scenes/NavigationMap.h"
#include "scenes/OnScreenSteeringWheelController.h"
#include "scenes/SceneNames.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

using namespace engine;

namespace {

// The look: dark glassy panels, a warm accent, bright pedals, white bold text with a dark edge.
constexpr Color panelColor(0.07f, 0.08f, 0.11f, 0.78f);
constexpr Color buttonColor(0.14f, 0.16f, 0.21f, 0.9f);
constexpr Color accent(1.0f, 0.62f, 0.1f);
// Besides the gas pedal, this paints the health bar, the confirming buttons and the award amounts,
// so a change here shows in all of those places.
constexpr Color gasColor(0.24f, 0.78f, 0.3f, 0.95f);
// Also used for the last part of the rev band, the temperature needle and the refusing or quitting
// buttons.
constexpr Color brakeColor(0.9f, 0.22f, 0.2f, 0.95f);
constexpr Color white(1.0f, 1.0f, 1.0f);
constexpr Color dim(0.75f, 0.78f, 0.85f);
// The side of the map area and the resolution of its images, kept equal so that one map unit stays
// one pixel. The 300 unit map panel leaves a margin of 10 around it: 10 + 280 + 10.
constexpr float MapSide = 280.0f;

// A sprite of the size whose pixels the function paints, from the pixel's centre in -1..1 across (x right, y up);
// made once for each key and kept.
template <class Key>
std::shared_ptr<Sprite> painted(const Key& key, int width, int height, const std::function<Color(float, float)>& pixel)
{
    // Each key type gets its own map, because the static belongs to one instantiation of the
    // template. The key must tell apart everything the pixel function depends on: the function
    // itself is not compared, so two pictures under one key would both show the first one painted.
    static std::map<Key, std::shared_ptr<Sprite>> made;
    // On first use this inserts a null entry. The reference stays bound to that entry, and the
    // assignment in the last line fills it for later callers.
    auto& sprite = made[key];
    if (sprite)
        return sprite;
    // Clamping keeps filtering at one edge from mixing in pixels of the opposite edge, which would
    // leave a fringe around the shape.
    auto texture = std::make_shared<Texture2D>(width, height, Color::clear());
    texture->wrap = TextureWrap::Clamp;
    // The half added to x and y samples each pixel at its centre. With a width of 64, x = 0 gives
    // 0.5 / 64 * 2 - 1 = -0.984 and x = 63 gives 0.984, so the picture is symmetric and the
    // function is not asked about exactly -1 or 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture->setPixel(x, y, pixel((x + 0.5f) / width * 2.0f - 1.0f, (y + 0.5f) / height * 2.0f - 1.0f));
    texture->apply();
    return sprite = Sprite::create(texture);
}

// A filled disc (ring = 0) or a ring of that width as a fraction of the radius, with a soft edge.
std::shared_ptr<Sprite> disc(float ring = 0.0f)
{
    constexpr int size = 128;
    return painted(ring, size, size, [ring](float dx, float dy) {
        const float r = std::sqrt(dx * dx + dy * dy);
        // A step of 1 in r is 64 pixels, so the alpha falls from 1 to 0 across the outermost
        // pixel: r = 0.984 gives 1, r = 0.99 gives 0.64, r = 1 gives 0.
        float a = std::clamp((1.0f - r) * size * 0.5f, 0.0f, 1.0f);
        // The inner edge gets the same one pixel ramp, and the smaller alpha wins. For a ring of
        // 0.2 the alpha is 0 up to r = 0.8 and reaches 1 at about r = 0.816.
        if (ring > 0.0f)
            a = std::min(a, std::clamp((r - (1.0f - ring)) * size * 0.5f, 0.0f, 1.0f));
        return Color(1, 1, 1, a);
    });
}

// A rounded rectangle drawn at the pixel size it is shown at, so its corners stay round.
std::shared_ptr<Sprite> rounded(int width, int height, int radius)
{
    // All three numbers are in the key because each of them changes the picture. Elements of the
    // same size and radius share one sprite and differ only in the tint of their Image.
    return painted(std::tuple{width, height, radius}, width, height, [=](float u, float v) {
        const float x = (u + 1.0f) * 0.5f * width, y = (v + 1.0f) * 0.5f * height;
        // The nearest point of the inner rectangle, the shape shrunk by the radius on every side.
        // std::clamp needs its lower bound not above its upper one, so the radius may be at most
        // half of the shorter side; panel() cuts it to that, and direct callers must do so
        // themselves.
        const float cx = std::clamp(x, float(radius), float(width - radius));
        const float cy = std::clamp(y, float(radius), float(height - radius));
        // Opacity follows the distance from the inner rectangle. With a radius of 14, a distance
        // of 13.5 is solid, 14 is half and 14.5 is clear. Pixels along a straight edge lie at
        // 13.5, so only the corners are softened.
        return Color(1, 1, 1, std::clamp(radius - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f));
    });
}

// An arrow head pointing up, for the checkpoint and player arrows: a chevron, the outer triangle less a smaller one
// cut from its base.
Color chevron(float u, float v)
{
    // From here u runs from -0.5 to 0.5 across and v from 0 at the base to 1 at the top, so the
    // widths below are fractions of the sprite.
    u *= 0.5f;
    v = (v + 1.0f) * 0.5f;
    // The half width shrinks from 0.5 at the base to nothing at v = 0.95, which is the tip.
    const bool outer = v < 0.95f && std::abs(u) < 0.5f * (0.95f - v) / 0.95f;
    // The notch has a half width of 0.3 at the base and closes at v = 0.45. On the centre line, v
    // = 0.3 is therefore cut out while v = 0.5 is solid.
    const bool notch = v < 0.45f && std::abs(u) < 0.3f * (0.45f - v) / 0.45f;
    return Color(1, 1, 1, outer && !notch ? 1.0f : 0.0f);
}

std::shared_ptr<Sprite> arrowHead()
{
    // The pictures with string keys share one map, so each needs a name of its own; reusing
    // "arrow" for something else would return this chevron.
    return painted(std::string("arrow"), 64, 64, chevron);
}

// The same pointing right: the minimap turns its markers from east, by 90 degrees less the vehicle's heading.
std::shared_ptr<Sprite> mapMarker()
{
    // Swapping the arguments feeds the sprite's x to the chevron as its height, which moves the
    // tip from the top edge to the right edge.
    return painted(std::string("map marker"), 64, 64, [](float u, float v) { return chevron(v, u); });
}

// A route's start or finish on the minimap: a disc ringed in black, tinted by the map when it bakes its routes.
std::shared_ptr<Texture2D> routeStamp()
{
    // Built anew on each call and returned as a bare texture, not through painted(), since the
    // minimap takes it as a stamp for its own picture and not as a sprite.
    constexpr int side = 12;
    auto stamp = std::make_shared<Texture2D>(side, side, Color::clear());
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The distance in pixels from the stamp's centre at (6, 6). Pixel (6, 6) lies 0.7 away
            // and is white, pixel (0, 5) lies 5.5 away and falls in the black rim between 4.5 and
            // 6, and the corner at 7.8 stays clear.
            const float r = std::hypot(x + 0.5f - side * 0.5f, y + 0.5f - side * 0.5f);
            if (r < side * 0.5f)
                stamp->setPixel(x, y, r < side * 0.5f - 1.5f ? Color::white() : Color(0, 0, 0, 1));
        }
    stamp->apply();
    return stamp;
}

// The tachometer's scale: a 240 degree band from green through yellow to red, open at the bottom, with a tick every
// twelfth of it.
std::shared_ptr<Sprite> revBand()
{
    // atan2 gets x before y, so the angle is measured clockwise from straight up. Up gives t = (0
    // + 120) / 240 = 0.5, a quarter turn to the right gives 0.875, and the two ends at -120 and
    // 120 degrees give 0 and 1.
    return painted(std::string("revs"), 192, 192, [](float dx, float dy) {
        const float r = std::sqrt(dx * dx + dy * dy);
        // 0 at the lower left end of the band, 1 at the lower right; the needle sweeps the same way.
        const float t = (std::atan2(dx, dy) * math::rad2Deg + 120.0f) / 240.0f;
        // A t outside 0 to 1 is the 120 degree gap at the bottom. The radius limits leave a band
        // 0.14 of the radius thick.
        if (t < 0.0f || t > 1.0f || r > 0.98f || r < 0.84f)
            return Color::clear();
        const Color c = t < 0.6f ? Color(0.3f, 0.85f, 0.35f) : t < 0.82f ? Color(1.0f, 0.8f, 0.15f) : brakeColor;
        // The 0.04 centres each mark on its twelfth, since the fraction is below 0.08 from 0.04
        // before it to 0.04 after it. A twelfth is 20 degrees, so a mark is 1.6 degrees wide; at
        // both ends of the band only the inner half shows.
        const bool tick = std::fmod(t * 12.0f + 0.04f, 1.0f) < 0.08f;
        return tick ? white : Color(c.r, c.g, c.b, 0.95f);
    });
}

// Turns the layout into objects: static helpers for placing, painting and lettering, and methods
// for whole controls and windows built from them. Only button() touches the HUD, to bind an
// operation by name, so the rest also works for other canvases such as the teleport mission's.
class Builder
{
public:
    // Keeps a reference, so the HUD must outlive the builder; both users here make the builder as
    // a local and drop it once the layout stands.
    explicit Builder(CarUIControl& hud) : hud_(hud) {}

    // A node anchored at (ax, ay) of its parent with the same pivot, at the offset, of the size.
    static RectTransform* node(const std::string& name, Transform* parent, float ax, float ay, float x, float y,
                               float w, float h)
    {
        auto* r = GameObject::create(name, parent)->addComponent<RectTransform>();
        // With both anchors on one point the size delta is the size itself. Because the pivot is
        // set to the same fraction, the offset runs from a corner or edge to the matching one: (1,
        // 1) with -24, -20 puts the top right corner 24 left of and 20 below the parent's.
        r->setAnchors({ax, ay}, {ax, ay});
        r->setPivot({ax, ay});
        r->setSizeDelta({w, h});
        r->setAnchoredPosition({x, y});
        return r;
    }
    static RectTransform* centred(const std::string& name, Transform* parent, float x, float y, float w, float h)
    {
        auto* r = node(name, parent, 0.5f, 0.5f, x, y, w, h);
        r->setPivot({0.5f, 0.5f});
        return r;
    }
    // Stretches over the whole parent and follows it when its size changes. Its size delta is 0 by
    // 0, so code that reads the size from there, such as panel(), row() and windowText(), cannot
    // use such a node.
    static RectTransform* fill(const std::string& name, Transform* parent)
    {
        auto* r = GameObject::create(name, parent)->addComponent<RectTransform>();
        r->setAnchors({0, 0}, {1, 1});
        r->setSizeDelta({0, 0});
        return r;
    }
    static Image* paint(RectTransform* r, const Color& color, std::shared_ptr<Sprite> sprite = nullptr)
    {
        auto* image = r->gameObject()->addComponent<Image>();
        // The painted shapes are white, so this colour tints them and one cached sprite serves
        // every colour. Without a sprite the image is a plain rectangle, as for the wheel's
        // spokes.
        image->color = color;
        image->sprite = std::move(sprite);
        return image;
    }
    static Image* panel(RectTransform* r, const Color& color = panelColor, int radius = 14)
    {
        // The corners are drawn for the size at this moment, so the node must have its final size
        // first; resizing it later would stretch them. The radius is cut to half of the shorter
        // side to meet what rounded() requires, and neither side goes below 8 pixels.
        const Vector2 size = r->sizeDelta();
        return paint(r, color,
                     rounded(std::max(8, int(size.x)), std::max(8, int(size.y)),
                             std::min(radius, int(std::min(size.x, size.y) / 2))));
    }
    // The text gets a child that fills the parent, so the parent's box is what the alignment works
    // in. The default child name matters: buildGauge() finds the gauge handle's text by looking
    // for "Label".
    static Text* label(Transform* parent, const std::string& text, int size, const Color& color = white,
                       TextAnchor alignment = TextAnchor::MiddleCenter, const std::string& name = "Label")
    {
        auto* t = fill(name, parent)->gameObject()->addComponent<Text>();
        t->text = text;
        t->fontSize = size;
        t->font = "DejaVuSans-Bold";
        t->fontStyle = FontStyle::Bold;
        t->color = color;
        t->alignment = alignment;
        auto* edge = t->gameObject()->addComponent<Outline>();
        edge->effectColor = Color(0, 0, 0, 0.6f);
        return t;
    }

    // A rounded button with a caption; calls the HUD operation by name when tapped, when one is given.
    Button* button(const std::string& name, Transform* parent, float ax, float ay, float x, float y, float w, float h,
                   const std::string& caption, int size = 20, const Color& color = buttonColor,
                   const std::string& operation = "")
    {
        RectTransform* r = node(name, parent, ax, ay, x, y, w, h);
        // The radius follows the shorter side: 76 gives 29 and 62 gives 23. Dividing by more than
        // 2 keeps it below the limit of half a side.
        panel(r, color, int(std::min(w, h) / 2.6f));
        label(r->transform(), caption, size);
        auto* b = r->gameObject()->addComponent<Button>();
        // The name must be one registered as callable for the HUD, the way ControlSchemeSwitch
        // registers its own at the end of its class. Left empty, the button does nothing until the
        // caller adds a listener or binds it to another component.
        if (!operation.empty())
            b->bindCall(hud_, operation);
        return b;
    }
    // The same button writing a virtual button of the game instead (or as well).
    Button* virtualButton(const std::string& name, Transform* parent, float ax, float ay, float x, float y, float w,
                          float h, const std::string& caption, const std::string& inputName, int size = 20,
                          const Color& color = buttonColor)
    {
        // The input name is passed on as it stands, with no check here, so it must match letter
        // for letter the name the game reads.
        RectTransform* r = node(name, parent, ax, ay, x, y, w, h);
        panel(r, color, int(std::min(w, h) / 2.6f));
        label(r->transform(), caption, size);
        // The virtual button takes the finger first; the button still sees the tap for its feedback.
        r->gameObject()->addComponent<VirtualButtonControl>()->buttonName = inputName;
        // Returned so that the caller can hang more on the same tap, as the drivetrain rows do
        // with their notices.
        return r->gameObject()->addComponent<Button>();
    }
    // A round hold control of a virtual axis (arrows, pedals).
    RectTransform* axisPad(const std::string& name, Transform* parent, float ax, float ay, float x, float y, float w,
                           float h, const std::string& axis, float value, const Color& color,
                           const std::string& caption, int size, bool round)
    {
        RectTransform* r = node(name, parent, ax, ay, x, y, w, h);
        // The disc is stretched to the node's size, so a round pad needs equal width and height to
        // look round.
        if (round)
            paint(r, color, disc());
        else
            panel(r, color, 22);
        label(r->transform(), caption, size);
        // The pad holds its axis at the given value while pressed. Two pads with opposite values
        // share one axis, such as Left at -1 and Right at 1 on "Horizontal", so the axis name has
        // to be the same in both.
        auto* control = r->gameObject()->addComponent<VirtualAxisControl>();
        control->axisName = axis;
        control->heldValue = value;
        return r;
    }

    // A centred window with a title and a body text; hidden by the HUD's first frame.
    RectTransform* window(const std::string& name, Transform* parent, float w, float h, const std::string& title)
    {
        RectTransform* r = centred(name, parent, 0, 20, w, h);
        panel(r, Color(0.06f, 0.07f, 0.1f, 0.92f), 20);
        // The title takes the strip from 14 to 58 units below the top edge, so contents start
        // lower than that unless the title is empty. The node's name is looked up again by the
        // trail race window.
        RectTransform* bar = node("Title", r->transform(), 0.5f, 1.0f, 0, -14, w - 40, 44);
        label(bar->transform(), title, 26, accent);
        return r;
    }
    Text* windowText(RectTransform* window, const std::string& name, float y, float h, int size,
                     const std::string& text = "")
    {
        // y counts from the window's top edge and is negative going down. The width comes from the
        // window's size, less 24 on each side.
        RectTransform* r = node(name, window->transform(), 0.5f, 1.0f, 0, y, window->sizeDelta().x - 48, h);
        return label(r->transform(), text, size, white, TextAnchor::MiddleCenter, "Text");
    }
    // A row of two texts: a caption on the left and a value on the right.
    Text* row(RectTransform* window, const std::string& caption, float y)
    {
        // The caption serves as node name and as visible text. Both labels fill this node and are
        // aligned to opposite sides, so a long value can run into its caption. Rows are 34 high,
        // and callers step by 38 to leave 4 between them.
        RectTransform* r = node(caption, window->transform(), 0.5f, 1.0f, 0, y, window->sizeDelta().x - 64, 34);
        label(r->transform(), caption, 20, dim, TextAnchor::MiddleLeft, "Caption");
        return label(r->transform(), "", 22, white, TextAnchor::MiddleRight, "Value");
    }

    // Used only to bind operations by name in button().
    CarUIControl& hud_;
};

// The settings' control-scheme switch in the pause panel: arrows, tilt, steering wheel, round again. The chosen
// panel shows as soon as the game resumes.
class ControlSchemeSwitch : public Component
{
public:
    // The button's own text, set by buildWindows() right after this component is added; refresh()
    // does nothing while it is null.
    Ref<Text> caption;

    static std::string name(int scheme)
    {
        // The stored scheme is 0 for arrows, 1 for tilt and 2 for the wheel; a value outside that
        // range also reads as arrows.
        return scheme == 1 ? "Controls: TILT" : scheme == 2 ? "Controls: WHEEL" : "Controls: ARROWS";
    }
    // The button is built with an empty text, so this writes its first caption from the stored
    // setting.
    void onStart() override { refresh(); }
    void NextControlScheme()
    {
        // Steps 0, 1, 2 and back to 0. With nothing stored the scheme counts as 0, so the first
        // tap stores 1, tilt. The new value is stored before the HUD is called below, so what the
        // HUD reads then is already the new scheme.
        DataStore::SetInt(CarUIControl::ControlsTypeKey, (DataStore::GetInt(CarUIControl::ControlsTypeKey, 0) + 1) % 3);
        refresh();
        if (CarUIControl* hud = CarUIControl::Instance.get())
            hud->RecallResumeButton();
    }

private:
    void refresh()
    {
        if (Text* t = caption.get())
            t->text = name(DataStore::GetInt(CarUIControl::ControlsTypeKey, 0));
    }
};

// bindCall() finds the method by this string, so it has to stay equal to the one buildWindows()
// passes.
ENGINE_CALLABLE(ControlSchemeSwitch, "NextControlScheme", &ControlSchemeSwitch::NextControlScheme);

// A short click for the extras buttons' feedback.
std::shared_ptr<AudioClip> clickClip()
{
    // A twenty-fifth of a second: 22050 / 25 = 882 samples in one channel.
    constexpr int rate = 22050, length = rate / 25;
    auto clip = AudioClip::create("HudClick", length, 1, rate);
    std::vector<float> samples(length);
    // A tone of about 1.2 kHz (0.35 * 22050 / 6.28) that fades by a factor of e every 180 samples.
    // It starts at sin(0) = 0 and has dropped below a hundredth by the last sample, so neither end
    // adds a pop of its own.
    for (int i = 0; i < length; ++i)
        samples[static_cast<size_t>(i)] = std::sin(i * 0.35f) * std::exp(-i / 180.0f) * 0.8f;
    clip->setData(samples, 0);
    return clip;
}

// Creates all three steering schemes and both kinds of pedals, then hands their objects to the
// HUD, which can switch between them. The steering panels lie under one node and the pedals under
// another, so changing the steering panel leaves the pedals alone.
void buildControls(Builder& b, CarUIControl& hud, Transform* root)
{
    Transform* controls = Builder::fill("Controls", root)->transform();

    // Arrows: two big thumb pads at the lower left.
    Transform* arrows = Builder::fill("ArrowControls", controls)->transform();
    // The pads span 28 to 178 and 200 to 350 from the left edge, a gap of 22 between the thumbs.
    b.axisPad("Left", arrows, 0, 0, 28, 28, 150, 150, "Horizontal", -1.0f, Color(1, 1, 1, 0.22f), "<", 64, true);
    b.axisPad("Right", arrows, 0, 0, 200, 28, 150, 150, "Horizontal", 1.0f, Color(1, 1, 1, 0.22f), ">", 64, true);
    hud.ArrowControls = arrows->gameObject();

    // Tilt: the phone steers; the pad shows it and holds the tilt reader.
    Transform* tilt = Builder::fill("TiltControls", controls)->transform();
    // The width of 322 covers the same stretch as the two arrow pads with their gap: 150 + 22 +
    // 150.
    RectTransform* tiltPad = Builder::node("TiltPad", tilt, 0, 0, 28, 28, 322, 110);
    Builder::panel(tiltPad, Color(1, 1, 1, 0.16f), 40);
    Builder::label(tiltPad->transform(), "TILT TO STEER", 24);
    auto* reader = tiltPad->gameObject()->addComponent<VirtualAxisControl>();
    reader->mode = AxisControlMode::Tilt;
    reader->sensitivity = 2.0f;
    hud.TiltControls = tilt->gameObject();
    // Only one panel starts shown, and the HUD's first frame shows the chosen one last.
    tilt->gameObject()->setActive(false);

    // Steering wheel: a large rim with spokes and a top mark, turned by the finger.
    Transform* wheelPanel = Builder::fill("SteeringWheelControls", controls)->transform();
    RectTransform* wheel = Builder::node("Wheel", wheelPanel, 0, 0, 24, 18, 270, 270);
    // The wheel has to turn about its middle, but node() put the pivot in the corner. Moving the
    // pivot alone would shift the wheel, so its position becomes the corner offset plus half the
    // side: 24 + 135 across and 18 + 135 up.
    wheel->setPivot({0.5f, 0.5f});
    wheel->setAnchoredPosition({24 + 135, 18 + 135});
    Builder::paint(wheel, Color(0.1f, 0.1f, 0.12f, 0.85f), disc(0.2f));
    // The angles are counted from the right, counterclockwise, while an unturned spoke points up,
    // hence the 90 taken off: 90 becomes 0 and 210 becomes 120. With its pivot at the foot a spoke
    // reaches 120 out from the centre, past the rim's inner edge at 135 * 0.8 = 108, so no gap
    // shows.
    for (float angle : {90.0f, 210.0f, 330.0f}) {
        RectTransform* spoke = Builder::centred("Spoke", wheel->transform(), 0, 0, 24, 120);
        spoke->setPivot({0.5f, 0.0f});
        spoke->transform()->setLocalEulerAngles({0, 0, angle - 90.0f});
        Builder::paint(spoke, Color(0.16f, 0.16f, 0.19f, 0.9f));
    }
    // Made after the spokes so that it covers the place where their feet meet.
    Builder::paint(Builder::centred("Hub", wheel->transform(), 0, 0, 70, 70), Color(0.2f, 0.2f, 0.24f, 0.95f), disc());
    // Spans 103 to 133 from the centre and so lies on the rim. Like the spokes and the hub it is a
    // child of the wheel and turns with it.
    Builder::paint(Builder::centred("Mark", wheel->transform(), 0, 118, 16, 30), accent);
    wheel->gameObject()->addComponent<OnScreenSteeringWheelController>();
    hud.SteeringWheelControls = wheelPanel->gameObject();
    wheelPanel->gameObject()->setActive(false);

    // Pedals at the lower right: gas and brake pads, or the slide accelerator.
    Transform* pedals = Builder::fill("Pedals", root)->transform();
    // Counted from the right edge, the gas pad covers 28 to 148, the brake 168 to 288 and the
    // e-brake 308 to 418. The brake is only 150 high, which leaves room for SHIFT + above it at
    // 196.
    RectTransform* gas =
        b.axisPad("Gas", pedals, 1, 0, -28, 28, 120, 210, "Vertical", 1.0f, gasColor, "GAS", 24, false);
    RectTransform* brake =
        b.axisPad("Brake", pedals, 1, 0, -168, 28, 120, 150, "Vertical", -1.0f, brakeColor, "BRAKE", 20, false);
    hud.TouchAccelerators = {gas->gameObject(), brake->gameObject()};
    // Stands in the same corner as the gas pad and writes the same axis, so only one of the two
    // sets may be shown; this one starts hidden.
    RectTransform* slide = Builder::node("SlideAccelerator", pedals, 1, 0, -28, 28, 110, 300);
    Builder::panel(slide, Color(1, 1, 1, 0.18f), 40);
    // The empty lines push the two words towards the ends of the slide, gas at the top and brake
    // at the bottom.
    Builder::label(slide->transform(), "GAS\n\n\n\nBRAKE", 18);
    auto* slider = slide->gameObject()->addComponent<VirtualAxisControl>();
    slider->axisName = "Vertical";
    slider->mode = AxisControlMode::SlideVertical;
    hud.SlideAccelerators = {slide->gameObject()};
    slide->gameObject()->setActive(false);

    hud.EbrakeButtons = {
        b.virtualButton("Ebrake", pedals, 1, 0, -308, 28, 110, 80, "E-BRAKE", "Ebrake", 18)->gameObject()};
    hud.GearShifters = {
        b.virtualButton("ShiftUp", pedals, 1, 0, -168, 196, 120, 64, "SHIFT +", "ShiftUp", 18)->gameObject(),
        b.virtualButton("ShiftDown", pedals, 1, 0, -308, 120, 110, 64, "SHIFT -", "ShiftDown", 18)->gameObject()};
}

// The dial sits low between the steering arrows and the pedals, small enough that the vehicle the chase camera
// holds in the middle of the screen (and the drone it follows) stays in sight above it.
void buildGauge(Builder& b, CarUIControl& hud, Transform* root)
{
    // The numbers in this function are written for a dial 250 across and scaled by this, so the
    // dial comes out at 190. Changing it resizes the whole instrument with its proportions kept.
    constexpr float k = 0.76f;
    const auto px = [](float v) { return v * k; };
    // Font sizes and sprite sizes are whole numbers, so this rounds to the nearest: 54 gives 41.04
    // and becomes 41, 18 gives 13.68 and becomes 14.
    const auto whole = [](int size) { return static_cast<int>(static_cast<float>(size) * k + 0.5f); };
    RectTransform* gauge = Builder::node("MainGauge", root, 0.5f, 0, 0, 8, px(250), px(250));
    gauge->setPivot({0.5f, 0.0f});
    Builder::paint(gauge, Color(0.05f, 0.06f, 0.08f, 0.82f), disc());
    Builder::paint(Builder::centred("Band", gauge->transform(), 0, 0, px(236), px(236)), white, revBand());

    // The needle turns about the dial's centre and is drawn only near the rim, clear of the speed.
    RectTransform* needle = Builder::centred("RevsPointer", gauge->transform(), 0, 0, 2, 2);
    // The tip is a child placed off centre in a tiny parent, so turning the parent swings the tip
    // around the dial. Before scaling it reaches from 62 to 106 out, which just overlaps the
    // band's inner edge at 118 * 0.84 = 99.
    RectTransform* tip = Builder::centred("Tip", needle->transform(), 0, px(84), px(8), px(44));
    Builder::paint(tip, accent, rounded(whole(8), whole(44), whole(4)));
    hud.RevsPointer = needle;
    // These are the ends of the band in revBand(): positive angles turn counterclockwise, so 120
    // points to the lower left, where t is 0, and -120 to the lower right, where t is 1. Change
    // the band and these angles together.
    hud.TachoMinAngle = 120.0f;
    hud.TachoMaxAngle = -120.0f;
    hud.MinRevs = 0.0f;
    // With twelve steps on the band, 6000 revs put the ticks 500 apart.
    hud.MaxRevs = 6000.0f;

    hud.SpeedText = Builder::label(
        Builder::centred("Speed", gauge->transform(), 0, px(46), px(200), px(64))->transform(), "0", whole(54));
    Builder::label(Builder::centred("Unit", gauge->transform(), 0, px(6), px(120), px(28))->transform(), "MPH",
                   whole(18), dim);
    Builder::label(Builder::centred("Rpm", gauge->transform(), 0, px(-100), px(140), px(22))->transform(), "RPM x1000",
                   whole(13), dim);
    RectTransform* gearBox = Builder::centred("Gear", gauge->transform(), 0, px(-52), px(64), px(56));
    Builder::panel(gearBox, Color(0, 0, 0, 0.6f), whole(12));
    hud.GearTexts = {Builder::label(gearBox->transform(), "1", whole(36), accent)};

    // Health under the dial, temperature and tilt at its sides.
    RectTransform* hpBack = Builder::node("Health", gauge->transform(), 0.5f, 0, 0, px(-12), px(230), px(14));
    hpBack->setPivot({0.5f, 0.0f});
    Builder::panel(hpBack, Color(0, 0, 0, 0.7f), whole(7));
    RectTransform* hp = Builder::fill("Bar", hpBack->transform());
    // The bar fills its parent and has no size of its own to read, so the sprite is asked for at
    // the parent's size here and panel() is not used.
    Image* hpBar = Builder::paint(hp, gasColor, rounded(whole(230), whole(14), whole(7)));
    // A filled image is cut off at its fill amount and not squeezed, so the rounded left end keeps
    // its shape as the bar gets shorter.
    hpBar->type = ImageType::Filled;
    hpBar->fillMethod = FillMethod::Horizontal;
    hud.HPBar = hpBar;

    // Hangs off the dial's left edge: it starts 96 units out and is 84 wide, which leaves 12
    // between them before scaling. The inclinometer mirrors this on the right.
    RectTransform* thermo = Builder::node("Thermometer", gauge->transform(), 0, 0.5f, px(-96), px(-40), px(84), px(84));
    Builder::paint(thermo, Color(0.05f, 0.06f, 0.08f, 0.82f), disc());
    Builder::label(Builder::centred("T", thermo->transform(), 0, px(-22), px(60), px(20))->transform(), "TEMP",
                   whole(12), dim);
    RectTransform* tNeedle = Builder::centred("TemperatureArrow", thermo->transform(), 0, px(-6), px(5), px(34));
    // The needle swings from its foot. The position is written again after the pivot has moved, so
    // that it is the foot, not the middle, that sits 6 units below the centre.
    tNeedle->setPivot({0.5f, 0.0f});
    tNeedle->setAnchoredPosition({0, px(-6)});
    Builder::paint(tNeedle, brakeColor);
    hud.TemperatureArrow = tNeedle;
    hud.ThermometerMinAngle = 60.0f;
    hud.ThermometerMaxAngle = -60.0f;
    // Starts at the minimum angle, so the needle does not stand straight up before its first
    // update.
    tNeedle->transform()->setLocalEulerAngles({0, 0, 60.0f});

    RectTransform* incl = Builder::node("Inclinometer", gauge->transform(), 1, 0.5f, px(96), px(-40), px(84), px(84));
    Builder::paint(incl, Color(0.05f, 0.06f, 0.08f, 0.82f), disc());
    RectTransform* ring = Builder::centred("InclinometerHolder", incl->transform(), 0, 0, px(70), px(70));
    Builder::paint(ring, Color(1, 1, 1, 0.5f), disc(0.12f));
    // A child of the ring, so it moves and turns with the ring as well as on its own.
    RectTransform* horizon = Builder::centred("InclinometerBG", ring->transform(), 0, 0, px(60), px(4));
    Builder::paint(horizon, accent);
    hud.InclinometerHolder = ring;
    hud.InclinometerBG = horizon;

    hud.MainGauge = gauge->gameObject();
    // A child of the root and not of the gauge, so it stays on screen to bring the gauge back once
    // that is hidden. It sits 4 units above the dial: 8 + 190 + 4 = 202 from the bottom.
    Button* handle =
        b.button("GaugeHandle", root, 0.5f, 0, 0, 8 + px(250) + 4, 56, 30, "v", 18, buttonColor, "ToggleGauge");
    // Relies on the default child name that label() gives; the result of find() is used at once,
    // so renaming the label would break this line.
    hud.HideGaugeImage = handle->gameObject()->transform()->find("Label")->gameObject();
}

void buildTopBar(Builder& b, CarUIControl& hud, Transform* root)
{
    Transform* top = Builder::fill("TopBar", root)->transform();
    // The buttons stand in steps of 88 leftwards from the right edge, 76 for the button and 12 for
    // the gap: -24, -112, -200, -288, -376.
    b.button("Pause", top, 1, 1, -24, -20, 76, 76, "II", 30, buttonColor, "ShowPause");
    Button* camera = b.button("Camera", top, 1, 1, -112, -20, 76, 76, "CAM", 18, buttonColor);
    // The HUD is looked up at the moment of the tap, so a tap after it has gone finds null and
    // does nothing.
    camera->onClick.addListener([] {
        if (CarUIControl* h = CarUIControl::Instance.get())
            h->SwitchCamera();
    });
    b.button("Map", top, 1, 1, -200, -20, 76, 76, "MAP", 18, buttonColor, "ToggleMap");
    hud.enterDroneModeButton = b.button("Drone", top, 1, 1, -288, -20, 76, 76, "DRONE", 15, buttonColor, "LaunchDrone");
    // Takes exactly the place of the DRONE button, so at most one of the two should be shown at a
    // time.
    hud.returnToVehicleButton = b.button("BackToCar", top, 1, 1, -288, -20, 76, 76, "CAR", 16, accent, "LandDrone");
    // Only in a room of players; it sits last so the others keep their places.
    hud.MultiplayerLabelsButton =
        b.button("Labels", top, 1, 1, -376, -20, 76, 76, "TAGS", 16, buttonColor, "ToggleMultiplayerLabels")
            ->gameObject();

    RectTransform* note = Builder::node("Notification", root, 0.5f, 1, 0, -28, 720, 48);
    hud.NotificationText = Builder::label(note->transform(), "", 28, Color(1.0f, 0.85f, 0.3f));

    RectTransform* directional = Builder::node("DirectionalArrow", root, 0.5f, 0.5f, 0, 180, 44, 44);
    directional->setPivot({0.5f, 0.5f});
    hud.DirectionalArrow = Builder::paint(directional, Color(0, 1, 0, 0.8f), arrowHead());
    directional->gameObject()->setActive(false);

    // Starts 110 below the top edge, which clears the button row ending at 20 + 76 = 96.
    RectTransform* map = Builder::node("MapPanel", root, 1, 1, -24, -110, 300, 300);
    Builder::panel(map, panelColor, 16);
    // The map itself, one map unit a pixel, with the markers placed from its lower left corner.
    RectTransform* area = Builder::node("MapArea", map->transform(), 0, 0, 10, 10, MapSide, MapSide);
    auto* minimap = map->gameObject()->addComponent<NavigationMap>();
    minimap->imageResolution = static_cast<int>(MapSide);
    // The background, the elements and then the player's marker are made in this order, so the
    // marker draws on top and the background at the bottom.
    minimap->MapBackgroundImage = Builder::paint(Builder::fill("Background", area->transform()), white);
    minimap->MapElementsImage = Builder::paint(Builder::fill("Elements", area->transform()), white);
    RectTransform* marker = Builder::node("PlayerMarker", area->transform(), 0, 0, 0, 0, 22, 22);
    // Anchored in the lower left corner but pivoted in its middle, so the marker's position is
    // directly a point of the map in pixels and it turns on that spot.
    marker->setPivot({0.5f, 0.5f});
    Builder::paint(marker, white, mapMarker());
    minimap->PlayerMarker = marker;
    minimap->PlayerMarkerColor = Color(0.2f, 0.9f, 1.0f);
    minimap->EventStamp = routeStamp();
    minimap->OtherCarsMarkerColor = Color(1.0f, 0.55f, 0.1f);
    hud.Map = map->gameObject();
}

void buildExtras(Builder& b, CarUIControl& hud, Transform* root)
{
    Transform* extras = Builder::fill("CarExtras", root)->transform();
    // One button per state of each drivetrain row; the shown one says what the vehicle has and switches it on.
    struct State
    {
        const char* name;
        const char* caption;
        // The virtual button a tap writes. It asks for the state to change to, not the one in the
        // caption: LOW is shown in low range and writes SetHighGear.
        const char* input;
        // The message for the state the tap leads to, so it goes with the input and not with the
        // caption.
        const char* notice;
    };
    // Puts the buttons of all the states on the same spot, so the HUD must show one and hide the
    // others. They are returned in the order listed, which makes the position in the list the
    // number of the state.
    auto rowOf = [&](const char* rowName, float y, std::initializer_list<State> states) {
        Transform* row = Builder::fill(rowName, extras)->transform();
        std::vector<Ref<GameObject>> buttons;
        for (const State& s : states) {
            Button* button = b.virtualButton(s.name, row, 0, 0.5f, 24, y, 110, 58, s.caption, s.input, 18);
            // Copied into the listener, which lives on after this loop; holding the loop's State
            // by reference would leave it dangling.
            const std::string notice = s.notice;
            button->onClick.addListener([notice] {
                if (CarUIControl* h = CarUIControl::Instance.get())
                    h->ExtrasChanged(notice);
            });
            buttons.push_back(button->gameObject());
        }
        return buttons;
    };
    hud.GearButtons =
        rowOf("Range", 170, {{"Low", "LOW", "SetHighGear", "High range"}, {"High", "HIGH", "SetLowGear", "Low range"}});
    // A ring of four: the button at place i writes the lock state i + 1, and the last one returns
    // to 0, with all differentials open.
    hud.DiffLockButtons = rowOf("Diff", 102,
                                {{"Open", "OPEN", "SetDiffLock1", "Rear locked"},
                                 {"Rear", "REAR", "SetDiffLock2", "Front and rear locked"},
                                 {"FrontRear", "F+R", "SetDiffLock3", "All locked"},
                                 {"All", "ALL", "SetDiffLock0", "Diffs open"}});
    // Not a full ring: RWD and FWD both lead to 4WD, and 4WD leads back to RWD, so none of these
    // buttons asks for FWD.
    hud.DriveButtons = rowOf(
        "Drive", 34,
        {{"RWD", "RWD", "SetDrive2", "4WD"}, {"FWD", "FWD", "SetDrive2", "4WD"}, {"4WD", "4WD", "SetDrive0", "RWD"}});
    // Begins the second column of switches: 24 + 110 + 12 = 146 from the left. The rows lie 68
    // apart, at 170, 102, 34 and -34.
    Button* repair = b.button("Repair", extras, 0, 0.5f, 146, 170, 110, 58, "REPAIR", 17);
    repair->onClick.addListener([] {
        if (CarUIControl* h = CarUIControl::Instance.get()) {
            // The cost is worked out before the window opens, so the player is not asked about an
            // earlier amount.
            h->CalculateRepairCost();
            if (GameObject* w = h->RepairWindow.get())
                w->setActive(true);
        }
    });
    hud.RepairButton = repair->gameObject();
    hud.FlipButton = b.button("Flip", extras, 0.5f, 0.5f, 0, 60, 180, 70, "FLIP", 26, accent, "FlipCar")->gameObject();
    hud.swapVehiclesButton = b.virtualButton("Swap", extras, 0, 0.5f, 146, 102, 110, 58, "", "SwapVehicles", 13);
    // The argument makes the search include inactive objects, which is needed because the whole
    // canvas is still inactive while it is being built.
    hud.swapButtonText = hud.swapVehiclesButton->gameObject()->getComponentInChildren<Text>(true);
    // HITCH and UNHITCH share one place, and so do LOAD and UNLOAD below, so only one of each pair
    // should be visible.
    hud.attachTrailerButton =
        b.virtualButton("AttachTrailer", extras, 0, 0.5f, 146, 34, 110, 58, "HITCH", "AttachTrailer", 17)->gameObject();
    hud.detachTrailerButton =
        b.virtualButton("DetachTrailer", extras, 0, 0.5f, 146, 34, 110, 58, "UNHITCH", "DetachTrailer", 15)
            ->gameObject();
    hud.loadOnOtherPlayerTrailerButton =
        b.virtualButton("LoadOnTrailer", extras, 0, 0.5f, 146, -34, 110, 58, "LOAD", "LoadOnOtherTrailer", 17)
            ->gameObject();
    hud.unloadFromOtherPlayerTrailerButton =
        b.virtualButton("UnloadFromTrailer", extras, 0, 0.5f, 146, -34, 110, 58, "UNLOAD", "UnloadFromOtherTrailer", 16)
            ->gameObject();
    hud.CarExtras = extras->gameObject();

    // A parent separate from the extras, so the winch controls can be shown or hidden without
    // touching the drivetrain switches. ATTACH and ASK lie on the same spot, as alternatives to
    // each other.
    Transform* winch = Builder::fill("WinchControls", root)->transform();
    hud.ToggleButton =
        b.virtualButton("Winch", winch, 0, 0.5f, 24, -34, 110, 58, "WINCH", "ToggleWinch", 17)->gameObject();
    hud.TowButton =
        b.virtualButton("Tow", winch, 1, 0.5f, -28, 60, 130, 70, "TOW", "TowWinch", 22, accent)->gameObject();
    hud.LeftArrowButton =
        b.virtualButton("LeftArrow", winch, 0.5f, 0.5f, -170, 0, 70, 70, "<", "LeftArrow", 30)->gameObject();
    hud.RightArrowButton =
        b.virtualButton("RightArrow", winch, 0.5f, 0.5f, 170, 0, 70, 70, ">", "RightArrow", 30)->gameObject();
    hud.LandAnchorButton =
        b.virtualButton("LandAnchor", winch, 0.5f, 0.5f, 0, -110, 160, 56, "GROUND", "LandAnchor", 18)->gameObject();
    hud.AttachButton =
        b.virtualButton("Attach", winch, 0.5f, 0.5f, 0, -180, 160, 56, "ATTACH", "Attach", 18, accent)->gameObject();
    hud.SendWinchRequestButton =
        b.virtualButton("SendWinchRequest", winch, 0.5f, 0.5f, 0, -180, 160, 56, "ASK", "SendWinchRequest", 18, accent)
            ->gameObject();
    hud.DetachAttachedCarButton =
        b.virtualButton("Detach", winch, 1, 0.5f, -28, -20, 130, 60, "DETACH", "Detach", 18)->gameObject();
    hud.WinchControls = winch->gameObject();
}

void buildRace(Builder& b, CarUIControl& hud, Transform* root)
{
    RectTransform* race = Builder::node("InRaceUI", root, 0.5f, 1, 0, -150, 360, 110);
    Builder::panel(race);
    hud.RaceTimeText = Builder::label(Builder::node("Time", race->transform(), 0.5f, 1, 0, -6, 340, 50)->transform(),
                                      "0:00:0", 40, white);
    hud.LapText = Builder::label(Builder::node("Lap", race->transform(), 0, 0, 14, 8, 160, 40)->transform(), "", 20,
                                 dim, TextAnchor::MiddleLeft);
    hud.WinchUsedText = Builder::label(Builder::node("Winch", race->transform(), 1, 0, -14, 8, 180, 40)->transform(),
                                       "", 18, dim, TextAnchor::MiddleRight);
    // The arrow to the next checkpoint shows with the race panel, under it.
    RectTransform* arrow = Builder::node("CheckpointArrow", race->transform(), 0.5f, 0, 0, -44, 72, 72);
    arrow->setPivot({0.5f, 0.5f});
    hud.CheckpointArrow = Builder::paint(arrow, Color(1.0f, 0.85f, 0.2f, 0.95f), arrowHead());
    hud.InRaceUI = race->gameObject();
    // QUIT and STOP call the same operation but are stored in separate fields. Both hang on the
    // root and not on the race panel, so they are shown and hidden independently of it.
    hud.RaceCancelButton =
        b.button("CancelRace", root, 0.5f, 1, 240, -150, 100, 50, "QUIT", 18, brakeColor, "CancelRace")->gameObject();
    hud.missionCancelButton =
        b.button("CancelMission", root, 0.5f, 1, -240, -150, 100, 50, "STOP", 18, brakeColor, "CancelRace")
            ->gameObject();

    RectTransform* countdown = Builder::centred("Countdown", root, 0, 60, 220, 220);
    Builder::paint(countdown, Color(0, 0, 0, 0.55f), disc());
    hud.CountdownText = Builder::label(countdown->transform(), "3", 120, accent);
    hud.Countdown = countdown->gameObject();
}

// One row of the chat's player list: the name, and the mute and unmute buttons, which act on the row's copy.
GameObject* playerRow(Builder& b, Transform* list)
{
    RectTransform* row = Builder::node("PlayerRow", list, 0, 1, 0, 0, 160, 24);
    auto* tab = row->gameObject()->addComponent<PlayerTab>();
    tab->background = Builder::panel(row, tab->otherPlayerColor, 6);
    RectTransform* name = Builder::node("Name", row->transform(), 0, 0.5f, 6, 0, 100, 22);
    tab->playerNameText = Builder::label(name->transform(), "", 10, white, TextAnchor::MiddleLeft);
    // Both buttons go on the same spot at the row's right end, where only the one that applies
    // should show; the last line of the loop stores each in its own field.
    for (const bool mute : {true, false}) {
        Button* button = b.button(mute ? "Mute" : "UnMute", row->transform(), 1, 0.5f, -3, 0, 48, 18,
                                  mute ? "MUTE" : "UNMUTE", 7, mute ? brakeColor : gasColor);
        // Bound to the component by name. A listener that captured this pointer would keep acting
        // on the template's tab from every copied row.
        button->bindCall(*tab, mute ? "MutePlayer" : "UnMutePlayer");
        (mute ? tab->muteButton : tab->unMuteButton) = button->gameObject();
    }
    return row->gameObject();
}

// The room's chat: a drawer at the left screen edge, below the private room's code. Its slide is the chat's own
// (168 units from tucked in to out); the drawer is drawn at 1.75 times those units so its text reads on the HUD,
// and its tucked edge is the screen's left edge. The handle beside it, above the vehicle's switches, slides it; the
// drawer opens over those switches while it is out.
void buildChat(Builder& b, CarUIControl& hud, Transform* windows)
{
    constexpr float scale = 1.75f;
    // The frame has no size and lies as far right as the tucked drawer lies left of it: -TuckedX *
    // 1.75 + TuckedX * 1.75 = 0, so the drawer's right edge meets the screen edge. The slide of
    // 168 units covers 168 * 1.75 = 294 on the HUD.
    RectTransform* frame = Builder::node("ChatBox", windows, 0, 1, -ChatBox::TuckedX * scale, -70, 0, 0);
    frame->transform()->setLocalScale({scale, scale, scale});
    auto* chat = frame->gameObject()->addComponent<ChatBox>();
    hud.ChatBox = frame->gameObject();

    RectTransform* holder = Builder::centred("ChatBoxHolder", frame->transform(), ChatBox::TuckedX, 0, 168, 230);
    // The pivot in the top right corner makes the holder's position that of its right edge, with
    // the drawer reaching 168 to the left and 230 down from there.
    holder->setPivot({1, 1});
    // Solid enough that the switches it opens over do not show through the text.
    Builder::panel(holder, Color(0.07f, 0.08f, 0.11f, 0.96f), 8);
    chat->ChatBoxHolder = holder;
    // Holds everything but the handle, which hangs on the holder itself, so the contents can be
    // switched off while the handle stays usable.
    RectTransform* drawer = Builder::fill("Drawer", holder->transform());
    chat->drawerContent = drawer->gameObject();

    const auto tab = [&](const char* name, float x, bool chatPage) {
        Button* button = b.button(name, drawer->transform(), 0, 1, x, -5, 78, 22, chatPage ? "CHAT" : "PLAYERS", 9);
        button->onClick.addListener([chat, chatPage] {
            if (ChatBox* box = Ref<ChatBox>(chat).get())
                box->ChangeTab(chatPage);
        });
        return button->gameObject()->addComponent<CanvasGroup>();
    };
    chat->chatButton = tab("ChatButton", 5, true);
    chat->playerListButton = tab("PlayerListButton", 85, false);

    RectTransform* page = Builder::node("ChatTab", drawer->transform(), 0, 1, 4, -32, 160, 194);
    Builder::paint(page, Color(0, 0, 0, 0.3f));
    // Clips the chat lines to the page, since the content can be taller than the page or scrolled
    // past it.
    page->gameObject()->addComponent<RectMask>();
    RectTransform* content = Builder::node("Content", page->transform(), 0, 1, 0, 0, 160, 194);
    // Stretched across the page's width and fixed to its top edge. A width delta of 0 then means
    // as wide as the page, while 194 is a real height that can grow downwards.
    content->setAnchors({0, 1}, {1, 1});
    content->setSizeDelta({0, 194});
    RectTransform* lines = Builder::node("Lines", content->transform(), 0, 1, 4, -2, 152, 190);
    // Stretched both ways, so the text follows the content's height. The deltas of -8 and -4, with
    // the offset of 4 and -2, leave margins of 4 at the sides and 2 above and below; the text sits
    // at the lower edge.
    lines->setAnchors({0, 0}, {1, 1});
    lines->setSizeDelta({-8, -4});
    chat->ChatText = Builder::label(lines->transform(), "", 9, white, TextAnchor::LowerLeft, "ChatText");
    auto* scroll = page->gameObject()->addComponent<ChatScrollView>();
    scroll->content = content;
    scroll->viewport = page;
    scroll->chat = chat;
    chat->scrollRect = scroll;
    chat->chatTab = page->gameObject();

    // Covers the same area as the chat page, so only one of the two pages should be active. The
    // layout group places the rows, which at 24 high with 3 between them come every 27 units.
    RectTransform* players = Builder::node("PlayerListTab", drawer->transform(), 0, 1, 4, -32, 160, 194);
    auto* rows = players->gameObject()->addComponent<LayoutGroup>();
    rows->spacing = 3;
    chat->playerTabTemplate = playerRow(b, players->transform());
    chat->playerListTab = players->gameObject();

    // The handle sticks out of the drawer's right edge, so it shows while the drawer is tucked in.
    RectTransform* handle = Builder::node("ChatHandle", holder->transform(), 1, 1, 0, 0, 28, 48);
    // Anchored to the holder's right edge but pivoted on its own left edge, so the handle lies
    // wholly outside the drawer.
    handle->setPivot({0, 1});
    Builder::panel(handle, buttonColor, 8);
    handle->gameObject()->addComponent<Button>()->bindCall(*chat, "ToggleChat");
    RectTransform* arrow = Builder::centred("Arrow", handle->transform(), 0, -6, 20, 20);
    // The arrow head is painted pointing up; a clockwise quarter turn makes it point right, the
    // way the drawer comes out.
    arrow->transform()->setLocalRotation(Quaternion::euler(0, 0, -90));
    chat->ChatTabArrow = Builder::paint(arrow, accent, arrowHead());
    // Lets a touch on the arrow through to the handle behind it, which carries the button.
    chat->ChatTabArrow->raycastTarget = false;
    Builder::label(Builder::node("Caption", handle->transform(), 0.5f, 1, 0, -2, 28, 14)->transform(), "CHAT", 6);
}

void buildWindows(Builder& b, CarUIControl& hud, Transform* root, bool storyScene)
{
    Transform* windows = Builder::fill("Windows", root)->transform();
    // For questions whose answer the game reads as input: each choice writes the virtual button
    // named by the caller and binds no HUD operation.
    auto yesNo = [&](RectTransform* w, const std::string& yes, const std::string& no) {
        b.virtualButton("Yes", w->transform(), 0.5f, 0, -100, 24, 170, 62, "YES", yes, 24, gasColor);
        b.virtualButton("No", w->transform(), 0.5f, 0, 100, 24, 170, 62, "NO", no, 24, brakeColor);
    };

    RectTransform* pause = b.window("PausePanel", windows, 460, 420, "PAUSED");
    Button* resume = b.button("Resume", pause->transform(), 0.5f, 1, 0, -80, 340, 66, "RESUME", 26, gasColor);
    Button* home = b.button("Home", pause->transform(), 0.5f, 1, 0, -160, 340, 66, "GARAGE", 24);
    for (auto [button, exiting] : {std::pair{resume, false}, std::pair{home, true}})
        button->onClick.addListener([exiting] {
            CarUIControl* h = CarUIControl::Instance.get();
            // Free roam goes home through the transit scene.
            if (LoadingScens* swap = LoadingScens::Instance.get(); swap && exiting) {
                // Only GARAGE with a loading object present comes here. The HUD is told it is not
                // exiting, because the transit scene does the leaving; in all other cases the flag
                // goes to Unpause() as it is.
                if (h)
                    h->Unpause(false);
                swap->ReturnToManueFromFreeMode();
            } else if (h) {
                h->Unpause(exiting);
            }
        });
    // In a story scene the button is left out, and the place at -240 stays empty: CONTROLS keeps
    // its position either way.
    if (!storyScene) {
        // The jungle map restarts through the transit scene; the free-mode map reloads itself.
        Button* restart = b.button("Restart", pause->transform(), 0.5f, 1, 0, -240, 340, 66, "RESTART", 24);
        restart->onClick.addListener([] {
            if (CarUIControl* h = CarUIControl::Instance.get()) {
                // Comes before each kind of restart, so the pause is lifted before a scene change
                // begins.
                h->Unpause(false);
                if (SceneManager::activeSceneName() == SceneNames::FreeMode)
                    h->Restart();
                else if (LoadingScens* swap = LoadingScens::Instance.get())
                    swap->RestartnewFreeMode();
                else
                    h->RestartnewFreeMode();
            }
        });
    }
    // No operation is given because the tap goes to the switch component added below and not to
    // the HUD. The empty caption is filled when that component starts.
    Button* scheme = b.button("Controls", pause->transform(), 0.5f, 1, 0, -320, 340, 66, "", 22, accent);
    auto* schemeSwitch = scheme->gameObject()->addComponent<ControlSchemeSwitch>();
    schemeSwitch->caption = scheme->gameObject()->getComponentInChildren<Text>(true);
    scheme->bindCall(*schemeSwitch, "NextControlScheme");
    hud.PausePanel = pause->gameObject();
    pause->gameObject()->setActive(false);

    RectTransform* repair = b.window("RepairWindow", windows, 480, 240, "REPAIR");
    hud.RepairCostText = b.windowText(repair, "Question", -70, 60, 24);
    Button* yes =
        b.button("Yes", repair->transform(), 0.5f, 0, -100, 24, 170, 62, "YES", 24, gasColor, "RepairVehicle");
    Button* no = b.button("No", repair->transform(), 0.5f, 0, 100, 24, 170, 62, "NO", 24, brakeColor);
    // Both answers close the window. YES also carries the RepairVehicle operation bound above,
    // while NO has nothing but this listener.
    for (Button* close : {yes, no})
        close->onClick.addListener([] {
            if (CarUIControl* h = CarUIControl::Instance.get())
                if (GameObject* w = h->RepairWindow.get())
                    w->setActive(false);
        });
    hud.RepairWindow = repair->gameObject();

    RectTransform* message = b.window("MessageBox", windows, 560, 260, "");
    // This window has an empty title, so the message may begin at -40, inside the strip a title
    // would take.
    hud.MessageText = b.windowText(message, "Message", -40, 120, 22);
    b.button("Ok", message->transform(), 0.5f, 0, 0, 24, 200, 62, "OK", 24, accent, "HideMessage");
    hud.MessageBox = message->gameObject();
    message->gameObject()->setActive(false);

    RectTransform* lobby = b.window("EventLobby", windows, 520, 400, "ROUTE");
    hud.RecordTime = b.row(lobby, "Record", -70);
    // The order fixes the meaning of the two award lists: place 0 is for finishing, 3 for gold.
    // Times and amounts are appended together, so one place in both lists belongs to the same row.
    const char* medals[] = {"Finish", "Copper", "Silver", "Gold"};
    for (int i = 0; i < 4; ++i) {
        // Rows 38 high every 44 units, from -116 for the first to -248 for the fourth.
        RectTransform* r = Builder::node(medals[i], lobby->transform(), 0.5f, 1, 0, -116 - 44.0f * i, 456, 38);
        Builder::label(r->transform(), medals[i], 20, dim, TextAnchor::MiddleLeft, "Caption");
        hud.AwardTimes.push_back(Builder::label(r->transform(), "----", 22, white, TextAnchor::MiddleCenter, "Time"));
        hud.AwardAmounts.push_back(
            Builder::label(r->transform(), "----", 22, gasColor, TextAnchor::MiddleRight, "Amount"));
    }
    b.button("Start", lobby->transform(), 0.5f, 0, 0, 22, 240, 62, "START", 26, gasColor, "StartRace");
    hud.EventLobby = lobby->gameObject();

    RectTransform* finish = b.window("FinishInfo", windows, 520, 470, "FINISH");
    hud.FinishTime = b.row(finish, "Time", -70);
    hud.RecordTimeFinished = b.row(finish, "Record", -108);
    hud.RecordKeeperText = b.row(finish, "Record holder", -146);
    hud.TrailIDText = b.row(finish, "Trail", -184);
    hud.AwardLevel = b.row(finish, "Award", -222);
    hud.MoneyWon = b.row(finish, "Money", -260);
    hud.GoldWon = b.row(finish, "Gold", -298);
    hud.XPWon = b.row(finish, "XP", -336);
    hud.TrailblazerLabel = b.windowText(finish, "Trailblazer", -372, 30, 20, "TRAILBLAZER")->gameObject();
    b.button("Continue", finish->transform(), 0.5f, 0, 0, 18, 240, 58, "CONTINUE", 24, accent, "Continue");
    hud.FinishInfo = finish->gameObject();
    finish->gameObject()->setActive(false);

    RectTransform* routeFinish = b.window("PlayerRouteFinish", windows, 520, 420, "ROUTE DONE");
    hud.playerRouteTime = b.row(routeFinish, "Time", -70);
    hud.playerRouteRecord = b.row(routeFinish, "Record", -108);
    hud.playerRouteRecordKeeper = b.row(routeFinish, "Record holder", -146);
    hud.playerRouteAwardLevel = b.row(routeFinish, "Award", -184);
    hud.playerRouteXP = b.row(routeFinish, "XP", -222);
    hud.playerRouteGolds = b.row(routeFinish, "Gold", -260);
    hud.playerRouteMoney = b.row(routeFinish, "Money", -298);
    // Writes the same operation as the other finish window, so the HUD has to know by itself which
    // of them it is closing.
    b.button("Continue", routeFinish->transform(), 0.5f, 0, 0, 18, 240, 58, "CONTINUE", 24, accent, "Continue");
    hud.playerRouteFinishWindow = routeFinish->gameObject();

    RectTransform* ready = b.window("ReadyToRace", windows, 440, 200, "TRAIL RACE");
    b.virtualButton("Ready", ready->transform(), 0.5f, 0, 0, 30, 240, 62, "READY", "ReadyToRace", 26, gasColor);
    hud.ReadyToRaceWindow = ready->gameObject();

    RectTransform* trail = b.window("TrailRaceFinish", windows, 560, 440, "");
    // Finds the title node that window() made and puts a second label into it, because the HUD
    // needs the text to say who won. The first label was given an empty title and draws nothing.
    hud.TrailRaceResultText = Builder::label(trail->transform()->find("Title"), "", 30, accent);
    hud.DateText = b.windowText(trail, "Date", -64, 30, 17);
    // Name and time fill the same node and are aligned to opposite sides; the opponent's line
    // below works alike, in the dimmer colour.
    RectTransform* me = Builder::node("Me", trail->transform(), 0.5f, 1, 0, -110, 500, 40);
    hud.PlayerName = Builder::label(me->transform(), "", 22, white, TextAnchor::MiddleLeft, "Name");
    hud.TrailRaceMyTimeText = Builder::label(me->transform(), "", 22, white, TextAnchor::MiddleRight, "Time");
    RectTransform* them = Builder::node("Opponent", trail->transform(), 0.5f, 1, 0, -156, 500, 40);
    hud.OpponentName = Builder::label(them->transform(), "", 22, dim, TextAnchor::MiddleLeft, "Name");
    hud.TrailRaceOpponentTimeText = Builder::label(them->transform(), "", 22, dim, TextAnchor::MiddleRight, "Time");
    hud.OfferRestartButton =
        b.virtualButton("OfferRestart", trail->transform(), 0.5f, 0, -130, 96, 220, 56, "REMATCH", "OfferRestart", 20)
            ->gameObject();
    hud.WaitForOtherPlayerButton = b.virtualButton("Wait", trail->transform(), 0.5f, 0, 130, 96, 220, 56,
                                                   "WAIT FOR PLAYER", "WaitForAnotherPlayer", 16)
                                       ->gameObject();
    hud.SpectateButton =
        b.virtualButton("Spectate", trail->transform(), 0.5f, 0, -130, 26, 220, 56, "SPECTATE", "Spectate", 20)
            ->gameObject();
    // Not handed to the HUD, unlike the other three buttons of this two by two block, so it shows
    // whenever the window does.
    b.virtualButton("Menu", trail->transform(), 0.5f, 0, 130, 26, 220, 56, "MENU", "BackToMenu", 20);
    hud.TrailRaceFinishWindow = trail->gameObject();

    RectTransform* left = b.window("OpponentLeft", windows, 460, 220, "RACE OVER");
    hud.OpponentLeftRewardText = b.windowText(left, "Text", -80, 50, 24);
    b.virtualButton("Alone", left->transform(), 0.5f, 0, 0, 24, 260, 58, "DRIVE ON", "ContinueRaceAlone", 22);
    hud.OtherPlayerDisconnectedWindow = left->gameObject();

    RectTransform* offer = b.window("RestartOffering", windows, 460, 220, "REMATCH?");
    b.windowText(offer, "Text", -80, 50, 22, "Your opponent wants a rematch");
    b.virtualButton("Accept", offer->transform(), 0.5f, 0, 0, 24, 260, 58, "ACCEPT", "AcceptRestart", 22, gasColor);
    hud.RestartOfferingWindow = offer->gameObject();
    offer->gameObject()->setActive(false);

    RectTransform* flag = b.window("CaptureTheFlagGameOver", windows, 460, 220, "GAME OVER");
    hud.CaptureTheFlagGameOverText = b.windowText(flag, "Text", -80, 60, 40);
    Button* flagDone = b.button("Ok", flag->transform(), 0.5f, 0, 0, 24, 220, 58, "OK", 24, accent);
    flagDone->onClick.addListener([] {
        if (CarUIControl* h = CarUIControl::Instance.get())
            h->Unpause(false);
    });
    hud.CaptureTheFlagGameOverMessage = flag->gameObject();
    flag->gameObject()->setActive(false);

    RectTransform* winch = b.window("WinchRequest", windows, 520, 240, "WINCH");
    hud.WinchRequestText = b.windowText(winch, "Text", -80, 70, 22);
    yesNo(winch, "AcceptWinchRequest", "DeclineWinchRequest");
    hud.WinchRequestWindow = winch->gameObject();

    RectTransform* trailering = b.window("TraileringRequest", windows, 520, 240, "TRAILER");
    b.windowText(trailering, "Text", -80, 70, 22, "A player wants to load onto your trailer");
    yesNo(trailering, "AcceptTrailering", "DeclineTrailering");
    hud.traileringRequestWindow = trailering->gameObject();

    RectTransform* waiting = b.window("WaitingForTrailer", windows, 460, 220, "TRAILER");
    b.windowText(waiting, "Text", -80, 50, 22, "Waiting for an answer...");
    b.virtualButton("Cancel", waiting->transform(), 0.5f, 0, 0, 24, 220, 58, "CANCEL", "CancelTrailerLoadWaiting", 22);
    hud.waitingForLoadOnTrailerResponseWindow = waiting->gameObject();

    RectTransform* ramming = b.window("Ramming", windows, 560, 250, "RAMMING");
    hud.RammingPlayerName = b.windowText(ramming, "Text", -84, 80, 21);
    // The sense follows the question in the window: YES writes BlockCollisions and NO writes
    // AllowCollisions, so swapping the names would reverse the player's answer.
    yesNo(ramming, "BlockCollisions", "AllowCollisions");
    hud.RammingWindow = ramming->gameObject();
    ramming->gameObject()->setActive(false);

    RectTransform* follow = b.window("FollowVehicle", windows, 500, 230, "DRONE");
    hud.followVehicleOnDroneText = b.windowText(follow, "Text", -80, 60, 22);
    b.button("Follow", follow->transform(), 0.5f, 0, -100, 24, 170, 62, "FOLLOW", 22, gasColor,
             "StartFollowingVehicle");
    b.button("NotNow", follow->transform(), 0.5f, 0, 100, 24, 170, 62, "NO", 22, brakeColor, "StopFollowingVehicle");
    hud.followVehicleOnDroneWindow = follow->gameObject();
    // Placed on the root and not in the window above, so it can stay on screen after the question
    // has been closed.
    hud.cancelFollowingVehicleButton = b.button("CancelFollowing", root, 0.5f, 1, 0, -200, 240, 56, "STOP FOLLOWING",
                                                18, buttonColor, "StopFollowingVehicle")
                                           ->gameObject();

    RectTransform* password = Builder::node("PasswordPanel", root, 0, 1, 24, -20, 320, 44);
    Builder::panel(password);
    hud.MapPassword = Builder::label(password->transform(), "", 18);
    hud.PasswordPanel = password->gameObject();
    RectTransform* bet = Builder::node("RaceBet", root, 0, 1, 24, -70, 320, 40);
    hud.RaceBetText = Builder::label(bet->transform(), "", 20, accent, TextAnchor::MiddleLeft);
    bet->gameObject()->setActive(false);

    buildChat(b, hud, windows);

    RectTransform* loading = Builder::fill("LoadingScreen", root);
    // Fully opaque and as large as the canvas. It is made after the windows and so draws over
    // them.
    Builder::paint(loading, Color(0.04f, 0.05f, 0.07f, 1.0f));
    hud.LoadingScreenLabel = Builder::label(loading->transform(), "", 30);
    hud.LoadingScreen = loading->gameObject();
    loading->gameObject()->setActive(false);

    // Drone mode: its buttons and the stick's panel.
    Transform* droneExtras = Builder::fill("DroneExtras", root)->transform();
    b.button("DroneCamera", droneExtras, 1, 1, -112, -110, 76, 76, "VIEW", 16, buttonColor, "SwitchDroneCamera");
    hud.droneExtras = droneExtras->gameObject();
    // The drone stick at the lower left, climb and descend at the lower right.
    Transform* droneControls = Builder::fill("DroneControls", root)->transform();
    RectTransform* base = Builder::node("StickBase", droneControls, 0, 0, 40, 40, 240, 240);
    Builder::paint(base, Color(1, 1, 1, 0.18f), disc(0.08f));
    // A child of the base and centred in it, so its offset from the base's centre is how far it
    // has been pushed; the joystick component sits on this knob.
    RectTransform* stick = Builder::centred("Stick", base->transform(), 0, 0, 110, 110);
    Builder::paint(stick, Color(1, 1, 1, 0.55f), disc());
    stick->gameObject()->addComponent<DroneJoystick>();
    // Both pads hold the same axis with opposite signs. DOWN reaches from 28 to 138 and UP starts
    // at 150, leaving 12 between them.
    b.axisPad("Up", droneControls, 1, 0, -28, 150, 120, 110, "DroneHeight", 1.0f, buttonColor, "UP", 24, false);
    b.axisPad("Down", droneControls, 1, 0, -28, 28, 120, 110, "DroneHeight", -1.0f, buttonColor, "DOWN", 22, false);
    hud.droneControls = droneControls->gameObject();
}

void buildSounds(CarUIControl& hud, GameObject& root)
{
    auto* click = GameObject::create("ToggleSound", root.transform())->addComponent<AudioSource>();
    // Turned off before the canvas is activated; otherwise every source could sound as soon as the
    // HUD appears.
    click->playOnAwake = false;
    click->setClip(clickClip());
    hud.ToggleSound = click;
    // Goes over the HUD's fields by address, so each of the three gets its own source, with the
    // same kind of click in it.
    for (auto* slot : {&hud.TickingSound, &hud.BombSound, &hud.Ding}) {
        auto* source = GameObject::create("Sound", root.transform())->addComponent<AudioSource>();
        source->playOnAwake = false;
        source->setClip(clickClip());
        *slot = source;
    }
}

// Fills the root of a name tag template. Both kinds share the panel and the text; a drone's tag
// gets its component with a canvas group, a player's gets one holding the name text.
void nameTag(GameObject& root, bool drone)
{
    auto* r = root.addComponent<RectTransform>();
    r->setSizeDelta({drone ? 180.0f : 240.0f, 44.0f});
    Builder::panel(r, Color(0.05f, 0.06f, 0.08f, 0.7f), 20);
    Text* name = Builder::label(root.transform(), "", 24, drone ? dim : white);
    // Player names are free text, so any markup in them is shown as plain characters and cannot
    // restyle the tag.
    name->richText = false;
    if (drone) {
        // The right side of the assignment is evaluated first, so the canvas group is already on
        // the object when DroneInfoUI is added.
        root.addComponent<DroneInfoUI>()->myCanvasGroup = root.addComponent<CanvasGroup>();
        return;
    }
    auto* tag = root.addComponent<PlayerInfoUI>();
    tag->nameText = name;
}

// A tall glowing post over the ground where a teleport point waits.
GameObject* teleportPoint(Transform* parent, const Vector3& at, int index)
{
    GameObject* point = GameObject::create("TeleportPoint" + std::to_string(index), parent);
    point->transform()->setPosition(at);
    GameObject* post = GameObject::create("Post", point->transform());
    // Raised by 3, half of the height of 6 given to the cylinder, so that a mesh centred on its
    // origin stands on the point.
    post->transform()->setLocalPosition({0.0f, 3.0f, 0.0f});
    post->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cylinder(0.6f, 6.0f, 12);
    auto material = std::make_shared<Material>("Teleport Point", ShaderKind::Transparent);
    material->setColor(Color(0.2f, 0.9f, 1.0f, 0.6f));
    post->addComponent<MeshRenderer>(material)->castShadows = false;
    // Starts hidden; the run shows the points it picks.
    point->setActive(false);
    return point;
}

} // namespace

namespace DrivingHud {

// Returns the canvas inactive, and the caller must activate it once its children and fields are
// complete. Doing so earlier would let components start with half of their references unset.
GameObject* createCanvas(const std::string& name, int sortingOrder)
{
    GameObject* root = GameObject::create(name);
    root->setActive(false);
    root->addComponent<RectTransform>();
    auto* canvas = root->addComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1280.0f, 720.0f};
    // Scales by height alone, so the canvas is 720 units high on any screen. At 2400 by 1080 the
    // scale is 1.5 and the canvas 1600 units wide; the extra width opens up in the middle, since
    // the controls are anchored to the edges.
    canvas->matchWidthOrHeight = 1.0f;
    return root;
}

freeMode_Script* createTeleportMission(const TerrainData& terrain)
{
    // The run's end reaches the hook through the hub; without a loader object the loader runs as placed.
    if (!GameManager::Instance)
        GameObject::create("GameManager")->addComponent<GameManager>();

    GameObject* root = createCanvas("TeleportMission", 12);
    auto* hook = root->addComponent<freeMode_Script>();
    // The HUD's instance is dereferenced here, so the driving HUD must have been created before.
    // The builder only needs it for its constructor: no button below names a HUD operation, they
    // are bound to the hook or given listeners.
    Builder b(*CarUIControl::Instance.get());
    Transform* ui = root->transform();

    Button* start = b.button("Start", ui, 0.5f, 1, -250, -20, 190, 60, "TELEPORT RUN", 17, accent);
    start->bindCall(*hook, "TeleportStartMission");

    RectTransform* run = Builder::node("Run", ui, 0.5f, 1, 0, -84, 360, 64);
    Builder::panel(run);
    GameObject* clock = Builder::node("Timer", run->transform(), 0, 0.5f, 14, 0, 200, 50)->gameObject();
    Text* clockText = Builder::label(clock->transform(), "Timer: 0.00", 24, white, TextAnchor::MiddleLeft, "Text");
    // The clock reads the text on its own object.
    auto* timer = clockText->gameObject()->addComponent<Timer>();
    hook->timerTeleportScript = timer;
    hook->totalTeleportpointsText =
        Builder::label(Builder::node("Points", run->transform(), 1, 0.5f, -14, 0, 120, 50)->transform(), "", 24, accent,
                       TextAnchor::MiddleRight);
    hook->allUIObjectsTeleportmission = run->gameObject();
    run->gameObject()->setActive(false);

    // Makes a hidden window that closes itself. The listener keeps a Ref to it and checks that
    // before use, so it does not depend on the hook that shows the window.
    auto result = [&](const std::string& name, const std::string& title, const std::string& text) {
        RectTransform* w = b.window(name, ui, 460, 220, title);
        b.windowText(w, "Text", -80, 50, 22, text);
        Button* ok = b.button("Ok", w->transform(), 0.5f, 0, 0, 24, 200, 58, "OK", 24, accent);
        Ref<GameObject> window(w->gameObject());
        ok->onClick.addListener([window] {
            if (GameObject* o = window.get())
                o->setActive(false);
        });
        w->gameObject()->setActive(false);
        return w->gameObject();
    };
    hook->levelComplete = result("LevelComplete", "RUN COMPLETE", "Every point reached in time!");
    hook->levelfail = result("LevelFail", "TIME IS UP", "The clock ran out. Try again!");

    RectTransform* pick = Builder::node("PickImage", ui, 0.5f, 0.5f, 0, 120, 280, 50);
    Builder::panel(pick, panelColor, 14);
    Builder::label(pick->transform(), "TELEPORT POINT", 20, Color(0.2f, 0.9f, 1.0f));
    hook->teleportMissionPickImage = pick->gameObject()->getComponent<Image>();
    pick->gameObject()->setActive(false);
    hook->loadingIamge = Builder::fill("Loading", ui)->gameObject();
    Builder::paint(hook->loadingIamge->getComponent<RectTransform>(), Color(0.04f, 0.05f, 0.07f, 1.0f));
    hook->loadingIamge->setActive(false);

    // The points stand on a ring around the middle of the map; the run picks them one after another.
    GameObject* points = GameObject::create("TeleportPoints");
    // The points are placed in the world, so their parent is an object of its own and not a child
    // of the canvas.
    hook->missionParent = points;
    GameObject* markers = GameObject::create("Markers", points->transform());
    GameObject::create("PickUp", markers->transform())->setActive(false);
    GameObject::create("DropOff", markers->transform())->setActive(false);
    hook->missionChild = markers;
    const Vector3 size = terrain.size();
    for (int i = 0; i < 25; ++i) {
        // 25 points, 14.4 degrees apart, whose radius cycles through 120, 180 and 240. For i = 1
        // that is about 174 along x and 45 along z from the middle. The terrain must reach more
        // than 240 from its middle on every side, or points fall outside it.
        const float angle = i * 2.0f * math::pi / 25.0f;
        const float radius = 120.0f + 60.0f * (i % 3);
        const float x = size.x * 0.5f + radius * std::cos(angle), z = size.z * 0.5f + radius * std::sin(angle);
        // The height is looked up by fractions of the terrain's size, so the same x and z serve as
        // world position and as place on the terrain. This holds for a terrain whose corner lies
        // at the world's origin.
        const float y = terrain.getInterpolatedHeight(x / size.x, z / size.z);
        hook->trailerprobes.push_back(teleportPoint(points->transform(), {x, y, z}, i));
    }
    // Comes last, so the hook starts with its windows, clock and list of points all in place.
    root->setActive(true);
    return hook;
}

void add()
{
    // Registers only how a tag is built; the lambda fills the root it is handed. This has to run
    // before the first tag is asked for under these names.
    Content::registerTemplate(CarUIControl::PlayerTagTemplate, [](GameObject& root) { nameTag(root, false); });
    Content::registerTemplate(CarUIControl::DroneTagTemplate, [](GameObject& root) { nameTag(root, true); });
}

CarUIControl* create(bool storyScene)
{
    GameObject* root = createCanvas(Root, 10);
    // Added while the canvas is inactive, so the build functions can fill its fields before it
    // starts.
    auto* hud = root->addComponent<CarUIControl>();
    Builder b(*hud);
    // The order sets the layers: controls and dial lowest, then the vehicle's switches, the race
    // panel and the top bar, with the windows above them.
    buildControls(b, *hud, root->transform());
    buildGauge(b, *hud, root->transform());
    buildExtras(b, *hud, root->transform());
    buildRace(b, *hud, root->transform());
    buildTopBar(b, *hud, root->transform());
    buildWindows(b, *hud, root->transform(), storyScene);
    // Over everything while the player types a chat line.
    Builder::fill("Keyboard", root->transform())->gameObject()->addComponent<OnScreenKeyboard>();
    buildSounds(*hud, *root);
    // Only now may the HUD start: its first frame hides windows and picks panels through the
    // fields filled above.
    root->setActive(true);
    return hud;
}

} // namespace DrivingHud
