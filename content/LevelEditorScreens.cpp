/*
 * Builds the level editor's user interface in code: the row of step buttons, a window for each
 * step, pop-up windows, the handles that float over the map, and the button that leads back from
 * the test drive. build() adds a LevelEditorUI component, and the helper functions make the
 * widgets and store them in that component's fields, through which they can later be filled, shown
 * and hidden. Input travels the other way, as callbacks holding a Ref to the component and testing
 * it before each call. The LevelEditorUI must exist before the widgets are made, and the order of
 * creation on the canvas settles what lies over what.
 */
#include "content/LevelEditorScreens.h"
#include "content/DrivingHud.h"
#include "content/MenuLayout.h"

#include "editor/LevelEditor.h"
#include "editor/LevelEditorManager.h"
#include "editor/LevelEditorUI.h"
#include "maps/LevelEditorResources.h"
#include "maps/LevelEditorTools.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/OnScreenKeyboard.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/VirtualButtonControl.h"
#include "races/RouteButton.h"
#include "scenes/CircleDrawer.h"

#include <functional>
#include <string>

using namespace engine;
using namespace menulayout;

namespace {

constexpr Color kPanel(0.09f, 0.10f, 0.12f, 0.88f);
constexpr Color kGrey(0.62f, 0.64f, 0.67f);
constexpr Color kHint(0.98f, 0.85f, 0.35f);
constexpr Color kHandle(0.98f, 0.76f, 0.18f, 0.95f);
// Takes the place of a picture list when there are no editor resources. With no names given
// either, pictures() then makes an empty row.
const std::vector<std::shared_ptr<Texture2D>> kNoPictures;

// Gives one name per ground layer, in layer order, and an empty list when there are no resources.
std::vector<std::string> groundNames(const LevelEditorResources* r)
{
    std::vector<std::string> names;
    // A null layer still adds an empty name. Skipping it would shift the later names, and the
    // button index that reaches SetPattern or SetPaintTextureID would no longer match the layer's
    // index.
    if (r)
        for (const auto& layer : r->terrainLayers)
            names.push_back(layer ? layer->name : std::string());
    return names;
}

// The controls of the editor's windows, each calling the screens with the scene's constant argument.
class Screens
{
public:
    // Keeps a plain pointer to `ui`, so the component has to outlive this object. Callbacks that
    // run later take a Ref of their own.
    explicit Screens(LevelEditorUI& ui) : ui_(&ui) {}

    // Wraps an operation on the screens into the argument-free function a button expects. The
    // result does nothing when the Ref tests empty at the time of the click.
    std::function<void()> call(std::function<void(LevelEditorUI&)> op) const
    {
        // The Ref is copied into the lambda instead of `this`, because build() holds the Screens
        // object as a local and the clicks come long after it is gone.
        Ref<LevelEditorUI> ui = ui_;
        return [ui, op] {
            if (ui)
                op(*ui);
        };
    }

    // Makes a captioned button whose click runs `op` on the screens. `at` is the offset from the
    // anchor, so with the anchor {0, 1} a more negative y lies further down the parent. The
    // returned Button lets callers fetch the Image or add a CanvasGroup on the same object.
    Button* press(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
                  const std::string& caption, std::function<void(LevelEditorUI&)> op, int fontSize = 22,
                  const Color& color = slateLight) const
    {
        return button(box(name, parent, anchor, at, size), caption, color, fontSize, call(std::move(op)));
    }

    // Places a left-aligned text from the parent's top left corner. It is static because a plain
    // text calls nothing and needs no LevelEditorUI.
    static Text* words(Transform* parent, const std::string& name, Vector2 at, Vector2 size, const std::string& text,
                       int fontSize = 22, const Color& color = white, TextAnchor alignment = TextAnchor::MiddleLeft)
    {
        return label(box(name, parent, {0, 1}, at, size)->transform(), text, fontSize, color, alignment, false);
    }

    // A slider with its name on the left; calls `changed` with the new value when the player moves it.
    Slider* slider(Transform* parent, const std::string& name, float y, float low, float high, bool whole,
                   std::function<void(LevelEditorUI&, float)> changed = {}, Text** nameText = nullptr) const
    {
        // The name's Text is handed back through `nameText` when asked for, so that the wording
        // beside the slider can be changed later, as with the stamp strength.
        Text* t = words(parent, name + " Name", {12, y}, {150, 40}, name, 20);
        if (nameText)
            *nameText = t;
        // The track is centred on its name: the text is 40 high from y, so its middle is at y -
        // 20, and the 16 high track starting at y - 12 has its middle at y - 20 too. The row spans
        // x from 12 to 416, which fits the 440 wide panels.
        RectTransform* track = box(name, parent, {0, 1}, {166, y - 12}, {250, 16});
        paint(track, slateLight);
        RectTransform* fillRect = fill("Fill", track->transform());
        paint(fillRect, mud);
        RectTransform* knob = box("Handle", track->transform(), {0, 0.5f}, {0, 0}, {26, 36});
        paint(knob, sand);
        auto* s = track->gameObject()->addComponent<Slider>();
        s->fillRect = fillRect;
        s->handleRect = knob;
        // The range and the whole-number mode are set before a listener is attached, so nothing
        // these setters raise can reach `changed` while the screens are still being built.
        s->setMinValue(low);
        s->setMaxValue(high);
        s->setWholeNumbers(whole);
        // Without `changed` the slider notifies nobody, and its value has to be read through the
        // LevelEditorUI field it is stored in, as with the sliders for generating ground.
        if (changed) {
            Ref<LevelEditorUI> ui = ui_;
            s->onValueChanged.addListener([ui, changed](float v) {
                if (ui)
                    changed(*ui, v);
            });
        }
        return s;
    }

    // Makes a tick box with its name to the right. Callers rely on the child called "Label":
    // buildProps() looks it up by that name to reach the caption's Text.
    Toggle* toggle(Transform* parent, const std::string& name, Vector2 at,
                   std::function<void(LevelEditorUI&, bool)> changed = {}) const
    {
        RectTransform* r = box(name, parent, {0, 1}, at, {196, 40});
        RectTransform* boxRect = box("Box", r->transform(), {0, 0.5f}, {0, 0}, {34, 34});
        paint(boxRect, slateLight);
        RectTransform* mark = box("Mark", boxRect->transform(), {0.5f, 0.5f}, {0, 0}, {20, 20});
        Image* check = paint(mark, mud);
        // The tick mark takes no touches itself, so it does not come between the finger and the
        // toggle under it.
        check->raycastTarget = false;
        label(box("Label", r->transform(), {0, 0.5f}, {42, 0}, {154, 40})->transform(), name, 19, white,
              TextAnchor::MiddleLeft, false);
        // A fully transparent image covers the whole 196 by 40 row, so the toggle's own object has
        // a surface as wide as the box and the label together.
        paint(r, Color(0, 0, 0, 0));
        auto* t = r->gameObject()->addComponent<Toggle>();
        t->graphic = check;
        // The toggle starts switched off, without a notification and before the listener is added.
        // A caller that wants it on at the start sets that afterwards, as the Snap toggle does.
        t->setIsOnWithoutNotify(false);
        if (changed) {
            Ref<LevelEditorUI> ui = ui_;
            t->onValueChanged.addListener([ui, changed](bool on) {
                if (ui)
                    changed(*ui, on);
            });
        }
        return t;
    }

    // Makes a dropdown with an empty caption and no choices or listener. The caller keeps it in a
    // LevelEditorUI field, through which the choices are to be supplied.
    static Dropdown* dropdown(Transform* parent, const std::string& name, Vector2 at, Vector2 size)
    {
        RectTransform* r = box(name, parent, {0, 1}, at, size);
        paint(r, slateLight);
        auto* d = r->gameObject()->addComponent<Dropdown>();
        // The caption is centred and 20 narrower than the box, which leaves 10 on each side: a 520
        // wide dropdown gets a 500 wide caption.
        d->captionText = label(box("Caption", r->transform(), {0.5f, 0.5f}, {0, 0}, {size.x - 20, size.y})->transform(),
                               "", 20, white, TextAnchor::MiddleLeft, false);
        return d;
    }

    // Makes a one-line text box limited to 40 characters. It has no listener yet, so callers add
    // their own to onEndEdit.
    static InputField* field(Transform* parent, const std::string& name, Vector2 at, Vector2 size,
                             const std::string& placeholder)
    {
        RectTransform* r = box(name, parent, {0, 1}, at, size);
        paint(r, slateLight);
        auto* f = r->gameObject()->addComponent<InputField>();
        f->characterLimit = 40;
        // The typed text and the placeholder share this inner box, so both begin at the same spot,
        // 10 in from the edge.
        RectTransform* inner = box("Text", r->transform(), {0.5f, 0.5f}, {0, 0}, {size.x - 20, size.y});
        f->textComponent = label(inner->transform(), "", 22, white, TextAnchor::MiddleLeft, false);
        // The text comes from the player, so formatting tags typed into it must appear as plain
        // characters instead of being applied.
        f->textComponent->richText = false;
        f->placeholder = label(inner->transform(), placeholder, 22, kGrey, TextAnchor::MiddleLeft, false);
        return f;
    }

    // A row of buttons showing a picture (a mask) or a name (a ground layer); the index goes to `op`, and the
    // screens colour the row's frames.
    std::vector<Ref<Image>> pictures(Transform* parent, const std::string& name, float y,
                                     const std::vector<std::shared_ptr<Texture2D>>& textures,
                                     const std::vector<std::string>& names,
                                     std::function<void(LevelEditorUI&, int)> op) const
    {
        // Holds the frames of the row in index order. Entry i belongs to the button that passes i
        // to `op`, so the screens can mark the chosen one by its index.
        std::vector<Ref<Image>> row;
        // The longer of the two lists sets the length, and at most six buttons are made, since
        // that is what fits: the sixth starts at 12 + 5 * 68 = 352 and ends at 414, inside the 440
        // wide panel. Entries after the sixth get no button.
        const std::size_t count = std::min<std::size_t>(std::max(textures.size(), names.size()), 6);
        for (std::size_t i = 0; i < count; ++i) {
            // The index is copied into each button's callback, so every button keeps its own
            // number after the loop has moved on.
            const int id = static_cast<int>(i);
            RectTransform* frame = box(name + " " + std::to_string(i), parent, {0, 1},
                                       {12.0f + static_cast<float>(i) * 68.0f, y}, {62, 62});
            Image* outline = paint(frame, slateLight);
            frame->gameObject()->addComponent<Button>()->onClick.addListener(
                call([op, id](LevelEditorUI& ui) { op(ui, id); }));
            // A missing or null texture falls back to the name at the same index. With neither,
            // the frame stays blank but is still made, so the later indices keep their meaning.
            if (i < textures.size() && textures[i]) {
                RectTransform* inner = box("Picture", frame->transform(), {0.5f, 0.5f}, {0, 0}, {50, 50});
                Image* picture = paint(inner, Color::white());
                // The picture lies over most of the frame, so it must let touches through to the
                // Button that sits on the frame.
                picture->raycastTarget = false;
                picture->sprite = Sprite::create(textures[i]);
            } else if (i < names.size()) {
                label(frame->transform(), names[i], 13, white, TextAnchor::MiddleCenter, false);
            }
            // The frame's image is returned, not the picture's, so colouring the chosen entry
            // leaves the mask itself untinted.
            row.emplace_back(outline);
        }
        return row;
    }

    // A handle floating over the edited object: pressing it presses the editor's virtual button, or, without one,
    // runs `op` on release.
    RectTransform* handle(Transform* layer, const char* virtualButton, const std::string& caption,
                          std::function<void(LevelEditorUI&)> op = {}) const
    {
        // The virtual button's name also becomes the object's name. When `op` is given, it is
        // nothing more than that.
        RectTransform* r = box(virtualButton, layer, {0, 0}, {0, 0}, {56, 56});
        // The pivot is moved to the middle, so that putting the handle at a point on the screen
        // centres it there instead of hanging it by a corner.
        r->setPivot({0.5f, 0.5f});
        paint(r, kHandle);
        label(r->transform(), caption, 14, ink);
        // A handle gets exactly one of the two components. Handles that are dragged or held need
        // the virtual button, since a Button's click reports a single event and not how long the
        // finger stays down.
        if (op)
            r->gameObject()->addComponent<Button>()->onClick.addListener(call(std::move(op)));
        else
            r->gameObject()->addComponent<VirtualButtonControl>()->buttonName = virtualButton;
        // Handles start hidden, because at first no object is being edited for them to float over.
        r->gameObject()->setActive(false);
        return r;
    }

    // Makes the background of a step's window, hidden at first. All of them share one place at the
    // left: the step buttons start 16 down and are 60 high, ending at 76, and the panel begins at
    // 88. As they overlap completely, one should be shown at a time.
    static RectTransform* panel(Transform* parent, const std::string& name, float height = 616)
    {
        RectTransform* r = box(name, parent, {0, 1}, {16, -88}, {440, height});
        paint(r, kPanel);
        r->gameObject()->setActive(false);
        return r;
    }

private:
    // Used while the screens are being built; a callback copies it into a Ref and never reads this
    // member.
    LevelEditorUI* ui_;
};

// Builds the window of the first step, with its random and advanced halves, and the pop-up that
// edits one extra-object slot. `r` may be null, in which case the row of grounds is empty.
void buildGeneration(LevelEditorUI& ui, const Screens& s, Transform* canvas, const LevelEditorResources* r)
{
    RectTransform* w = Screens::panel(canvas, "Generation Window");
    ui.generateTerrainWindow = w->gameObject();
    // The field takes the button's Image, not the Button, so the screens can colour the chosen
    // approach. The click itself is already wired by press().
    ui.randomGenerationButton = s.press(w->transform(), "Random", {0, 1}, {12, -12}, {202, 52}, "RANDOM",
                                        [](LevelEditorUI& u) { u.ToggleMapGenerationApproach(true); })
                                    ->gameObject()
                                    ->getComponent<Image>();
    ui.advancedGenerationButton = s.press(w->transform(), "Advanced", {0, 1}, {226, -12}, {202, 52}, "ADVANCED",
                                          [](LevelEditorUI& u) { u.ToggleMapGenerationApproach(false); })
                                      ->gameObject()
                                      ->getComponent<Image>();

    // This area and the advanced one below cover the same rectangle, from 76 down to 606 within
    // the 616 high panel. They are alternatives and would overlap if both were visible.
    RectTransform* random = box("Random Generation", w->transform(), {0, 1}, {0, -76}, {440, 530});
    ui.randomGenerationWindow = random->gameObject();
    Screens::words(random->transform(), "About", {12, -10}, {416, 90},
                   "A new ground from random values: size, hills, trees, water and extra objects.", 22, white);
    s.press(
        random->transform(), "Random Map", {0, 1}, {12, -120}, {416, 80}, "RANDOM MAP",
        [](LevelEditorUI& u) { u.GenerateRandomTerrain(); }, 30, mud);

    RectTransform* adv = box("Advanced Generation", w->transform(), {0, 1}, {0, -76}, {440, 530});
    ui.advancedGenerationWindow = adv->gameObject();
    Transform* a = adv->transform();
    ui.seedSlider = s.slider(a, "Seed", -8, 0, 9999, true);
    // Normally the track runs from 166 to 166 + 250 = 416, which would pass under the dice at 368.
    // With a width of 190 it ends at 356, leaving a gap of 12.
    s.press(
        a, "Dice", {0, 1}, {368, -8}, {60, 40}, "?", [](LevelEditorUI& u) { u.GenerateRandomSeed(); }, 22);
    // The dice sits over the seed slider's end: the slider is shortened to leave it room.
    ui.seedSlider->gameObject()->getComponent<RectTransform>()->setSizeDelta({190, 16});
    // The sliders and toggles of this half pass no callback. Moving them changes nothing until
    // GENERATE is pressed, and the fields give access to their values.
    ui.sizeSlider = s.slider(a, "Size", -56, 300, 1000, true);
    ui.bumpsStrengthSlider = s.slider(a, "Hills", -104, 0.3f, 1.0f, false);
    ui.treeDensitySlider = s.slider(a, "Trees", -152, 0, 1, false);
    ui.waterHeightSlider = s.slider(a, "Water level", -200, 0.45f, 0.52f, false);
    ui.onlyOnEdgesToggle = s.toggle(a, "Trees by edges", {12, -248});
    ui.flatCenterToggle = s.toggle(a, "Flat centre", {226, -248});
    ui.enableWaterToggle = s.toggle(a, "Water", {12, -292});
    ui.frozenWaterToggle = s.toggle(a, "Frozen water", {226, -292});
    std::vector<std::string> grounds = groundNames(r);
    // At most the first three grounds are offered. Taking the smaller number matters, as a plain
    // resize to 3 would pad a shorter list with empty names and so make buttons for layers that do
    // not exist.
    grounds.resize(std::min<std::size_t>(grounds.size(), 3));
    ui.patternImages = s.pictures(a, "Ground", -340, {}, grounds, [](LevelEditorUI& u, int id) { u.SetPattern(id); });
    // Three slots stand side by side, at x = 12, 152 and 292; the last ends at 426. The slot's
    // index is captured by value and tells ModifyExtraObject which slot to edit.
    for (int i = 0; i < 3; ++i) {
        RectTransform* slot = box("Slot " + std::to_string(i), a, {0, 1}, {12.0f + i * 140.0f, -412}, {134, 60});
        button(slot, "", slateLight, 16, s.call([i](LevelEditorUI& u) { u.ModifyExtraObject(i); }));
        auto* b = slot->gameObject()->addComponent<ExtraObjectButton>();
        // The Text found here is the one button() made for the empty caption, so the button has to
        // be built before this search. The slot's name is to be written into it later.
        b->extraObjectNameText = slot->gameObject()->getComponentInChildren<Text>(true);
        b->extraObjectNameText->fontSize = 15;
        ui.extraObjectButtons.emplace_back(b);
    }
    s.press(
        a, "Generate", {0, 1}, {12, -480}, {416, 50}, "GENERATE", [](LevelEditorUI& u) { u.GenerateTerrain(); }, 26,
        mud);

    RectTransform* slotEditor = window("Extra Object Slot", canvas, {560, 330});
    // window() returns the inner panel that holds the content, while its parent is the object to
    // switch on and off. The fields therefore keep the parent, here and for the other pop-ups.
    ui.modifyExtraObjectWindow = slotEditor->parentRect()->gameObject();
    Screens::words(slotEditor->transform(), "Title", {20, -14}, {520, 44}, "EXTRA OBJECTS", 28, white);
    ui.extraObjectDropdown = Screens::dropdown(slotEditor->transform(), "Objects", {20, -70}, {520, 48});
    ui.extraObjectDensitySlider = s.slider(slotEditor->transform(), "Density", -140, 0, 1, false);
    ui.extraObjectEdgesOnlyToggle = s.toggle(slotEditor->transform(), "By edges only", {20, -196});
    s.press(
        slotEditor->transform(), "Save", {0.5f, 0}, {0, 18}, {240, 62}, "SAVE",
        [](LevelEditorUI& u) { u.SaveExtraObjectChanges(); }, 26, mud);
}

// Builds the window for stamps and paths: the tool and action buttons on top, the settings of each
// tool in the middle, then the hints and the preview, apply and remove buttons. A null `r` leaves
// the rows of stamps, paths and grounds empty.
void buildModifying(LevelEditorUI& ui, const Screens& s, Transform* canvas, const LevelEditorResources* r)
{
    RectTransform* w = Screens::panel(canvas, "Modify Terrain Window");
    ui.modifyTerrainWindow = w->gameObject();
    Transform* t = w->transform();
    ui.stampModTypeButton =
        s.press(t, "Stamp Tool", {0, 1}, {12, -12}, {202, 52}, "STAMP", [](LevelEditorUI& u) { u.ChangeModType(0); })
            ->gameObject()
            ->getComponent<Image>();
    ui.pathModTypeButton =
        s.press(t, "Path Tool", {0, 1}, {226, -12}, {202, 52}, "PATH", [](LevelEditorUI& u) { u.ChangeModType(1); })
            ->gameObject()
            ->getComponent<Image>();
    ui.modificationTypeText = Screens::words(t, "Action", {12, -72}, {416, 36}, "", 24, sand);
    // The position in this list is the number sent to ChangeModAction and the index in
    // modActionButtons. Changing the order therefore changes what each button does, not just where
    // it stands.
    const char* const actions[] = {"RAISE", "LOWER", "SMOOTH", "PAINT", "ADD", "CUT"};
    for (int i = 0; i < 6; ++i)
        ui.modActionButtons.emplace_back(s.press(
                                              t, actions[i], {0, 1}, {12.0f + i * 70.0f, -112}, {66, 46}, actions[i],
                                              [i](LevelEditorUI& u) { u.ChangeModAction(i); }, 14)
                                             ->gameObject()
                                             ->getComponent<Image>());
    // Filled in by slider() through its last argument, so that the wording beside the strength
    // slider can be changed along with the tool or action.
    Text* strengthName = nullptr;
    ui.modStrengthSlider = s.slider(
        t, "Strength", -172, 0.05f, 1.0f, false, [](LevelEditorUI& u, float v) { u.ChangeStampStrengthDirectly(v); },
        &strengthName);
    ui.modStrengthText = strengthName;

    // The stamp and path settings share one rectangle below the strength slider, because one tool
    // is in use at a time. The path settings are hidden at the end of their block, so the stamp
    // settings are the ones seen first.
    RectTransform* stampSettings = box("Stamp Settings", t, {0, 1}, {0, -220}, {440, 210});
    ui.stampSettingsPanel = stampSettings->gameObject();
    RectTransform* stampSelector = box("Stamp Selector", stampSettings->transform(), {0, 1}, {0, 0}, {440, 80});
    ui.stampSelectorWindow = stampSelector->gameObject();
    ui.stampButtons = s.pictures(stampSelector->transform(), "Stamp", -8, r ? r->stampTextures : kNoPictures, {},
                                 [](LevelEditorUI& u, int id) { u.ChangeStampID(id); });
    // The paint patterns and the object dropdown below take the same place under the row of
    // stamps. They serve different actions and are kept in separate fields so each can be shown
    // alone.
    RectTransform* paintPanel = box("Paint Patterns", stampSettings->transform(), {0, 1}, {0, -84}, {440, 80});
    ui.terrainPatternPanel = paintPanel->gameObject();
    ui.paintTextureButtons = s.pictures(paintPanel->transform(), "Paint", -8, {}, groundNames(r),
                                        [](LevelEditorUI& u, int id) { u.SetPaintTextureID(id); });
    RectTransform* adding = box("Object To Add", stampSettings->transform(), {0, 1}, {0, -84}, {440, 80});
    ui.objectToAddWindow = adding->gameObject();
    ui.addingExtraObjectDropdown = Screens::dropdown(adding->transform(), "Objects", {12, -14}, {416, 48});

    RectTransform* pathSettings = box("Path Settings", t, {0, 1}, {0, -220}, {440, 210});
    ui.pathSettingsPanel = pathSettings->gameObject();
    RectTransform* pathSelector = box("Path Selector", pathSettings->transform(), {0, 1}, {0, 0}, {440, 80});
    ui.pathSelectorWindow = pathSelector->gameObject();
    ui.pathPatternButtons = s.pictures(pathSelector->transform(), "Pattern", -8, r ? r->pathPatterns : kNoPictures, {},
                                       [](LevelEditorUI& u, int id) { u.ChangePathPatternID(id); });
    Slider* width = s.slider(pathSettings->transform(), "Width", -100, 4, 20, false,
                             [](LevelEditorUI& u, float v) { u.ChangePathWidth(v); });
    // Puts the knob at 8 without calling ChangePathWidth. The slider is not kept in a
    // LevelEditorUI field, so from here on its callback is the one link between it and the
    // screens.
    width->setValueWithoutNotify(8.0f);
    pathSettings->gameObject()->setActive(false);

    // The three hints occupy the same line at -440 and stand for successive moments of the work,
    // so one at most should be visible. Their objects are stored instead of their Texts, as they
    // are switched on and off and not reworded.
    ui.tapOnScreenText =
        Screens::words(t, "Tap Hint", {12, -440}, {416, 40}, "Tap the ground to place a stamp", 22, kHint)
            ->gameObject();
    ui.tapTodrawPathText =
        Screens::words(t, "Path Hint", {12, -440}, {416, 40}, "Touch the ground and drag to draw a path", 22, kHint)
            ->gameObject();
    ui.drawPathText =
        Screens::words(t, "Drawing Hint", {12, -440}, {416, 40}, "Lift the finger to end the path", 22, kHint)
            ->gameObject();
    ui.placeStampWarning =
        Screens::words(t, "Place Warning", {12, -480}, {416, 36}, "Place a stamp or draw a path first", 18, kGrey)
            ->gameObject();

    RectTransform* tools = box("Tools", t, {0, 1}, {0, -530}, {440, 76});
    // A single CanvasGroup covers the three buttons, so they can be dimmed or blocked together
    // instead of one by one.
    ui.modsToolsPanel = tools->gameObject()->addComponent<CanvasGroup>();
    s.press(tools->transform(), "Preview", {0, 1}, {12, 0}, {136, 70}, "PREVIEW",
            [](LevelEditorUI& u) { u.PreviewMod(); });
    s.press(
        tools->transform(), "Apply", {0, 1}, {152, 0}, {136, 70}, "APPLY", [](LevelEditorUI& u) { u.ApplyMod(); }, 24,
        mud);
    s.press(tools->transform(), "Remove", {0, 1}, {292, 0}, {136, 70}, "REMOVE",
            [](LevelEditorUI& u) { u.RemoveMod(); });
}

// Builds the window for placing props, and the selector pop-up in which the player picks a
// category and then a prop.
void buildProps(LevelEditorUI& ui, const Screens& s, Transform* canvas)
{
    RectTransform* w = Screens::panel(canvas, "Props Window");
    ui.placingPropsWindow = w->gameObject();
    // The layout group stacks the two sections, which is why both are given the position {0, 0}.
    // With 12 of padding and 8 of spacing, the first starts at 12 and the second at 12 + 150 + 8 =
    // 170; hiding one lets the other take its place.
    auto* sections = w->gameObject()->addComponent<LayoutGroup>();
    sections->spacing = 8;
    sections->paddingTop = 12;
    ui.placementWindowsParent = sections;

    RectTransform* choose = box("Choose", w->transform(), {0, 1}, {0, 0}, {440, 150});
    s.press(
        choose->transform(), "Select Prop", {0, 1}, {12, 0}, {416, 60}, "SELECT PROP",
        [](LevelEditorUI& u) { u.OpenPropSelector(); }, 26, mud);
    ui.selectedPropNameText = Screens::words(choose->transform(), "Selected", {12, -66}, {416, 36}, "NONE", 24, sand);
    // This hint and the next one share a line: the first asks for a prop to be selected, the
    // second for a place to put it.
    ui.selectPropText =
        Screens::words(choose->transform(), "Select Hint", {12, -106}, {416, 36}, "Select a prop to place", 20, kHint)
            ->gameObject();
    ui.tapToPlacePropText = Screens::words(choose->transform(), "Place Hint", {12, -106}, {416, 36},
                                           "Tap the ground to place it", 20, kHint)
                                ->gameObject();

    RectTransform* interaction = box("Interaction", w->transform(), {0, 1}, {0, 0}, {440, 240});
    ui.propInteractionMenu = interaction->gameObject()->addComponent<CanvasGroup>();
    Transform* it = interaction->transform();
    s.press(
        it, "Apply Prop", {0, 1}, {12, 0}, {204, 56}, "APPLY", [](LevelEditorUI& u) { u.ApplyProp(); }, 24, mud);
    s.press(it, "Duplicate", {0, 1}, {224, 0}, {204, 56}, "DUPLICATE", [](LevelEditorUI& u) { u.DuplicateProp(); });
    s.press(it, "Reset Size", {0, 1}, {12, -62}, {204, 56}, "RESET SIZE", [](LevelEditorUI& u) { u.ResetPropScale(); });
    s.press(it, "Remove Prop", {0, 1}, {224, -62}, {204, 56}, "REMOVE", [](LevelEditorUI& u) { u.RemoveProp(); });
    ui.alignBySlopeToggle =
        s.toggle(it, "Align by slope", {12, -130}, [](LevelEditorUI& u, bool on) { u.AlignBySlope(on); });
    ui.snapToggle = s.toggle(it, "Snap", {226, -130}, [](LevelEditorUI& u, bool on) { u.SetSnapping(on); });
    // Snapping is shown as on from the start. SetSnapping is not called for it, since the change
    // is made without a notification.
    ui.snapToggle->setIsOnWithoutNotify(true);
    ui.extra0Toggle = s.toggle(it, "Extra 1", {12, -178}, [](LevelEditorUI& u, bool on) { u.ToggleExtra0(on); });
    ui.extra1Toggle = s.toggle(it, "Extra 2", {226, -178}, [](LevelEditorUI& u, bool on) { u.ToggleExtra1(on); });
    // The captions "Extra 1" and "Extra 2" are general names, so their Texts are kept for later
    // rewording. They are found through the child that toggle() names "Label", so that name must
    // stay the same in both places.
    ui.extra0NameText =
        ui.extra0Toggle->gameObject()->transform()->find("Label")->gameObject()->getComponentInChildren<Text>(true);
    ui.extra1NameText =
        ui.extra1Toggle->gameObject()->transform()->find("Label")->gameObject()->getComponentInChildren<Text>(true);

    // The selector: the categories' tabs over a list of the category's props.
    RectTransform* selector = window("Prop Selector", canvas, {900, 600});
    ui.propSelectorWindow = selector->parentRect()->gameObject();
    // The position in this list is the category number passed to ChangePropCategory and the index
    // in propCategoryTabs, so the order must match the categories' own numbering.
    const char* const categories[] = {"ROADS", "BRIDGES", "CRAWL", "STUNTS", "BUILDINGS", "GENERAL"};
    for (int i = 0; i < 6; ++i)
        ui.propCategoryTabs.emplace_back(s.press(
                                              selector->transform(), categories[i], {0, 1}, {14.0f + i * 146.0f, -14},
                                              {140, 52}, categories[i],
                                              [i](LevelEditorUI& u) { u.ChangePropCategory(i); }, 18)
                                             ->gameObject()
                                             ->getComponent<Image>());
    RectTransform* view = box("List", selector->transform(), {0, 1}, {14, -78}, {872, 430});
    paint(view, Color(0, 0, 0, 0.3f));
    // The mask cuts off rows that scroll beyond the view, which would otherwise be drawn over the
    // tabs and the CLOSE button.
    view->gameObject()->addComponent<RectMask>();
    RectTransform* content = box("Content", view->transform(), {0, 1}, {0, 0}, {872, 0});
    // The content is anchored to both top corners with a size difference of zero, so it is as wide
    // as the view. The pivot on its top edge makes it grow downwards as rows are added.
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({0, 0});
    auto* rows = content->gameObject()->addComponent<LayoutGroup>();
    rows->spacing = 6;
    rows->paddingTop = 6;
    rows->paddingLeft = 6;
    rows->paddingRight = 6;
    // The content's height is zero by hand and has to follow from its rows. Without this the
    // scroll view would have no length to scroll through.
    rows->fitContent = true;
    auto* scroll = view->gameObject()->addComponent<ScrollView>();
    scroll->content = content;
    scroll->viewport = view;
    ui.propButtonsParent = content->transform();
    // A model row for the prop list, complete with its PropButton, button and name text. It stays
    // inactive so that it does not show up as a prop itself.
    RectTransform* example = box("Prop", content->transform(), {0, 1}, {0, 0}, {860, 56});
    auto* prop = example->gameObject()->addComponent<PropButton>();
    prop->button = button(example, "", slateLight, 24, [] {});
    // button() needs some callback, so it was given an empty one. Clearing it leaves the model row
    // with no listener, and the real action can be attached for each prop.
    prop->button->onClick.removeAllListeners();
    prop->propNameText = example->gameObject()->getComponentInChildren<Text>(true);
    ui.propButtonExample = prop;
    example->gameObject()->setActive(false);
    s.press(
        selector->transform(), "Close", {0.5f, 0}, {0, 14}, {240, 62}, "CLOSE",
        [](LevelEditorUI& u) {
            // Closing changes no editor state, so the window is simply hidden here without going
            // through a method of the screens.
            if (u.propSelectorWindow)
                u.propSelectorWindow->setActive(false);
        },
        24);
}

// Builds the window for routes: a list of routes above, the settings of the chosen route below.
// The list ends at 380 and the settings run from 392 to 612, inside the panel's 616.
void buildRoutes(LevelEditorUI& ui, const Screens& s, Transform* canvas)
{
    RectTransform* w = Screens::panel(canvas, "Routes Window");
    ui.placingRoutesWindow = w->gameObject();
    RectTransform* list = box("Route List", w->transform(), {0, 1}, {0, 0}, {440, 380});
    // The group arranges its children in the order they were made, so the heading and NEW ROUTE
    // come first and route buttons added later follow them. The {0, 0} positions given to the
    // children are placeholders.
    auto* rows = list->gameObject()->addComponent<LayoutGroup>();
    rows->spacing = 6;
    rows->paddingTop = 12;
    rows->paddingLeft = 12;
    rows->paddingRight = 12;
    ui.routeButtonsParent = list->transform();
    label(box("Heading", list->transform(), {0, 1}, {0, 0}, {416, 36})->transform(), "ROUTES", 24, sand,
          TextAnchor::MiddleLeft);
    s.press(
        list->transform(), "New Route", {0, 1}, {0, 0}, {416, 56}, "NEW ROUTE",
        [](LevelEditorUI& u) { u.CreateNewRoute(); }, 24, mud);
    RectTransform* example = box("Route", list->transform(), {0, 1}, {0, 0}, {416, 48});
    // The model button starts in the colour of a route that is not selected, read from the
    // LevelEditorUI so that both use the same value.
    paint(example, ui.deselectedRouteButtonColor);
    example->gameObject()->addComponent<Button>();
    example->gameObject()->addComponent<RouteButton>()->routeNameText =
        label(example->transform(), "", 22, white, TextAnchor::MiddleCenter, false);
    // Kept inactive as a pattern for the buttons of real routes, in the same way as the model row
    // of the prop list.
    example->gameObject()->setActive(false);
    ui.exampleRouteButton = example->gameObject();

    RectTransform* settings = box("Route Settings", w->transform(), {0, 1}, {0, -392}, {440, 220});
    ui.routeSettingsWindow = settings->gameObject()->addComponent<CanvasGroup>();
    ui.tapToPlaceWaypointText = Screens::words(settings->transform(), "Hint", {12, 0}, {416, 40},
                                               "Double-tap the ground to add a checkpoint", 20, kHint)
                                    ->gameObject();
    ui.routeNameInputField = Screens::field(settings->transform(), "Route Name", {12, -46}, {416, 52}, "Route name");
    // The input field's event passes a string, which does not fit call(), so the Ref is captured
    // and tested by hand.
    Ref<LevelEditorUI> held = &ui;
    Ref<InputField> nameField = ui.routeNameInputField;
    // The name is passed on when editing ends, not at each key press, so RouteNameChanged gets the
    // finished text.
    ui.routeNameInputField->onEndEdit.addListener([held](const std::string& name) {
        if (held)
            held->RouteNameChanged(name);
    });
    s.press(
        settings->transform(), "Apply Route", {0, 1}, {12, -108}, {204, 56}, "APPLY ROUTE",
        [](LevelEditorUI& u) { u.ApplyRoute(); }, 22, mud);
    s.press(settings->transform(), "Remove Route", {0, 1}, {224, -108}, {204, 56}, "REMOVE",
            [](LevelEditorUI& u) { u.RemoveCurrentRoute(); });
}

// Builds the mud window, shorter than the other panels: its last button starts at 292 and is 56
// high, ending at 348 of 360.
void buildMud(LevelEditorUI& ui, const Screens& s, Transform* canvas, const LevelEditorResources* r)
{
    RectTransform* w = Screens::panel(canvas, "Mud Window", 360);
    ui.addingMudWindow = w->gameObject();
    Transform* t = w->transform();
    ui.mudStampsCountText = Screens::words(t, "Count", {12, -12}, {200, 40}, "0/3", 26, sand);
    ui.mudWarningMessage = Screens::words(t, "Hint", {12, -52}, {416, 40},
                                          "Double-tap the ground to add mud; tap mud to pick it", 18, kHint)
                               ->gameObject();
    // The CanvasGroup holds the settings of a single mud stamp, apart from the count and REMOVE
    // ALL MUD, which concern all of them. Its lowest slider ends at 96 + 128 + 40 = 264, clear of
    // that button at 292.
    RectTransform* settings = box("Mud Settings", t, {0, 1}, {0, -96}, {440, 260});
    ui.mudStampSettingsGroup = settings->gameObject()->addComponent<CanvasGroup>();
    ui.mudStampPatterns = s.pictures(settings->transform(), "Mud Pattern", 0, r ? r->mudStampTextures : kNoPictures, {},
                                     [](LevelEditorUI& u, int id) { u.ChangeMudStampPattern(id); });
    ui.mudDepthSlider = s.slider(settings->transform(), "Depth", -80, 0.05f, 1.0f, false,
                                 [](LevelEditorUI& u, float v) { u.ChangeMudDepth(v); });
    ui.mudViscositySlider = s.slider(settings->transform(), "Stickiness", -128, 0.5f, 10.0f, false,
                                     [](LevelEditorUI& u, float v) { u.ChangeMudViscosity(v); });
    s.press(t, "Remove All", {0, 1}, {12, -292}, {416, 56}, "REMOVE ALL MUD",
            [](LevelEditorUI& u) { u.RemoveAllMudStamps(); });
}

// Builds the last step: the map's name and description, its counts and server status, and the
// upload and removal buttons with their confirmation and progress windows.
void buildFinalizing(LevelEditorUI& ui, const Screens& s, Transform* canvas)
{
    RectTransform* w = Screens::panel(canvas, "Finalizing Window");
    ui.finalizingMapWindow = w->gameObject();
    Transform* t = w->transform();
    Ref<LevelEditorUI> held = &ui;
    ui.mapNameField = Screens::field(t, "Map Name", {12, -12}, {416, 54}, "Map name");
    ui.mapDescriptionField = Screens::field(t, "Map Description", {12, -72}, {416, 54}, "Description");
    // Both fields share one listener that drops the text it is given. MapMetaChanged takes no
    // argument, so it has to look at the fields itself, and they must be stored before it can run.
    for (InputField* f : {ui.mapNameField.get(), ui.mapDescriptionField.get()})
        f->onEndEdit.addListener([held](const std::string&) {
            if (held)
                held->MapMetaChanged();
        });
    ui.metaWarning =
        Screens::words(t, "Meta Warning", {12, -130}, {416, 32}, "Give the map a name and a description", 18, kHint)
            ->gameObject();
    Screens::words(t, "Props Name", {12, -168}, {200, 36}, "Props", 22, kGrey);
    ui.propsCountText = Screens::words(t, "Props", {220, -168}, {200, 36}, "0", 22, white);
    Screens::words(t, "Spawn Points Name", {12, -206}, {200, 36}, "Spawn points", 22, kGrey);
    ui.spawnPointsCountText = Screens::words(t, "Spawn Points", {220, -206}, {200, 36}, "0/8", 22, white);
    ui.spawnPointsWarning =
        Screens::words(t, "Spawn Warning", {12, -244}, {416, 32}, "A map needs 8 spawn points", 18, kHint)
            ->gameObject();
    s.press(t, "Add Spawn Point", {0, 1}, {12, -282}, {416, 56}, "ADD SPAWN POINT",
            [](LevelEditorUI& u) { u.AddSpawnPoint(); });
    Screens::words(t, "Upload Name", {12, -350}, {200, 36}, "On the server", 22, kGrey);
    ui.mapUploadStatusText = Screens::words(t, "Upload Status", {220, -350}, {200, 36}, "", 22, white);
    Screens::words(t, "Visibility Name", {12, -388}, {200, 36}, "Shown to all", 22, kGrey);
    ui.mapVisiblityStatusText = Screens::words(t, "Visibility Status", {220, -388}, {200, 36}, "", 22, white);
    // The button opens a question instead of uploading at once; UploadMap is reached from the
    // window built below, where the player also chooses who may see the map.
    ui.uploadButton = s.press(
        t, "Upload", {0, 1}, {12, -448}, {416, 70}, "UPLOAD", [](LevelEditorUI& u) { u.ShowUploadWarning(); }, 30, mud);
    // Upload and removal each get a CanvasGroup of their own, so one can be dimmed or blocked
    // while the other stays usable.
    ui.uploadButton->gameObject()->addComponent<CanvasGroup>();
    ui.mapRemovalButton = s.press(t, "Remove Map", {0, 1}, {12, -530}, {416, 56}, "REMOVE FROM SERVER",
                                  [](LevelEditorUI& u) { u.ShowRemovalWarning(); });
    ui.mapRemovalButton->gameObject()->addComponent<CanvasGroup>();

    RectTransform* upload = window("Upload Warning", canvas, {640, 300});
    ui.uploadWarningWindow = upload->parentRect()->gameObject();
    label(box("Text", upload->transform(), {0.5f, 1}, {0, -20}, {600, 110})->transform(),
          "Upload the map for every player to find, or hidden for you alone?", 28, white);
    s.press(
        upload->transform(), "Public", {0, 0}, {20, 20}, {190, 80}, "FOR ALL",
        [](LevelEditorUI& u) { u.UploadMap(true); }, 26, mud);
    // Both answers lead to UploadMap and differ in the argument alone: true shows the map to all
    // players, false keeps it hidden. Neither callback closes the question itself, unlike CANCEL.
    s.press(
        upload->transform(), "Hidden", {0.5f, 0}, {0, 20}, {190, 80}, "HIDDEN",
        [](LevelEditorUI& u) { u.UploadMap(false); }, 26);
    s.press(
        upload->transform(), "Cancel", {1, 0}, {-20, 20}, {190, 80}, "CANCEL",
        [](LevelEditorUI& u) {
            if (u.uploadWarningWindow)
                u.uploadWarningWindow->setActive(false);
        },
        24);
    RectTransform* removal = window("Removal Warning", canvas, {640, 280});
    ui.removalWarningWindow = removal->parentRect()->gameObject();
    label(box("Text", removal->transform(), {0.5f, 1}, {0, -20}, {600, 100})->transform(),
          "Remove the map from the server?", 30, white);
    s.press(
        removal->transform(), "Remove", {0, 0}, {20, 20}, {280, 80}, "REMOVE", [](LevelEditorUI& u) { u.RemoveMap(); },
        26, mud);
    s.press(
        removal->transform(), "Cancel", {1, 0}, {-20, 20}, {280, 80}, "CANCEL",
        [](LevelEditorUI& u) {
            if (u.removalWarningWindow)
                u.removalWarningWindow->setActive(false);
        },
        24);
    // The two progress windows have no button, so the player cannot dismiss them. Whoever opens
    // one through its field must also close it, on failure as well as on success.
    RectTransform* uploading = window("Uploading", canvas, {520, 160});
    ui.mapUploadingWindow = uploading->parentRect()->gameObject();
    label(uploading->transform(), "Uploading the map...", 32, white);
    RectTransform* removing = window("Removing", canvas, {520, 160});
    ui.mapRemovalWindow = removing->parentRect()->gameObject();
    label(removing->transform(), "Removing the map...", 32, white);
}

} // namespace

namespace LevelEditorScreens {

// Creates the LevelEditorUI on the editor's object and all widgets around it. `editing` becomes
// the parent of the editor's canvas and `driving` that of the test drive's, so each canvas is
// shown and hidden with its side. Both are used without a test and must not be null.
void build(LevelEditor& editor, LevelEditorManager& manager, GameObject* editing, GameObject* driving)
{
    auto* ui = editor.gameObject()->addComponent<LevelEditorUI>();
    auto ring = std::make_shared<Material>("Size circle", ShaderKind::Transparent);
    ring->setColor(Color(1.0f, 0.85f, 0.2f, 0.9f));
    ui->circleDrawerMaterial = ring;
    // The drawer may already exist once the component has been added, and would then have missed
    // the material stored a line earlier, so it is given it directly as well.
    if (ui->circleDrawer)
        ui->circleDrawer->mat = ring;
    // This local keeps the resources alive while the helpers read them through the plain pointer
    // `r`. The pointer may be null, which the helpers accept.
    const auto resources = LevelEditorTools::editorResources();
    const LevelEditorResources* r = resources.get();
    Screens s(*ui);

    GameObject* canvasObject = DrivingHud::createCanvas("Editor UI", 10);
    canvasObject->transform()->setParent(editing->transform(), false);
    Transform* canvas = canvasObject->transform();

    // The steps along the top, the test drive and the menu at the right.
    const struct
    {
        const char* name;
        // The number handed to ChangeLevelGenerationStep. It counts from 1, so it is one more than
        // the position in the table.
        int step;
        // Address of the LevelEditorUI field that receives the button, or null when the screens
        // keep no hold on it.
        Ref<Button>* field;
    } steps[] = {{"GENERATE", 1, nullptr},
                 {"TERRAIN", 2, &ui->modifyTerrainButton},
                 {"PROPS", 3, &ui->placeObjectsButton},
                 {"ROUTES", 4, &ui->placeRoutesButton},
                 {"MUD", 5, &ui->addMudButton},
                 {"FINISH", 6, &ui->finalizeButton}};
    for (int i = 0; i < 6; ++i) {
        // Copied out of the table so the callback owns its number, as the table is gone once
        // build() returns.
        const int step = steps[i].step;
        Button* b = s.press(
            canvas, steps[i].name, {0, 1}, {16.0f + i * 146.0f, -16}, {138, 60}, steps[i].name,
            [step](LevelEditorUI& u) { u.ChangeLevelGenerationStep(step); }, 22);
        // GENERATE has no field and therefore no CanvasGroup. The other five get both, so they can
        // be held back until there is a ground to work on.
        if (steps[i].field) {
            *steps[i].field = b;
            b->gameObject()->addComponent<CanvasGroup>();
        }
    }
    Ref<LevelEditorManager> m = &manager;
    // Measured from the right edge, MENU takes up 16 to 144, so an offset of 152 leaves a gap of 8
    // between the two buttons.
    RectTransform* drive = box("Test Drive", canvas, {1, 1}, {-152, -16}, {150, 60});
    // This button talks to the manager and not to the screens, so it is made without press() and
    // tests its own Ref. The argument false leads to driving; EDIT MAP passes true to come back.
    button(drive, "DRIVE", mud, 24, [m] {
        if (m)
            m->SwitchMode(false);
    });
    manager.playMapButton = drive->gameObject();
    s.press(
        canvas, "Menu", {1, 1}, {-16, -16}, {128, 60}, "MENU", [](LevelEditorUI& u) { u.ShowMenu(); }, 22);

    buildGeneration(*ui, s, canvas, r);
    buildModifying(*ui, s, canvas, r);
    buildProps(*ui, s, canvas);
    buildRoutes(*ui, s, canvas);
    buildMud(*ui, s, canvas, r);
    buildFinalizing(*ui, s, canvas);

    // The handles and the size text float over the map, above the windows' gaps.
    RectTransform* layer = fill("Handles", canvas);
    Transform* h = layer->transform();
    // The constants from LevelEditor name the virtual buttons these handles press. Using the
    // constants on both sides keeps the handle and the code that listens for it on the same name.
    ui->moveStampButton = s.handle(h, LevelEditor::MoveStampButton, "MOVE");
    ui->sizeStampButton = s.handle(h, LevelEditor::SizeStampButton, "SIZE");
    ui->removeStampButton = s.handle(h, LevelEditor::RemoveStampButton, "DEL");
    ui->removePathButton = s.handle(h, LevelEditor::RemovePathButton, "DEL");
    ui->movePropButton = s.handle(h, LevelEditor::MovePropButton, "MOVE");
    ui->sizePropButton = s.handle(h, LevelEditor::SizePropButton, "SIZE");
    // The one handle with an operation of its own: it calls RemoveProp on a click and presses no
    // virtual button, so its text is merely the object's name.
    ui->removePropButton = s.handle(h, "RemoveProp", "DEL", [](LevelEditorUI& u) { u.RemoveProp(); });
    ui->liftPropButton = s.handle(h, LevelEditor::LiftPropButton, "LIFT");
    ui->moveCheckpointButton = s.handle(h, LevelEditor::MoveCheckpointButton, "MOVE");
    ui->removeCheckpointButton = s.handle(h, LevelEditor::RemoveCheckpointButton, "DEL");
    ui->applyCheckpointButton = s.handle(h, LevelEditor::ApplyCheckpointButton, "OK");
    ui->moveMudStampButton = s.handle(h, LevelEditor::MoveMudStampButton, "MOVE");
    ui->sizeMudStampButton = s.handle(h, LevelEditor::SizeMudStampButton, "SIZE");
    ui->removeMudStampButton = s.handle(h, LevelEditor::RemoveMudStampButton, "DEL");
    ui->applyMudStampButton = s.handle(h, LevelEditor::ApplyMudStampButton, "OK");
    RectTransform* size = box("Scale Value", h, {0, 0}, {0, 0}, {200, 40});
    // Centred on its position like the handles, and hidden like them until an object is being
    // resized.
    size->setPivot({0.5f, 0.5f});
    ui->scaleValueText = label(size->transform(), "", 26, white);
    size->gameObject()->setActive(false);

    // The windows over everything.
    RectTransform* processing = window("Processing Terrain", canvas, {560, 140});
    // The window is stored for showing and its Text for the message, which is empty here and has
    // to be set before the window is opened.
    ui->processingTerrainWindow = processing->parentRect()->gameObject();
    ui->processingTerrainText = label(processing->transform(), "", 30, white);
    RectTransform* reset = window("Edits Reset Warning", canvas, {680, 300});
    ui->modsResetWarningWindow = reset->parentRect()->gameObject();
    label(box("Text", reset->transform(), {0.5f, 1}, {0, -20}, {640, 120})->transform(),
          "A new ground removes every stamp, path, prop, route and mud stamp of this map.", 28, white);
    // The two buttons of this warning act on the editor and on the window, not on the screens, so
    // they capture Refs to those instead of going through press().
    Ref<LevelEditor> e = &editor;
    Ref<GameObject> resetWindow = ui->modsResetWarningWindow;
    // The warning is hidden before the editor starts on the new ground, so it is not left standing
    // over the work that follows.
    button(box("Go On", reset->transform(), {0, 0}, {20, 20}, {300, 80}), "NEW GROUND", mud, 26, [e, resetWindow] {
        if (resetWindow)
            resetWindow->setActive(false);
        if (e)
            e->RemoveAllModsAndProceedGeneratingTerrain();
    });
    // Keeping the edits just hides the warning; no generation is started and nothing is removed.
    button(box("Keep", reset->transform(), {1, 0}, {-20, 20}, {300, 80}), "KEEP MY EDITS", slateLight, 26,
           [resetWindow] {
               if (resetWindow)
                   resetWindow->setActive(false);
           });
    RectTransform* message = window("Message", canvas, {640, 300});
    // One window serves for every message: the caption and the body are kept as fields and start
    // empty, to be filled before it is shown.
    ui->messageWindow = message->parentRect()->gameObject();
    ui->messageCaption =
        label(box("Caption", message->transform(), {0.5f, 1}, {0, -16}, {600, 56})->transform(), "", 34, sand);
    ui->messageText =
        label(box("Body", message->transform(), {0.5f, 1}, {0, -80}, {600, 100})->transform(), "", 28, white);
    Ref<GameObject> messageWindow = ui->messageWindow;
    button(box("OK", message->transform(), {0.5f, 0}, {0, 20}, {240, 76}), "OK", mud, 30, [messageWindow] {
        if (messageWindow)
            messageWindow->setActive(false);
    });
    RectTransform* pause = window("Editor Menu", canvas, {460, 300});
    // The pause menu. RESUME hides it through a Ref of its own, while leaving goes through
    // LeaveToMenu on the screens.
    ui->menu = pause->parentRect()->gameObject();
    Ref<GameObject> menuWindow = ui->menu;
    button(box("Resume", pause->transform(), {0.5f, 1}, {0, -40}, {360, 80}), "RESUME", slateLight, 28, [menuWindow] {
        if (menuWindow)
            menuWindow->setActive(false);
    });
    s.press(
        pause->transform(), "Leave", {0.5f, 1}, {0, -140}, {360, 80}, "BACK TO GARAGE",
        [](LevelEditorUI& u) { u.LeaveToMenu(); }, 26, mud);

    // The keyboard fills the canvas and is added after all the windows, so it comes out above
    // them, including those that hold an input field.
    fill("Keyboard", canvas)->gameObject()->addComponent<OnScreenKeyboard>();
    // The canvas is switched on when the whole tree is in place and the fields are set, so no part
    // of it has to run with half of its links missing.
    canvasObject->setActive(true);

    // Back from the test drive, on the driving side.
    GameObject* back = DrivingHud::createCanvas("Test Drive UI", 40);
    // This canvas belongs to the driving side, because the editor's own canvas hangs under
    // `editing` and cannot offer the way back while that side is off.
    back->transform()->setParent(driving->transform(), false);
    RectTransform* edit = box("Edit", back->transform(), {0.5f, 1}, {0, -20}, {200, 70});
    button(edit, "EDIT MAP", mud, 24, [m] {
        if (m)
            m->SwitchMode(true);
    });
    // The manager holds both switching buttons, this one and the DRIVE button, so it can show or
    // hide them itself.
    manager.editMapButton = edit->gameObject();
    back->setActive(true);
}

} // namespace LevelEditorScreens
