// Paint in the customisation workshop: the body colour and its undo, matte and gloss, part colours and the rim and
// beadlock colours of each axle. Colours are free and reach the record with the next save; gloss is bought once.
#include "garage/Customization.h"
#include "garage/MenuManager.h"
#include "garage/MenuWidgets.h"

#include "core/Utility1.h"
#include "platform/core/GameObject.h"
#include "platform/store/StoredSettings.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Text.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"

using namespace engine;
using menuwidgets::show;
using menuwidgets::write;

// BodyColor is assigned as well as handed to ChangeColor because ToggleBodyColorPicker reads the
// field back to preset the picker. With no menu or no current parts switcher the call does
// nothing.
void Customization::SetVehicleColorInCustomization(const Color& color)
{
    BodyPartsSwitcher* body = menu ? menu->CurrentPartsSwitcher.get() : nullptr;
    if (!body)
        return;
    body->BodyColor = color;
    body->ChangeColor(color);
}

void Customization::ChooseCustomBodyColor()
{
    if (BodyColorPicker)
        SetVehicleColorInCustomization(BodyColorPicker->currentColor());
}

void Customization::PreviosColorOn()
{
    // The undo takes the same path as a picked colour, so the field and the body move together.
    // previousColor is left as it is, so undoing twice gives the same colour.
    SetVehicleColorInCustomization(previousColor);
}

void Customization::ToggleBodyColorPicker(bool Show)
{
    if (!BodyColorPicker)
        return;
    BodyColorPicker->gameObject()->setActive(Show);
    if (const BodyPartsSwitcher* body = menu ? menu->CurrentPartsSwitcher.get() : nullptr)
        BodyColorPicker->setCurrentColor(body->BodyColor);
    Ref<Customization> self = this;
    // This runs on hiding as well as on showing, so the old listener is cleared first; otherwise
    // listeners would pile up and one change of colour would repaint the body several times.
    BodyColorPicker->onColorChanged.removeAllListeners();
    BodyColorPicker->onColorChanged.addListener([self](const Color&) {
        if (self)
            self->ChooseCustomBodyColor();
    });
}

void Customization::ChangeGlossiness(bool Glossy)
{
    BodyPartsSwitcher* body = menu ? menu->CurrentPartsSwitcher.get() : nullptr;
    if (!body)
        return;
    // The flag changes before the repaint, the save and the button refresh, since
    // UpdatePaintTypeButtons picks its text from it. Unlike the body colour, the finish is stored
    // here straight away.
    body->GlossyPaint = Glossy;
    body->UpdateColor(false);
    if (menu->CurrentVehicle)
        menu->CurrentVehicle->SaveOnlyGlossinessData();
    UpdatePaintTypeButtons();
}

bool Customization::BuyGlossyPaint(Currency currency)
{
    // A body implies a menu, which is why the lambda below can use menu unchecked. A finish
    // already owned returns false before any charge.
    BodyPartsSwitcher* body = menu ? menu->CurrentPartsSwitcher.get() : nullptr;
    if (!body || body->GlossyPaintPurchased)
        return false;
    const int price = currency == Currency::Gold ? Utility1::CashToGold(CustomizationPrices::GlossyPaintPrice)
                                                 : CustomizationPrices::GlossyPaintPrice;
    bool bought = false;
    // The charge and the stored flags land together.
    StoredSettings::current().writeTogether([&] {
        if (!menu->ProcessPurchase(currency, price))
            return;
        // Ownership is set before ChangeGlossiness, whose button refresh reads it; the other way
        // round the buy button would stay on show after the purchase.
        body->GlossyPaintPurchased = true;
        ChangeGlossiness(true);
        bought = true;
    });
    return bought;
}

// One of the two buttons is shown at a time. With no vehicle the buy button shows and the text
// reads Matte.
void Customization::UpdatePaintTypeButtons()
{
    const BodyPartsSwitcher* body = menu ? menu->CurrentPartsSwitcher.get() : nullptr;
    const bool purchased = body && body->GlossyPaintPurchased;
    show(BuyGlossyPaintButton, !purchased);
    show(SetGlossyPaintButton, purchased);
    write(CurrentPaintTypeText, body && body->GlossyPaint ? "Glossy" : "Matte");
}

void Customization::SetBodyPartColor(const Color& color)
{
    PartGroup* group = SelectedPartGroup();
    if (!group)
        return;
    // The colour has to be in the group before PaintPart, which takes no colour of its own.
    group->color = color;
    group->PaintPart();
    if (menu->CurrentVehicle)
        UpdatePurchaseModsButton();
}

void Customization::ToggleBodyColorBar()
{
    if (BodyPartColorBar)
        BodyPartColorBar->setActive(!BodyPartColorBar->activeSelf());
}

// Spokes and beadlocks share one colour bar and one picker, so rimColorMode records which of them
// the next choice paints.
void Customization::ToggleRimsColorBar()
{
    show(WheelsColorBar, true);
    rimColorMode = RimColorMode::Spoke;
    ToggleWheelColorPicker(false);
}

void Customization::ToggleBeadlockColorBar()
{
    show(WheelsColorBar, true);
    rimColorMode = RimColorMode::Bead;
    ToggleWheelColorPicker(false);
}

void Customization::ChooseWheelColor(const Color& color)
{
    if (rimColorMode == RimColorMode::Spoke)
        SetRimColor(color);
    else
        SetBeadlockColor(color);
    ToggleWheelColorPicker(false);
}

void Customization::ToggleWheelColorPicker(bool Show)
{
    if (!RimColorPicker)
        return;
    RimColorPicker->gameObject()->setActive(Show);
    if (Show)
        RimColorPicker->setCurrentColor(Color(1, 1, 1, 1));
    Ref<Customization> self = this;
    RimColorPicker->onColorChanged.removeAllListeners();
    RimColorPicker->onColorChanged.addListener([self](const Color&) {
        if (self)
            self->ChooseCustomWheelColor();
    });
}

void Customization::ChooseCustomWheelColor()
{
    if (!RimColorPicker)
        return;
    if (rimColorMode == RimColorMode::Spoke)
        SetRimColor(RimColorPicker->currentColor());
    else
        SetBeadlockColor(RimColorPicker->currentColor());
}

// currentSide picks the axle: 1 writes RRimsColor, any other value FRimsColor. The field is
// written before GenerateRimsTexture, which is given no colour and has to find it there.
void Customization::SetRimColor(const Color& color)
{
    BodyPartsSwitcher* body = menu ? menu->CurrentPartsSwitcher.get() : nullptr;
    if (!body)
        return;
    (currentSide == 1 ? body->RRimsColor : body->FRimsColor) = color;
    body->GenerateRimsTexture();
    UpdatePurchaseModsButton();
}

void Customization::SetBeadlockColor(const Color& color)
{
    BodyPartsSwitcher* body = menu ? menu->CurrentPartsSwitcher.get() : nullptr;
    if (!body)
        return;
    (currentSide == 1 ? body->RBeadlocksColor : body->FBeadlocksColor) = color;
    body->GenerateRimsTexture();
    UpdatePurchaseModsButton();
}
