/*
 * Connects the editor's tool windows to LevelEditor. Control values flow into the editor's fields
 * or calls, and button colours and texts are painted back from the stored choice. The generation
 * window keeps its own choices, such as usedExtraObjects, and hands them over only when
 * GenerateTerrain runs. Prop and route lists are rebuilt by cloning an example button, with each
 * click carrying the index of its entry. Dropdowns of extra objects have one additional entry at
 * the top, so their values are one higher than the stored index.
 */
#include "editor/LevelEditorUI.h"

#include "editor/LevelEditor.h"
#include "maps/PlayerRoute.h"
#include "maps/Prop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "races/RouteButton.h"

using namespace engine;

namespace {

void show(const Ref<GameObject>& object, bool shown)
{
    if (object)
        object->setActive(shown);
}

// The given first entry takes option 0, so the object at dictionary index i appears as option i +
// 1. Without resources it is the sole option.
std::vector<std::string> extraObjectNames(const LevelEditorResources* resources, const char* first)
{
    std::vector<std::string> names{first};
    if (resources)
        for (const ExtraObjectArray& entry : resources->extraObjectsDictionary)
            names.push_back(entry.displayedName);
    return names;
}

} // namespace

// ---- generation window

void LevelEditorUI::ToggleMapGenerationApproach(bool random)
{
    if (randomGenerationButton)
        randomGenerationButton->color = random ? selectedButtonColor : deselectedButtonColor;
    if (advancedGenerationButton)
        advancedGenerationButton->color = random ? deselectedButtonColor : selectedButtonColor;
    show(randomGenerationWindow, random);
    show(advancedGenerationWindow, !random);
}

// The number goes only into the slider; GenerateTerrain reads it from there.
void LevelEditorUI::GenerateRandomSeed()
{
    if (seedSlider)
        seedSlider->setValue(static_cast<float>(Random::shared().range(0, 10000)));
}

// The choice waits here until GenerateTerrain copies it to the editor's mainTextureID.
void LevelEditorUI::SetPattern(int id)
{
    selectedTerrainPatternID = id;
    recolour(patternImages, id, selectedButtonColor, deselectedButtonColor);
}

// Fills the window from one of the three slots. The controls are set without notifying, so loading
// a slot does not count as a change by the user.
void LevelEditorUI::ModifyExtraObject(int objID)
{
    if (objID < 0 || objID >= 3)
        return;
    const ExtraObjectReference& slot = usedExtraObjects[static_cast<std::size_t>(objID)];
    if (extraObjectDensitySlider)
        extraObjectDensitySlider->setValueWithoutNotify(slot.density);
    if (extraObjectEdgesOnlyToggle)
        extraObjectEdgesOnlyToggle->setIsOnWithoutNotify(slot.onlyByEdges);
    if (extraObjectDropdown) {
        extraObjectDropdown->clearOptions();
        extraObjectDropdown->addOptions(extraObjectNames(editorResources.get(), "NONE"));
        // The options must be in place before a value is picked. An arrayID of -1 shows option 0,
        // "NONE", and 2 shows option 3.
        extraObjectDropdown->setValueWithoutNotify(slot.arrayID + 1);
        extraObjectDropdown->refreshShownValue();
    }
    show(modifyExtraObjectWindow, true);
    // SaveExtraObjectChanges writes to this slot, so this method has to run before it.
    lastExtraObjectSelected = objID;
}

// Reverses the shift made on loading: option 0 is stored as -1 and option 3 as 2. A control that
// is absent leaves its part of the slot as it was.
void LevelEditorUI::SaveExtraObjectChanges()
{
    ExtraObjectReference& slot = usedExtraObjects[static_cast<std::size_t>(lastExtraObjectSelected)];
    if (extraObjectDensitySlider)
        slot.density = extraObjectDensitySlider->value();
    if (extraObjectEdgesOnlyToggle)
        slot.onlyByEdges = extraObjectEdgesOnlyToggle->isOn();
    if (extraObjectDropdown)
        slot.arrayID = extraObjectDropdown->value() - 1;
    show(modifyExtraObjectWindow, false);
    UpdateExtraObjectsButtons();
}

// Stops at the shorter of the two lists. A slot whose arrayID is -1, or beyond the dictionary,
// reads "NONE"; others show the name, the density on a second line and a note if they keep to the
// edges.
void LevelEditorUI::UpdateExtraObjectsButtons()
{
    for (std::size_t i = 0; i < extraObjectButtons.size() && i < usedExtraObjects.size(); ++i) {
        ExtraObjectButton* button = extraObjectButtons[i].get();
        if (!button || !button->extraObjectNameText)
            continue;
        const ExtraObjectReference& slot = usedExtraObjects[i];
        std::string name = "NONE";
        if (slot.arrayID >= 0 && editorResources &&
            static_cast<std::size_t>(slot.arrayID) < editorResources->extraObjectsDictionary.size())
            name = editorResources->extraObjectsDictionary[static_cast<std::size_t>(slot.arrayID)].displayedName +
                   "\nDensity: " + oneDecimal(slot.density) + (slot.onlyByEdges ? ". By edges" : "");
        button->extraObjectNameText->text = name;
    }
}

// Collects the settings before the one call that uses them. A control that is absent leaves the
// editor's present value alone, and the seed slider's fraction is cut off, as the seed is an int.
void LevelEditorUI::GenerateTerrain()
{
    LevelEditor& e = editor();
    if (seedSlider)
        e.seed = static_cast<int>(seedSlider->value());
    if (sizeSlider)
        e.terrainSize = sizeSlider->value();
    if (bumpsStrengthSlider)
        e.bumpsStrength = bumpsStrengthSlider->value();
    if (treeDensitySlider)
        e.treesDensity = treeDensitySlider->value();
    if (waterHeightSlider)
        e.waterHeight = waterHeightSlider->value();
    if (flatCenterToggle)
        e.flatCenter = flatCenterToggle->isOn();
    if (onlyOnEdgesToggle)
        e.treesByEdgesOnly = onlyOnEdgesToggle->isOn();
    if (enableWaterToggle)
        e.waterEnabled = enableWaterToggle->isOn();
    if (frozenWaterToggle)
        e.frozenWater = frozenWaterToggle->isOn();
    e.mainTextureID = selectedTerrainPatternID;
    e.usedExtraObjects = usedExtraObjects;
    e.GenerateTerrain(false);
}

void LevelEditorUI::GenerateRandomTerrain()
{
    editor().GenerateRandomTerrain();
}

// ---- terrain-modification window

void LevelEditorUI::ChangeModType(int typeID)
{
    editor().ChangeModType(static_cast<TerrainModifyingType>(typeID));
}

// Any type other than Stamp lights the path button, the same split that PreviewMod and ApplyMod
// make.
void LevelEditorUI::UpdateModTypeButtons()
{
    const bool stamp = editor().terrainModType == TerrainModifyingType::Stamp;
    if (stampModTypeButton)
        stampModTypeButton->color = stamp ? selectedModTypeButtonColor : deselectedModTypeButtonColor;
    if (pathModTypeButton)
        pathModTypeButton->color = stamp ? deselectedModTypeButtonColor : selectedModTypeButtonColor;
}

void LevelEditorUI::ChangeModAction(int actionID)
{
    editor().ChangeModAction(static_cast<ModAction>(actionID));
}

void LevelEditorUI::UpdateStampActionButtons()
{
    // The action's enum value serves as the button index, so modActionButtons must stand in the
    // order of ModAction.
    recolour(modActionButtons, static_cast<int>(editor().modAction), selectedButtonColor, deselectedButtonColor);
}

// The new ID is stored before the projector and the buttons are refreshed, because the buttons are
// coloured from the editor's field.
void LevelEditorUI::ChangeStampID(int ID)
{
    editor().stampTextureID = ID;
    editor().UpdateStampProjector();
    UpdateStampButtons();
}

void LevelEditorUI::UpdateStampButtons()
{
    recolour(stampButtons, editor().stampTextureID, selectedButtonColor, deselectedButtonColor);
}

void LevelEditorUI::SetPaintTextureID(int id)
{
    editor().modPaintTextureID = id;
    UpdatePaintTextureButtons();
}

void LevelEditorUI::UpdatePaintTextureButtons()
{
    recolour(paintTextureButtons, editor().modPaintTextureID, selectedButtonColor, deselectedButtonColor);
}

// Stored first, then UpdatePathSettings passes the change on and the buttons are recoloured from
// the editor's field.
void LevelEditorUI::ChangePathPatternID(int ID)
{
    editor().selectedPathPattern = ID;
    editor().UpdatePathSettings();
    UpdatePathPatternButtons();
}

void LevelEditorUI::UpdatePathPatternButtons()
{
    recolour(pathPatternButtons, editor().selectedPathPattern, selectedButtonColor, deselectedButtonColor);
}

void LevelEditorUI::ChangePathWidth(float width)
{
    editor().pathWidth = width;
    editor().UpdatePathSettings();
}

void LevelEditorUI::ChangeStampStrengthDirectly(float value)
{
    editor().modStrength = value;
}

// Here the top entry is "Trees", which PreviewMod and ApplyMod turn into -1. Rebuilding puts the
// choice back to it, without notifying.
void LevelEditorUI::UpdateAddingExtraObjectDropdown()
{
    if (!addingExtraObjectDropdown)
        return;
    addingExtraObjectDropdown->clearOptions();
    addingExtraObjectDropdown->addOptions(extraObjectNames(editorResources.get(), "Trees"));
    addingExtraObjectDropdown->setValueWithoutNotify(0);
    addingExtraObjectDropdown->refreshShownValue();
}

// Takes the dropdown's choice over first: option 0 becomes -1 and option 3 becomes 2.
void LevelEditorUI::PreviewMod()
{
    LevelEditor& e = editor();
    if (addingExtraObjectDropdown)
        e.addingExtraObjectID = addingExtraObjectDropdown->value() - 1;
    if (e.terrainModType == TerrainModifyingType::Stamp)
        e.PreviewStamp();
    else
        e.PreviewPath();
}

// Reads the dropdown again, so a choice made since the last preview, or with no preview at all,
// still counts.
void LevelEditorUI::ApplyMod()
{
    LevelEditor& e = editor();
    if (addingExtraObjectDropdown)
        e.addingExtraObjectID = addingExtraObjectDropdown->value() - 1;
    if (e.terrainModType == TerrainModifyingType::Stamp)
        e.ApplyAndSaveStamp();
    else
        e.ApplyAndSavePath();
}

void LevelEditorUI::RemoveMod()
{
    editor().RemoveStamp();
}

// ---- props window

void LevelEditorUI::ChangePropCategory(int newCategory)
{
    selectedPropCategory = newCategory;
    BuildPropsGrid(newCategory);
    recolour(propCategoryTabs, newCategory, selectedPropCategoryTabColor, deselectedPropCategoryTabColor);
}

void LevelEditorUI::BuildPropsGrid(int propType)
{
    if (!propButtonExample)
        return;
    // The example is hidden before it is cloned, and each copy is shown only once its text and
    // click are set.
    propButtonExample->gameObject()->setActive(false);
    for (const Ref<GameObject>& shown : shownPropButtons_)
        if (shown)
            GameObject::destroy(shown.get());
    shownPropButtons_.clear();
    if (!editorResources)
        return;
    Transform* parent = propButtonsParent ? propButtonsParent.get() : propButtonExample->transform()->parent();
    for (std::size_t i = 0; i < editorResources->propsDictionary.size(); ++i) {
        GameObject* entry = editorResources->propsDictionary[i].get();
        Prop* prop = entry ? entry->getComponent<Prop>() : nullptr;
        if (!prop || static_cast<int>(prop->propType) != propType)
            continue;
        GameObject* copy = GameObject::instantiate(*propButtonExample->gameObject(), parent);
        copy->setName(prop->propName);
        auto* button = copy->getComponent<PropButton>();
        if (button->propNameText)
            button->propNameText->text = prop->propName;
        // The ID is the index in the whole dictionary, not the place in the grid: if entries 2 and
        // 7 match the category, the two buttons carry 2 and 7.
        button->propID = static_cast<int>(i);
        const int id = static_cast<int>(i);
        Ref<LevelEditorUI> self = this;
        // The listener outlives this loop, so it holds the id by value and a Ref that it tests
        // before use.
        if (button->button)
            button->button->onClick.addListener([self, id] {
                if (self)
                    self->SelectProp(id);
            });
        copy->setActive(true);
        shownPropButtons_.emplace_back(copy);
    }
}

void LevelEditorUI::OpenPropSelector()
{
    BuildPropsGrid(selectedPropCategory);
    show(propSelectorWindow, true);
}

// Closes the selector once the choice is made; the prop itself appears only when the editor's
// PlaceProp runs.
void LevelEditorUI::SelectProp(int propID)
{
    editor().SelectProp(propID);
    show(propSelectorWindow, false);
}

void LevelEditorUI::ApplyProp()
{
    editor().ApplyProp();
}

void LevelEditorUI::DuplicateProp()
{
    editor().DuplicateProp();
}

void LevelEditorUI::ResetPropScale()
{
    editor().ResetPropScale();
}

void LevelEditorUI::RemoveProp()
{
    editor().RemoveProp();
}

void LevelEditorUI::AlignBySlope(bool align)
{
    editor().SetAlignBySlope(align);
}

// Snapping follows each prop's own snap points; the toggle has no say.
void LevelEditorUI::SetSnapping(bool) {}

// Acts directly on the held prop and does nothing when none is held.
void LevelEditorUI::ToggleExtra0(bool on)
{
    if (Prop* prop = editor().PlacedProp.get())
        prop->ToggleExtra0(on);
}

void LevelEditorUI::ToggleExtra1(bool on)
{
    if (Prop* prop = editor().PlacedProp.get())
        prop->ToggleExtra1(on);
}

// ---- routes window

void LevelEditorUI::CreateNewRoute()
{
    editor().CreateNewRoute();
}

void LevelEditorUI::ApplyRoute()
{
    editor().ApplyRoute();
}

void LevelEditorUI::SelectRoute(int id)
{
    editor().SelectRoute(id);
}

// Destroys the old rows and clones a new one for each live route. The id is the route's index in
// the editor's list, so skipped entries do not shift it.
void LevelEditorUI::UpdateRouteList()
{
    for (const Ref<GameObject>& shown : shownRouteButtons_)
        if (shown)
            GameObject::destroy(shown.get());
    shownRouteButtons_.clear();
    if (!exampleRouteButton)
        return;
    Transform* parent = exampleRouteButton->transform()->parent();
    const LevelEditor& e = editor();
    for (std::size_t i = 0; i < e.routes.size(); ++i) {
        const PlayerRoute* route = e.routes[i].get();
        if (!route)
            continue;
        GameObject* copy = GameObject::instantiate(*exampleRouteButton, parent);
        if (auto* row = copy->getComponent<RouteButton>(); row && row->routeNameText)
            row->routeNameText->text = route->routeName;
        if (auto* background = copy->getComponent<Image>())
            background->color =
                static_cast<int>(i) == e.selectedRouteID ? selectedRouteButtonColor : deselectedRouteButtonColor;
        const int id = static_cast<int>(i);
        Ref<LevelEditorUI> self = this;
        if (auto* button = copy->getComponent<Button>())
            button->onClick.addListener([self, id] {
                if (self)
                    self->SelectRoute(id);
            });
        copy->setActive(true);
        // Each new row goes in at position 2 and pushes the earlier ones down: routes A, B and C
        // end up as C, B, A.
        copy->transform()->setSiblingIndex(2);
        shownRouteButtons_.emplace_back(copy);
    }
}

// The rows hold copies of the names, so the list is rebuilt after the change.
void LevelEditorUI::RouteNameChanged(const std::string& routeName)
{
    editor().ChangeCurrentRouteName(routeName);
    UpdateRouteList();
}

// Removal shifts the indices held by the rows' click listeners, so the list must be rebuilt
// afterwards.
void LevelEditorUI::RemoveCurrentRoute()
{
    editor().RemoveCurrentRoute();
    UpdateRouteList();
}

// ---- mud window

void LevelEditorUI::ChangeMudStampPattern(int ID)
{
    editor().ChangeMudStampPattern(ID);
    UpdateMudStampPatternButtons();
}

void LevelEditorUI::UpdateMudStampPatternButtons()
{
    const CustomVP::MudStamp* selected = editor().SelectedMudStamp();
    // With no stamp selected, -1 is passed, which is no button's index.
    recolour(mudStampPatterns, selected ? selected->stampTextureID : -1, selectedModTypeButtonColor,
             deselectedModTypeButtonColor);
}

void LevelEditorUI::ChangeMudDepth(float depth)
{
    editor().ChangeMudDepth(depth);
}

void LevelEditorUI::ChangeMudViscosity(float viscosity)
{
    editor().ChangeMudViscosity(viscosity);
}

void LevelEditorUI::RemoveAllMudStamps()
{
    editor().RemoveAllMudStamps();
}
