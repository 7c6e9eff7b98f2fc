/*
 * Builds the garage's customize screens, namely the category hub, body parts, paint and setups,
 * and the wash and repair buttons on the main menu. One Customization component, the workshop, is
 * the shared state: the builders store in its fields the widgets it has to update, and the buttons
 * call back into it. The callbacks hold a Ref and test it, so a tap after the workshop is gone
 * does nothing. The hub has to exist before addCategory is called, because the category buttons go
 * into a column that is found by name inside it.
 */
#include "content/CustomizePanels.h"

#include "content/MenuLayout.h"
#include "garage/Customization.h"
#include "garage/MenuManager.h"
#include "garage/SelectedSprite.h"
#include "garage/UIBodyPartItem.h"
#include "garage/WheelsCustomization.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

#include <vector>

using namespace engine;
using namespace menulayout;

namespace {

using CustomizePanels::categoryStep;
using CustomizePanels::categoryTop;
constexpr Vector2 kCategorySize{CustomizePanels::categoryWidth, CustomizePanels::categoryHeight};

// Darker than the menu's money green and gold so the white price reads on them, and on the bar without them.
constexpr Color kMoneyButton(0.16f, 0.45f, 0.16f);
constexpr Color kGoldButton(0.62f, 0.42f, 0.05f);

// Ten colours fill the single row of ten that buildPaint lays out; an eleventh would start a
// second row and make the grid taller.
const Color kBodySwatches[] = {
    {0.78f, 0.08f, 0.08f}, {0.93f, 0.45f, 0.12f}, {0.96f, 0.80f, 0.10f}, {0.20f, 0.55f, 0.18f}, {0.10f, 0.55f, 0.55f},
    {0.12f, 0.28f, 0.75f}, {0.45f, 0.18f, 0.62f}, {0.95f, 0.95f, 0.93f}, {0.50f, 0.50f, 0.52f}, {0.06f, 0.06f, 0.07f}};
// Eight colours make two rows of four, both for the body parts and for the wheels.
const Color kPartSwatches[] = {{0.06f, 0.06f, 0.07f}, {0.75f, 0.76f, 0.78f}, {0.78f, 0.08f, 0.08f},
                               {0.96f, 0.80f, 0.10f}, {0.20f, 0.55f, 0.18f}, {0.12f, 0.28f, 0.75f},
                               {0.93f, 0.45f, 0.12f}, {0.95f, 0.95f, 0.93f}};

// Runs an operation of the workshop while it exists.
std::function<void()> on(Customization& shop, std::function<void(Customization&)> op)
{
    // The callback keeps a Ref instead of the reference it was given, which would dangle once the
    // component is destroyed.
    Ref<Customization> c = &shop;
    return [c, op] {
        if (c)
            op(*c.get());
    };
}

// At the top left, beside the balances: over the middle it would hide the vehicle's roof.
void heading(Transform* parent, const std::string& text)
{
    // Anchors run from 0, 0 at the bottom left to 1, 1 at the top right, and y grows upwards, so
    // -20 moves the box down from the top edge.
    RectTransform* r = box("Heading", parent, {0, 1}, {24, -20}, {520, 70});
    paint(r, slate);
    label(r->transform(), text, 40, white);
}

// A money and a gold button side by side with their price labels drawn over them, so the money label still reads
// ("FREE") while its button is hidden; the gold price and the signs go with their buttons, so a bar with nothing
// to pay shows no "$" and "0 G".
struct BuyBar
{
    // These pointers own nothing. The caller copies them into the workshop's fields, and the
    // struct itself can then be dropped.
    GameObject* bar = nullptr;
    GameObject* money = nullptr;
    GameObject* gold = nullptr;
    Text* moneyText = nullptr;
    Text* goldText = nullptr;
};

// Builds the bar and returns its parts, without linking them to the workshop: the hub and the
// body-parts screen each store them in different fields.
BuyBar buyBar(const std::string& name, Transform* parent, std::function<void()> payMoney, std::function<void()> payGold)
{
    BuyBar b;
    // Two buttons of 356 take 712 of the 720, which leaves a gap of 8 in the middle.
    RectTransform* bar = box(name, parent, {0.5f, 0}, {0, 24}, {720, 100});
    paint(bar, slate);
    b.bar = bar->gameObject();
    RectTransform* money = box("Buy Money", bar->transform(), {0, 0.5f}, {0, 0}, {356, 100});
    button(money, "", kMoneyButton, 30, std::move(payMoney));
    RectTransform* gold = box("Buy Gold", bar->transform(), {1, 0.5f}, {0, 0}, {356, 100});
    button(gold, "", kGoldButton, 30, std::move(payGold));
    b.money = money->gameObject();
    b.gold = gold->gameObject();
    b.moneyText =
        label(box("Money Price", bar->transform(), {0, 0.5f}, {0, 0}, {356, 100})->transform(), "FREE", 32, white);
    b.goldText = label(fill("Gold Price", gold->transform())->transform(), "0", 32, white);
    label(box("Money Sign", money->transform(), {0, 0.5f}, {14, 0}, {40, 60})->transform(), "$", 34, cash);
    label(box("Gold Sign", gold->transform(), {1, 0.5f}, {-14, 0}, {40, 60})->transform(), "G", 34, sand);
    // Both buttons start hidden, so the bar reads only "FREE" until the workshop activates them.
    money->gameObject()->setActive(false);
    gold->gameObject()->setActive(false);
    return b;
}

// A grid of colour swatches; each tap hands its colour on.
RectTransform* swatches(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, int columns,
                        const std::vector<Color>& colours, float cell, std::function<void(const Color&)> pick)
{
    // Rounds up, so a partly filled last row still counts: 8 colours in 4 columns give 11 / 4 = 2
    // rows, and 9 would give 3.
    const int rows = (static_cast<int>(colours.size()) + columns - 1) / columns;
    // Each cell brings a gap of 8 and one more 8 closes the border: four columns of 56 make 4 * 64
    // + 8 = 264.
    RectTransform* grid = box(name, parent, anchor, at, {columns * (cell + 8) + 8, rows * (cell + 8) + 8});
    paint(grid, slate);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // The grid fills from left to right and then downwards. With 4 columns, swatch 5 is in
        // column 1, row 1; at a cell size of 56 that puts it at 72, -72 from the top left corner.
        const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        RectTransform* swatch = box("Swatch " + std::to_string(i), grid->transform(), {0, 1},
                                    {8 + column * (cell + 8), -8 - row * (cell + 8)}, {cell, cell});
        // Copied into the callback, since the vector of colours may be gone by the time the swatch
        // is tapped.
        const Color colour = colours[i];
        button(swatch, "", colour, 20, [pick, colour] { pick(colour); });
    }
    return grid;
}

// The picker starts hidden. The body and the wheel picker are both made here and share one spot,
// so only one of them should be shown at a time.
ColorPicker* picker(const std::string& name, Transform* parent)
{
    RectTransform* r = box(name, parent, {1, 1}, {-24, -110}, {300, 250});
    auto* p = r->gameObject()->addComponent<ColorPicker>();
    r->gameObject()->setActive(false);
    return p;
}

// The button has the same corner and size on each screen; only the callback differs. The hub's
// leads back to the garage, the others' to the hub.
void backButton(Transform* parent, std::function<void()> back)
{
    button(box("Back", parent, {0, 0}, {24, 24}, {220, 90}), "BACK", slateLight, 36, std::move(back));
}

// Has to run before any addCategory call, since it makes the column those buttons go into.
void buildHub(MenuManager& menu, Customization& shop, Transform* ui)
{
    RectTransform* hub = screen(menu, MenuState::CustomizeCategorySelector, "Customize", ui);
    heading(hub->transform(), "CUSTOMIZE");
    // An empty box of no size that serves as the category column. addCategory finds it by this
    // name and counts its children to place the next button, so nothing else should be put in it.
    box("Categories", hub->transform(), {0, 1}, {0, 0}, {0, 0});
    backButton(hub->transform(), on(shop, [](Customization& c) { c.BackToGarageFromCustomize(); }));

    // These buttons call BuyAllMods, while BUY in the confirmation window below calls
    // BuyAllModsFinal; the two steps have to stay distinct.
    const BuyBar mods =
        buyBar("Mods Bar", hub->transform(), on(shop, [](Customization& c) { c.BuyAllMods(Currency::Money); }),
               on(shop, [](Customization& c) { c.BuyAllMods(Currency::Gold); }));
    shop.PurchaseModsBar = mods.bar;
    shop.PurchaseModsButton = mods.money;
    shop.PurchaseModsButtonGold = mods.gold;
    shop.TotalModsCostText = mods.moneyText;
    shop.TotalModsCostGoldText = mods.goldText;

    // Parented to the whole interface and not to the hub, so it does not depend on the hub panel
    // being active.
    RectTransform* confirm = window("Mod Confirmation", ui, {860, 360});
    shop.ModConfirmation = confirm->parentRect()->gameObject();
    shop.ModConfirmationText =
        label(box("Text", confirm->transform(), {0.5f, 1}, {0, -24}, {800, 180})->transform(), "", 34, white);
    RectTransform* buy = box("Buy", confirm->transform(), {0, 0}, {24, 24}, {260, 96});
    button(buy, "BUY", cash, 36, on(shop, [](Customization& c) { c.BuyAllModsFinal(Currency::Money); }));
    button(box("Discard", confirm->transform(), {0.5f, 0}, {0, 24}, {260, 96}), "DISCARD", mud, 36,
           on(shop, [](Customization& c) { c.LeaveWithoutBuying(); }));
    // From here on this local name hides the layout function window, so a second window in this
    // function would have to be made above. The button only closes the confirmation and calls
    // nothing in the workshop, so the edits stay as they are.
    Ref<GameObject> window = shop.ModConfirmation;
    button(box("Stay", confirm->transform(), {1, 0}, {-24, 24}, {260, 96}), "KEEP EDITING", slateLight, 30, [window] {
        if (window)
            window->setActive(false);
    });
}

// A part picture: steel-grey shapes on a clear 64 x 40 canvas, each shape {x, y, width, height} in pixels from the
// bottom left.
struct Shape
{
    int x, y, w, h;
};

// Shapes are drawn in order, later ones over earlier ones, and are cut off at the right and top
// edges; x and y themselves must not be negative. The lowest and highest row of a shape are grey
// and the rest white: {4, 14, 56, 12} fills rows 14 to 25, with 14 and 25 grey.
std::shared_ptr<Sprite> picture(const std::string& name, std::initializer_list<Shape> shapes)
{
    auto texture = std::make_shared<Texture2D>(64, 40, Color::clear());
    for (const Shape& s : shapes)
        for (int y = s.y; y < s.y + s.h && y < 40; ++y)
            for (int x = s.x; x < s.x + s.w && x < 64; ++x)
                texture->setPixel(x, y, y == s.y || y == s.y + s.h - 1 ? Color(0.45f, 0.47f, 0.5f) : white);
    // Pixel changes reach the drawn texture only through apply, so it comes after the last shape.
    texture->apply();
    auto sprite = Sprite::create(texture);
    sprite->name = name;
    return sprite;
}

// Five pictures of each kind: the empty slot first, then the alternatives.
UIPartsSprites partPictures()
{
    // A small dash in the middle of the canvas, columns 28 to 35 and rows 18 to 21, which stands
    // for no part fitted.
    const Shape none{28, 18, 8, 4};
    UIPartsSprites set;
    set.frontBumbers = {picture("FrontBumper0", {none}), picture("FrontBumper1", {{4, 14, 56, 12}}),
                        picture("FrontBumper2", {{6, 10, 52, 6}, {6, 26, 52, 6}, {10, 10, 6, 22}, {48, 10, 6, 22}}),
                        picture("FrontBumper3", {{2, 12, 60, 16}, {26, 28, 12, 8}}),
                        picture("FrontBumper4", {{8, 8, 48, 24}})};
    set.rearBumbers = {picture("RearBumper0", {none}), picture("RearBumper1", {{4, 14, 56, 10}}),
                       picture("RearBumper2", {{4, 12, 56, 8}, {26, 20, 12, 6}}),
                       picture("RearBumper3", {{6, 10, 52, 14}}), picture("RearBumper4", {{2, 14, 60, 12}})};
    // Slot 0 is a plain hood here and not the dash, unlike in the other three kinds.
    set.hoodsSprites = {picture("Hood0", {{6, 12, 52, 10}}), picture("Hood1", {{6, 12, 52, 10}, {24, 22, 16, 6}}),
                        picture("Hood2", {{6, 12, 52, 14}}), picture("Hood3", {{6, 12, 52, 10}, {10, 22, 44, 4}}),
                        picture("Hood4", {{4, 10, 56, 16}})};
    set.cagesSprites = {picture("Cage0", {none}), picture("Cage1", {{8, 30, 48, 4}, {8, 6, 4, 26}, {52, 6, 4, 26}}),
                        picture("Cage2", {{8, 30, 48, 4}, {8, 6, 4, 26}, {52, 6, 4, 26}, {30, 6, 4, 26}}),
                        picture("Cage3", {{4, 30, 56, 6}, {4, 6, 6, 26}, {54, 6, 6, 26}}),
                        picture("Cage4", {{8, 30, 48, 4}, {8, 6, 4, 26}, {52, 6, 4, 26}, {8, 18, 48, 3}})};
    return set;
}

// The 72 x 52 size is that of the item tiles below, so the sprite fills a tile without being
// stretched.
std::shared_ptr<Sprite> plain(const std::string& name, const Color& colour)
{
    auto sprite = Sprite::create(std::make_shared<Texture2D>(72, 52, colour));
    sprite->name = name;
    return sprite;
}

// The picture panel: one row of item buttons per kind of part. Each item shows its part's picture, a "$" while it is
// still to be bought and a bar under the fitted one; a tap fits the part.
void buildPartPictures(Customization& shop, Transform* at)
{
    // Five tiles at a step of 80 plus a closing border of 8 give 408. A sixth picture per kind
    // would need a wider panel.
    RectTransform* panel = box("Part Pictures", at, {0, 1}, {24, -200}, {5 * 80 + 8, 66});
    paint(panel, slate);
    GameObject* object = panel->gameObject();
    object->setActive(false);
    auto* item = object->addComponent<UIBodyPartItem>();
    item->myUiPartsSprites = {partPictures()};
    const auto selected = plain("Selected", mud), unselected = plain("Unselected", slateLight);
    Ref<Customization> c = &shop;
    // Makes the row for one kind of part and fills that kind's image list. Each row covers the
    // whole panel, so the rows lie on top of one another and only one should be active at a time.
    const auto row = [&](const char* name, PartType kind, std::vector<Ref<Image>>& images) {
        RectTransform* r = fill(name, panel->transform());
        auto* list = r->gameObject()->addComponent<SelectedSprite>();
        list->selected = selected;
        list->unselected = unselected;
        list->Customization = true;
        Ref<SelectedSprite> l = list;
        for (int i = 0; i < UIBodyPartItem::kPictures; ++i) {
            // Tile 4 starts at 8 + 4 * 80 = 328 and ends at 400, which leaves the border of 8
            // inside the 408 wide panel.
            RectTransform* tile = box("Picture " + std::to_string(i), r->transform(), {0, 0.5f},
                                      {8.0f + static_cast<float>(i) * 80.0f, 0}, {72, 52});
            // White as the tint leaves the sprite's own colour unchanged, so selection can be
            // shown by swapping the sprite alone.
            Image* background = paint(tile, white);
            background->sprite = unselected;
            Ref<Image> pressed = background;
            // The highlight moves first, then the part is fitted. All three rows make this same
            // call with only the slot number, so the kind of part is not passed along; despite its
            // name the method is also called for rear bumpers and cages.
            tile->gameObject()->addComponent<Button>()->onClick.addListener([c, l, pressed, i] {
                if (l)
                    l->SelectedSpriteChanged(pressed.get());
                if (c)
                    c->FrontBumberChangedMethod(i);
            });
            images.emplace_back(paint(box("Picture", tile->transform(), {0.5f, 0.5f}, {0, 0}, {64, 40}), white));
            RectTransform* lock = box("Lock", tile->transform(), {1, 1}, {0, 0}, {22, 22});
            paint(lock, sand);
            label(lock->transform(), "$", 18, ink);
            RectTransform* mark = box("Fitted", tile->transform(), {0.5f, 0}, {0, 0}, {72, 5});
            paint(mark, sand);
            // These four lists and the picture list above run in parallel: index i is the same
            // tile in each, so an entry must be added to all of them or to none.
            list->allImages.emplace_back(background);
            list->ButtonObj.emplace_back(tile->gameObject());
            list->LockImages.emplace_back(lock->gameObject());
            list->SelectImages.emplace_back(mark->gameObject());
        }
        // Stored by kind, so the workshop can pick out the row that belongs to the current group.
        shop.partPictureRows[kind] = r->gameObject();
    };
    row("Front Bumpers", PartType::FrontBumper, item->myUiPartsImages.frontBumbersImage);
    row("Rear Bumpers", PartType::RearBumper, item->myUiPartsImages.rearBumbersImage);
    row("Cages", PartType::Cage, item->myUiPartsImages.cagesImage);
    shop.PartPictures = object;
}

// The upper pair of arrows changes the group of parts and the lower pair steps through the parts
// inside it. The workshop keeps the position and writes the name and the price into the labels
// stored here.
void buildBodyParts(MenuManager& menu, Customization& shop, Transform* ui)
{
    RectTransform* panel = screen(menu, MenuState::CustomizeBodyParts, "Body Parts", ui);
    Transform* at = panel->transform();
    RectTransform* groups = box("Group", at, {0.5f, 1}, {0, -110}, {640, 76});
    paint(groups, slate);
    button(box("Prev", groups->transform(), {0, 0.5f}, {0, 0}, {90, 76}), "<", slateLight, 48,
           on(shop, [](Customization& c) { c.PrevBodyPartGroup(); }));
    button(box("Next", groups->transform(), {1, 0.5f}, {0, 0}, {90, 76}), ">", slateLight, 48,
           on(shop, [](Customization& c) { c.NextBodyPartGroup(); }));
    shop.GroupNameText =
        label(box("Name", groups->transform(), {0.5f, 0.5f}, {0, 0}, {440, 76})->transform(), "", 34, white);

    RectTransform* parts = box("Part", at, {0.5f, 0}, {0, 140}, {640, 90});
    paint(parts, slate);
    button(box("Prev", parts->transform(), {0, 0.5f}, {0, 0}, {100, 90}), "<", mud, 54,
           on(shop, [](Customization& c) { c.PrevBodyPart(); }));
    button(box("Next", parts->transform(), {1, 0.5f}, {0, 0}, {100, 90}), ">", mud, 54,
           on(shop, [](Customization& c) { c.NextBodyPart(); }));
    shop.PartCostText =
        label(box("Price", parts->transform(), {0.5f, 0.5f}, {0, 0}, {420, 90})->transform(), "Equip", 38, sand);
    buildPartPictures(shop, at);

    // This bar pays through BuyAllModebody and has its own set of fields, apart from the hub's
    // bar, which pays through BuyAllMods.
    const BuyBar body = buyBar("Buy Part", at, on(shop, [](Customization& c) { c.BuyAllModebody(Currency::Money); }),
                               on(shop, [](Customization& c) { c.BuyAllModebody(Currency::Gold); }));
    shop.PurchaseModsBodyButton = body.money;
    shop.PurchaseModsBodyButtonGold = body.gold;
    shop.TotalModsBodyCostText = body.moneyText;
    shop.TotalModsBodyCostGoldText = body.goldText;

    RectTransform* colourMenu = box("Part Colour", at, {1, 0.5f}, {-24, 120}, {260, 76});
    button(colourMenu, "PART COLOUR", slateLight, 28, on(shop, [](Customization& c) { c.ToggleBodyColorBar(); }));
    shop.BodyPartColorMenu = colourMenu->gameObject();
    RectTransform* bar =
        swatches("Part Colours", at, {1, 0.5f}, {-24, 30}, 4, {std::begin(kPartSwatches), std::end(kPartSwatches)}, 56,
                 [c = Ref<Customization>(&shop)](const Color& colour) {
                     if (c)
                         c->SetBodyPartColor(colour);
                 });
    // Starts closed; the PART COLOUR button above toggles it through the workshop, which needs the
    // pointer stored on the next line.
    bar->gameObject()->setActive(false);
    shop.BodyPartColorBar = bar->gameObject();
    backButton(at, on(shop, [](Customization& c) { c.LoadCustomizeCategorySelector(false); }));
}

void buildPaint(MenuManager& menu, Customization& shop, Transform* ui)
{
    RectTransform* panel = screen(menu, MenuState::CustomizePaint, "Paint", ui);
    Transform* at = panel->transform();
    heading(at, "PAINT");
    RectTransform* finish = box("Finish", at, {0, 1}, {24, -110}, {300, 70});
    paint(finish, slate);
    shop.CurrentPaintTypeText = label(finish->transform(), "Matte", 32, sand);
    // The finish choice and the gloss purchase below have the same position and size, so they are
    // alternatives. The workshop gets both objects and should show just one.
    RectTransform* choose = box("Finish Choice", at, {0, 1}, {24, -190}, {300, 76});
    button(box("Matte", choose->transform(), {0, 0.5f}, {0, 0}, {146, 76}), "MATTE", slateLight, 28,
           on(shop, [](Customization& c) { c.SetMattePaint(); }));
    button(box("Glossy", choose->transform(), {1, 0.5f}, {0, 0}, {146, 76}), "GLOSSY", slateLight, 28,
           on(shop, [](Customization& c) { c.SetGlossy(); }));
    shop.SetGlossyPaintButton = choose->gameObject();
    RectTransform* buyGloss = box("Buy Gloss", at, {0, 1}, {24, -190}, {300, 76});
    // The price in this caption is plain text, so a change to the price of gloss has to be made
    // here as well.
    button(buyGloss, "GLOSS: 50 G", sand, 30, on(shop, [](Customization& c) { c.BuyGlossy(); }));
    shop.BuyGlossyPaintButton = buyGloss->gameObject();
    button(box("Undo", at, {0, 1}, {24, -276}, {300, 76}), "UNDO COLOUR", slateLight, 28,
           on(shop, [](Customization& c) { c.PreviosColorOn(); }));

    // Wheel colours, per axle.
    button(box("Rims", at, {0, 1}, {24, -372}, {146, 70}), "RIMS", slateLight, 26,
           on(shop, [](Customization& c) { c.ToggleRimsColorBar(); }));
    button(box("Beadlocks", at, {0, 1}, {178, -372}, {146, 70}), "BEADLOCKS", slateLight, 22,
           on(shop, [](Customization& c) { c.ToggleBeadlockColorBar(); }));
    // The axle being painted reads in sand yellow.
    const auto side = [&](const char* name, const char* text, float x) {
        // Passes no callback, because each listener recolours both captions and so can be made
        // only after both buttons exist.
        return button(box(name, at, {0, 1}, {x, -450}, {146, 70}), text, slateLight, 26, {});
    };
    Button* front = side("Front", "FRONT", 24);
    Button* rear = side("Rear", "REAR", 178);
    Ref<Text> frontText = front->gameObject()->getComponentInChildren<Text>(true);
    Ref<Text> rearText = rear->gameObject()->getComponentInChildren<Text>(true);
    // Marks the front axle as chosen but does not set currentSide, so it relies on the workshop
    // starting with side 0.
    frontText->color = sand;
    // Makes the listener for one axle, 0 for the front and 1 for the rear. It stores the side
    // first and then recolours both captions, so the old choice loses its highlight.
    const auto onSide = [c = Ref<Customization>(&shop), frontText, rearText](int chosen) {
        return [c, frontText, rearText, chosen] {
            if (c)
                c->currentSide = chosen;
            if (frontText)
                frontText->color = chosen == 0 ? sand : white;
            if (rearText)
                rearText->color = chosen == 1 ? sand : white;
        };
    };
    // Removes whatever was attached for the empty callback, so that a tap runs only the listener
    // added below.
    for (Button* b : {front, rear})
        b->onClick.removeAllListeners();
    front->onClick.addListener(onSide(0));
    rear->onClick.addListener(onSide(1));
    // Rims and beadlocks share this one grid. A swatch passes only its colour, so the workshop has
    // to know from the last toggle which of the two is being painted.
    RectTransform* wheels =
        swatches("Wheel Colours", at, {1, 0}, {-24, 250}, 4, {std::begin(kPartSwatches), std::end(kPartSwatches)}, 56,
                 [c = Ref<Customization>(&shop)](const Color& colour) {
                     if (c)
                         c->ChooseWheelColor(colour);
                 });
    wheels->gameObject()->setActive(false);
    shop.WheelsColorBar = wheels->gameObject();

    // One row of ten: 10 * 64 + 8 = 648 wide and 72 high. Unlike the wheel colours, this grid is
    // visible from the start.
    swatches("Body Colours", at, {0.5f, 0}, {0, 140}, 10, {std::begin(kBodySwatches), std::end(kBodySwatches)}, 56,
             [c = Ref<Customization>(&shop)](const Color& colour) {
                 if (c)
                     c->SetVehicleColorInCustomization(colour);
             });
    shop.BodyColorPicker = picker("Body Colour Picker", at);
    shop.RimColorPicker = picker("Wheel Colour Picker", at);
    backButton(at, on(shop, [](Customization& c) { c.LoadCustomizeCategorySelector(false); }));
}

void buildRandomSetup(MenuManager& menu, Customization& shop, Transform* ui)
{
    RectTransform* panel = screen(menu, MenuState::RandomSetup, "Setups", ui);
    Transform* at = panel->transform();
    heading(at, "SETUPS");
    // Centred at -170 and 170 with a width of 320, the two buttons leave a gap of 20 around the
    // middle of the screen.
    button(box("Random", at, {0.5f, 0}, {-170, 150}, {320, 100}), "RANDOM", mud, 40,
           on(shop, [](Customization& c) { c.Randomize(); }));
    button(box("Stock", at, {0.5f, 0}, {170, 150}, {320, 100}), "STOCK", slateLight, 40,
           on(shop, [](Customization& c) { c.Stock(); }));
    backButton(at, on(shop, [](Customization& c) { c.LoadCustomizeCategorySelector(false); }));
}

// These buttons sit on the main menu and not on a customize screen, yet the workshop runs them.
// Both start hidden, and the stored pointers let it show each one when it applies.
void buildSideButtons(Customization& shop, Transform* mainMenu)
{
    RectTransform* wash = box("Wash", mainMenu, {1, 0}, {-40, 484}, {165, 76});
    button(wash, "", slateLight, 24, on(shop, [](Customization& c) { c.Wash(); }));
    label(box("Word", wash->transform(), {0.5f, 1}, {0, -4}, {160, 36})->transform(), "WASH", 26, white);
    // The wash has a fixed price taken from the shared constant, whereas the repair price below
    // starts at "$0" and is left for the workshop to fill in.
    shop.WashCostText = label(box("Price", wash->transform(), {0.5f, 0}, {0, 4}, {160, 34})->transform(),
                              "$" + std::to_string(CustomizationPrices::WashPrice), 24, cash);
    wash->gameObject()->setActive(false);
    shop.WashButton = wash->gameObject();
    // Measured from the right edge, the wash button takes 40 to 205 and this one 215 to 380, so
    // they stand side by side with a gap of 10.
    RectTransform* repair = box("Repair", mainMenu, {1, 0}, {-215, 484}, {165, 76});
    button(repair, "", slateLight, 24, on(shop, [](Customization& c) { c.Repair(); }));
    label(box("Word", repair->transform(), {0.5f, 1}, {0, -4}, {160, 36})->transform(), "REPAIR", 26, white);
    shop.RepairCostText =
        label(box("Price", repair->transform(), {0.5f, 0}, {0, 4}, {160, 34})->transform(), "$0", 24, cash);
    repair->gameObject()->setActive(false);
    shop.RepairIcon = repair->gameObject();
}

} // namespace

namespace CustomizePanels {

// Adds one button at the bottom of the hub's column. If the hub is not built yet, or its panel is
// gone, the call returns without adding anything.
void addCategory(MenuManager& menu, const std::string& text, std::function<void()> click)
{
    const auto hub = menu.panels.find(MenuState::CustomizeCategorySelector);
    Transform* column =
        hub != menu.panels.end() && hub->second ? hub->second->transform()->find("Categories") : nullptr;
    if (!column)
        return;
    // The number of buttons already there is the new one's slot, so the order of calls is the
    // order on screen: the third button gets slot 2 and sits two steps below the first.
    const int slot = column->childCount();
    button(box(text, column, {0, 1}, {24, -categoryTop - static_cast<float>(slot) * categoryStep}, kCategorySize), text,
           slateLight, 32, std::move(click));
}

// The component comes first because each builder stores widgets in it, and the hub comes before
// the categories, which are looked up inside it.
void build(MenuManager& menu, Transform* ui, Transform* mainMenu)
{
    auto* shop = menu.gameObject()->addComponent<Customization>();
    shop->cameraPositions = {{PartType::FrontBumper, 155.0f, 12.0f, 7.0f},
                             {PartType::RearBumper, -25.0f, 12.0f, 7.0f},
                             {PartType::Cage, 30.0f, 35.0f, 7.5f},
                             {PartType::RoofLight, 20.0f, 30.0f, 7.0f},
                             {PartType::Headlights, 165.0f, 8.0f, 7.0f}};
    buildHub(menu, *shop, ui);
    buildBodyParts(menu, *shop, ui);
    buildPaint(menu, *shop, ui);
    buildRandomSetup(menu, *shop, ui);
    buildSideButtons(*shop, mainMenu);
    Ref<Customization> c = shop;
    addCategory(menu, "BODY PARTS", [c] {
        if (c)
            c->Customize_BodyParts(false);
    });
    addCategory(menu, "PAINT", [c] {
        if (c)
            c->Customize_Paint(false);
    });
    addCategory(menu, "SETUPS", [c] {
        if (c)
            c->RandomSetupScreen(false);
    });
    // Rims and wraps belong to WheelsCustomization, which is looked up at the tap and not now, so
    // it may be created after these screens. Without an instance the tap does nothing.
    addCategory(menu, "RIMS & TYRES", [] {
        if (WheelsCustomization::Instance)
            WheelsCustomization::Instance->Customize_Rims(false);
    });
    addCategory(menu, "WRAPS", [] {
        if (WheelsCustomization::Instance)
            WheelsCustomization::Instance->Customize_Wraps(false);
    });
}

} // namespace CustomizePanels
