/*
 * Keeps the editor's windows in step with the level editor's state. onCreate finds the LevelEditor
 * on the same object and registers the handlers, and InitializeUI sets the starting picture; from
 * then on the handlers read the editor's current state and show, hide, lock or fill controls to
 * match. The methods behind the controls go the other way and pass the player's choice to the
 * editor. The small helpers at the top skip missing references, so the rest can name a control
 * without testing it first.
 */
#include "editor/LevelEditorUI.h"

#include "core/GameState.h"
#include "editor/LevelEditor.h"
#include "maps/LevelEditorTools.h"
#include "maps/PlayerRoute.h"
#include "maps/Prop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scenes/CircleDrawer.h"

#include <cmath>

using namespace engine;

namespace {

void show(const Ref<GameObject>& object, bool shown)
{
    if (object)
        object->setActive(shown);
}
template <class T> void show(const Ref<T>& component, bool shown)
{
    if (component)
        component->gameObject()->setActive(shown);
}
void write(const Ref<Text>& text, const std::string& value)
{
    if (text)
        text->text = value;
}
void write(const Ref<Text>& text, const std::string& value, const Color& color)
{
    if (text) {
        text->text = value;
        text->color = color;
    }
}
// What cannot be pressed now is drawn faded, so the player sees why a tap does nothing.
constexpr float kLockedAlpha = 0.45f;

// The button is locked even if its object has no CanvasGroup; only the fading needs one.
void interactive(const Ref<Button>& button, bool on)
{
    if (!button)
        return;
    button->interactable = on;
    if (auto* look = button->gameObject()->getComponent<CanvasGroup>())
        look->alpha = on ? 1.0f : kLockedAlpha;
}
void interactive(const Ref<CanvasGroup>& group, bool on)
{
    if (!group)
        return;
    group->interactable = on;
    group->alpha = on ? 1.0f : kLockedAlpha;
}
// Uses the setter without notification, so a value coming from the editor is not sent back to it
// as if the player had moved the slider.
void setSlider(const Ref<Slider>& slider, float value)
{
    if (slider)
        slider->setValueWithoutNotify(value);
}
void setToggle(const Ref<Toggle>& toggle, bool on)
{
    if (toggle)
        toggle->setIsOnWithoutNotify(on);
}

// Status colours of the finalizing window: green for uploaded or visible, blue for uploaded but
// hidden, red for not uploaded.
constexpr Color kGreen(0, 1, 0, 1);
constexpr Color kRed(1, 0, 0, 1);
constexpr Color kBlue(0, 0, 1, 1);

} // namespace

// Rounds to whole tenths before printing, so the format only writes a value already at one
// decimal. nearbyint follows the current rounding mode, by default ties to even: 0.75 becomes 7.5,
// then 8, and reads 0.8.
std::string LevelEditorUI::oneDecimal(float value)
{
    const float tenths = std::nearbyint(value * 10.0f);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(tenths / 10.0f));
    return text;
}

// Dereferences without a test, so levelEditor must be set. The event handlers meet this because
// they are registered only after onCreate has found the editor; onStart, onUpdate and InitializeUI
// test it themselves.
LevelEditor& LevelEditorUI::editor() const
{
    return *levelEditor;
}

// Paints the image at index chosen with on and the others with off. An index outside the row, such
// as -1, leaves the whole row in off; empty entries still count in the numbering.
void LevelEditorUI::recolour(const std::vector<Ref<Image>>& row, int chosen, const Color& on, const Color& off)
{
    for (std::size_t i = 0; i < row.size(); ++i)
        if (row[i])
            row[i]->color = static_cast<int>(i) == chosen ? on : off;
}

// Builds what does not depend on the editor first, then looks the editor up. Without one it logs
// an error and stops, so no handler is registered and the later onStart and onUpdate return at
// once.
void LevelEditorUI::onCreate()
{
    for (ExtraObjectReference& slot : usedExtraObjects)
        slot = ExtraObjectReference{-1, 0.5f, false};
    editorResources = LevelEditorTools::editorResources();
    GameObject* circle = GameObject::create("CircleDrawer");
    auto* drawer = circle->addComponent<CircleDrawer>();
    drawer->pointsCount = circleDrawerPoints;
    drawer->width = circleDrawerWidth;
    drawer->mat = circleDrawerMaterial;
    circleDrawer = drawer;
    // Stays hidden until a prop is placed or a checkpoint is being modified.
    circle->setActive(false);
    currentCircleDrawerRadius = circleDrawerBaseRadius;

    levelEditor = gameObject()->getComponent<LevelEditor>();
    if (!levelEditor) {
        Log::error("LevelEditorUI needs the LevelEditor on its object");
        return;
    }
    LevelEditor& e = *levelEditor;
    e.circleRadius = currentCircleDrawerRadius;
    e.OnCreationStepChanged.add(this, &LevelEditorUI::OnLevelCreationStepChanged);
    e.OnModActionChanged.add(this, &LevelEditorUI::OnModActionChanged);
    e.OnStampStateChanged.add(this, &LevelEditorUI::OnStampStateChanged);
    e.OnProcessingTerrainStarted.add(this, &LevelEditorUI::OnProcessingTerrainStarted);
    e.OnProcessingTerrainFinished.add(this, &LevelEditorUI::OnProcessingTerrainFinished);
    e.OnModsResetWarning.add(this, &LevelEditorUI::OnModsResetWarning);
    e.OnTerrainValuesRandomized.add(this, &LevelEditorUI::OnTerrainValuesRandomized);
    e.OnModTypeChanged.add(this, &LevelEditorUI::OnModTypeChanged);
    e.OnPathStateChanged.add(this, &LevelEditorUI::OnPathStateChanged);
    e.OnSelectedPropChanged.add(this, &LevelEditorUI::OnSelectedPropChanged);
    e.OnPropStateChanged.add(this, &LevelEditorUI::OnPropStateChanged);
    e.OnPlacedObjectScaleChanged.add(this, &LevelEditorUI::OnPlacedObjectScaleChanged);
    e.OnTerrainGenerated.add(this, &LevelEditorUI::OnTerrainGenerated);
    e.OnRouteCreationStepChanged.add(this, &LevelEditorUI::OnRouteCreationStepChanged);
    e.OnLevelUploadFinished.add(this, &LevelEditorUI::LevelUploadFinished);
    e.OnLevelRemovalFinished.add(this, &LevelEditorUI::LevelRemovalFinished);
    e.OnSelectedMudStampChanged.add(this, &LevelEditorUI::OnSelectedMudStampChanged);
}

void LevelEditorUI::onStart()
{
    if (!levelEditor)
        return;
    // The builder may have started the map (and filled the windows) before this first frame.
    if (!initialized_)
        InitializeUI();
    mainCamera = Camera::main();
}

// Moves the handles and the circle, and fades the size text by the frame time: alpha 1.0 becomes
// 0.98 after a frame of 0.02. The fade stops at 0, and OnPlacedObjectScaleChanged sets alpha back
// to 1.
void LevelEditorUI::onUpdate()
{
    if (!levelEditor)
        return;
    PlaceHandles();
    UpdateSizeCircle();
    if (scaleValueText) {
        Color c = scaleValueText->color;
        c.a = std::max(0.0f, c.a - Time::frameTime());
        scaleValueText->color = c;
    }
}

// Copies the editor's values into the sliders and toggles, hides the windows and handles that wait
// for a later event, and locks the five step buttons until OnTerrainGenerated. A second call would
// lock them again, so onStart calls it only while initialized_ is false.
void LevelEditorUI::InitializeUI()
{
    if (!levelEditor)
        return;
    initialized_ = true;
    LevelEditor& e = editor();
    show(generateTerrainWindow, false);
    setSlider(seedSlider, static_cast<float>(e.seed));
    setSlider(sizeSlider, e.terrainSize);
    setSlider(bumpsStrengthSlider, e.bumpsStrength);
    setSlider(treeDensitySlider, e.treesDensity);
    setSlider(waterHeightSlider, e.waterHeight);
    setToggle(onlyOnEdgesToggle, e.treesByEdgesOnly);
    setToggle(flatCenterToggle, e.flatCenter);
    setToggle(enableWaterToggle, e.waterEnabled);
    setToggle(frozenWaterToggle, e.frozenWater);
    show(modifyExtraObjectWindow, false);

    show(devPropsTab, GameState::devRights());

    show(modifyTerrainWindow, false);
    show(tapOnScreenText, false);
    show(drawPathText, false);
    for (const auto& handle : {moveStampButton, sizeStampButton, removeStampButton, removePathButton})
        show(handle, false);
    show(pathSelectorWindow, false);
    show(processingTerrainWindow, false);
    show(modsResetWarningWindow, false);
    setSlider(modStrengthSlider, e.modStrength);

    show(propSelectorWindow, false);
    write(selectedPropNameText, "NONE");
    show(tapToPlacePropText, false);
    show(selectPropText, false);
    for (const auto& handle : {movePropButton, sizePropButton, removePropButton, liftPropButton})
        show(handle, false);
    show(scaleValueText, false);
    show(extra0Toggle, false);
    show(extra1Toggle, false);
    setToggle(alignBySlopeToggle, e.alignBySlope);

    UpdateStampButtons();
    e.ChangeModAction(ModAction::LandscapeRaising);
    ChangePropCategory(0);

    for (const auto& step : {modifyTerrainButton, placeObjectsButton, finalizeButton, placeRoutesButton, addMudButton})
        interactive(step, false);

    show(finalizingMapWindow, false);
    show(uploadWarningWindow, false);
    show(removalWarningWindow, false);
    show(addingMudWindow, false);
    for (const auto& handle : {moveCheckpointButton, removeCheckpointButton, applyCheckpointButton, moveMudStampButton,
                               removeMudStampButton, sizeMudStampButton, applyMudStampButton})
        show(handle, false);
    show(mapUploadingWindow, false);
    show(menu, false);
    show(messageWindow, false);

    ToggleMapGenerationApproach(true);
}

// stepID must be the number of a LevelCreationStep, as the cast does not test it.
void LevelEditorUI::ChangeLevelGenerationStep(int stepID)
{
    editor().ChangeLevelCreationStep(static_cast<LevelCreationStep>(stepID));
}

void LevelEditorUI::ShowMenu()
{
    show(menu, true);
}

void LevelEditorUI::LeaveToMenu()
{
    SceneManager::load("Menu");
}

void LevelEditorUI::ShowMessage(const std::string& caption, const std::string& body)
{
    show(messageWindow, true);
    write(messageCaption, caption);
    write(messageText, body);
}

// ---- the editor's events

void LevelEditorUI::OnLevelCreationStepChanged()
{
    LevelEditor& e = editor();
    const LevelCreationStep step = e.levelCreationStep;
    for (const auto& handle : {moveStampButton, sizeStampButton, removeStampButton, removePathButton, movePropButton,
                               sizePropButton, removePropButton, liftPropButton})
        show(handle, false);
    show(scaleValueText, false);
    show(propSelectorWindow, false);
    show(modsResetWarningWindow, false);

    // Each of these windows is compared with the one current step, so opening one closes the other
    // five.
    show(generateTerrainWindow, step == LevelCreationStep::Generation);
    show(modifyTerrainWindow, step == LevelCreationStep::Modifying);
    show(placingPropsWindow, step == LevelCreationStep::PlacingObjects);
    show(placingRoutesWindow, step == LevelCreationStep::PlacingRoutes);
    show(addingMudWindow, step == LevelCreationStep::AddingMud);
    show(finalizingMapWindow, step == LevelCreationStep::Finalizing);
    show(modifyExtraObjectWindow, false);

    UpdateStampButtons();
    UpdateExtraObjectsButtons();

    const bool modifying = step == LevelCreationStep::Modifying;
    const bool stampTool = e.terrainModType == TerrainModifyingType::Stamp;
    // A hint needs the Modifying step, its own tool and an unfinished state; a placed stamp or a
    // finished path shows none of the three.
    show(tapOnScreenText, modifying && stampTool && e.stampState == StampState::NotPlaced);
    show(tapTodrawPathText, modifying && !stampTool && e.pathState == PathState::NotDrawn);
    show(drawPathText, modifying && !stampTool && e.pathState == PathState::Drawing);

    show(tapToPlacePropText, false);
    show(selectPropText, true);

    recolour(patternImages, selectedTerrainPatternID, selectedButtonColor, deselectedButtonColor);
    UpdatePaintTextureButtons();
    UpdateStampActionButtons();
    UpdateModTypeButtons();

    // The fields are filled without notification. Otherwise filling the description could run
    // MapMetaChanged, which would copy the old text of the name field over e.mapName before it is
    // read here. Both must be filled before refreshUploadButton below, which reads their text.
    if (mapDescriptionField)
        mapDescriptionField->setTextWithoutNotify(e.mapDescription);
    if (mapNameField)
        mapNameField->setTextWithoutNotify(e.mapName);
    show(uploadWarningWindow, false);
    show(removalWarningWindow, false);

    if (step == LevelCreationStep::Finalizing) {
        // Counted before refreshUploadButton, which reads the stored number. With 5 points the
        // text is 5/8, the upload stays locked and the warning shows.
        spawnPointsCount = static_cast<int>(e.GetSpawnPoints().size());
        write(propsCountText, std::to_string(e.CountProps()));
        write(spawnPointsCountText, std::to_string(spawnPointsCount) + "/8");
        refreshUploadButton();
        show(spawnPointsWarning, spawnPointsCount < kMinSpawnPoints);
    }

    show(tapToPlaceWaypointText, false);
    for (const auto& handle : {moveCheckpointButton, removeCheckpointButton, applyCheckpointButton})
        show(handle, false);

    if (e.mapUploaded) {
        write(mapUploadStatusText, "Uploaded", kGreen);
        if (e.mapVisible)
            write(mapVisiblityStatusText, "Visible", kGreen);
        else
            write(mapVisiblityStatusText, "Hidden", kBlue);
    } else {
        write(mapUploadStatusText, "Not uploaded", kRed);
        write(mapVisiblityStatusText, "Not uploaded", kRed);
    }
    interactive(mapRemovalButton, e.mapUploaded);
}

void LevelEditorUI::OnModActionChanged()
{
    show(stampSettingsPanel, true);
    show(terrainPatternPanel, false);
    show(objectToAddWindow, false);
    // Indexed by the number of the ModAction, so the rows must keep the order of that enum. A
    // value outside 0 to 5 leaves the old captions in place.
    const struct
    {
        const char* type;
        const char* strength;
    } texts[] = {{"Raising landscape", "Height"},
                 {"Lowering landscape", "Height"},
                 {"Flattening landscape", "Flattening power"},
                 {"Painting pattern", "Paint power"},
                 {"Adding extra objects", "Density"},
                 {"Cutting extra objects", "Cut power"}};
    const int action = static_cast<int>(editor().modAction);
    if (action >= 0 && action < 6) {
        write(modificationTypeText, texts[action].type);
        write(modStrengthText, texts[action].strength);
    }
    if (editor().modAction == ModAction::Painting)
        show(terrainPatternPanel, true);
    if (editor().modAction == ModAction::AddingExtraObjects) {
        UpdateAddingExtraObjectDropdown();
        show(objectToAddWindow, true);
    }
    UpdateStampActionButtons();
}

// Starts as if no stamp were placed: tools locked, warning shown, handles hidden. The Placed
// branch then reverses all of it. Otherwise the tap hint is shown only in the Modifying step, so
// it does not appear over another step's window.
void LevelEditorUI::OnStampStateChanged()
{
    interactive(modsToolsPanel, false);
    show(placeStampWarning, true);
    for (const auto& handle : {moveStampButton, sizeStampButton, removeStampButton})
        show(handle, false);
    if (editor().stampState == StampState::Placed) {
        interactive(modsToolsPanel, true);
        show(placeStampWarning, false);
        show(tapOnScreenText, false);
        for (const auto& handle : {moveStampButton, sizeStampButton, removeStampButton})
            show(handle, true);
    } else if (editor().levelCreationStep == LevelCreationStep::Modifying) {
        show(tapOnScreenText, true);
    }
}

// Redraws for the tool now chosen. The stamp and the path have separate states in the editor, so
// returning to a path still being drawn brings back its drawing hint.
void LevelEditorUI::OnModTypeChanged()
{
    LevelEditor& e = editor();
    const bool stampTool = e.terrainModType == TerrainModifyingType::Stamp;
    show(tapOnScreenText, stampTool && e.stampState == StampState::NotPlaced);
    show(tapTodrawPathText, !stampTool && e.pathState == PathState::NotDrawn);
    show(drawPathText, !stampTool && e.pathState == PathState::Drawing);
    UpdateModTypeButtons();
    show(pathSettingsPanel, !stampTool);
    show(pathSelectorWindow, !stampTool);
    show(stampSelectorWindow, stampTool);
}

// The tools unlock only at FinishedDrawing. While Drawing, the start hint and the warning are
// hidden and the drawing hint alone remains.
void LevelEditorUI::OnPathStateChanged()
{
    const PathState state = editor().pathState;
    show(tapTodrawPathText, state == PathState::NotDrawn);
    show(placeStampWarning, state == PathState::NotDrawn);
    show(drawPathText, state == PathState::Drawing);
    interactive(modsToolsPanel, state == PathState::FinishedDrawing);
    show(removePathButton, state == PathState::FinishedDrawing);
}

void LevelEditorUI::OnProcessingTerrainStarted(const std::string& text)
{
    show(processingTerrainWindow, true);
    write(processingTerrainText, text);
}

void LevelEditorUI::OnProcessingTerrainFinished()
{
    show(processingTerrainWindow, false);
}

void LevelEditorUI::OnModsResetWarning()
{
    show(modsResetWarningWindow, true);
}

void LevelEditorUI::OnTerrainValuesRandomized()
{
    LevelEditor& e = editor();
    setSlider(seedSlider, static_cast<float>(e.seed));
    setSlider(sizeSlider, e.terrainSize);
    setSlider(bumpsStrengthSlider, e.bumpsStrength);
    setSlider(treeDensitySlider, e.treesDensity);
    setToggle(onlyOnEdgesToggle, e.treesByEdgesOnly);
    setToggle(flatCenterToggle, e.flatCenter);
    setToggle(enableWaterToggle, e.waterEnabled);
    setSlider(waterHeightSlider, e.waterHeight);
    usedExtraObjects = e.usedExtraObjects;
    UpdateExtraObjectsButtons();
}

// Looks the prop up by its index in propsDictionary. A negative or too large id, an empty entry
// and an entry without a Prop component all end in the name NONE; the names of the extras are then
// left as they were.
void LevelEditorUI::OnSelectedPropChanged()
{
    const int id = editor().selectedPropID;
    Prop* prop = nullptr;
    if (id >= 0 && editorResources && static_cast<std::size_t>(id) < editorResources->propsDictionary.size())
        if (GameObject* entry = editorResources->propsDictionary[static_cast<std::size_t>(id)].get())
            prop = entry->getComponent<Prop>();
    if (!prop) {
        write(selectedPropNameText, "NONE");
        return;
    }
    write(selectedPropNameText, prop->propName);
    write(extra0NameText, prop->extra0Name);
    write(extra1NameText, prop->extra1Name);
}

void LevelEditorUI::OnPropStateChanged()
{
    LevelEditor& e = editor();
    const PropPlacementState state = e.propState;
    const bool placed = state == PropPlacementState::Placed;
    show(tapToPlacePropText, state == PropPlacementState::Selected);
    show(selectPropText, state == PropPlacementState::NotSelected);
    for (const auto& handle : {movePropButton, sizePropButton, removePropButton, liftPropButton})
        show(handle, placed);
    show(scaleValueText, placed);
    show(circleDrawer, placed);
    interactive(propInteractionMenu, placed);
    if (!placed) {
        show(extra0Toggle, false);
        show(extra1Toggle, false);
    } else if (Prop* prop = e.PlacedProp.get()) {
        // The toggles take the prop's state before they appear, and without notification, so
        // showing a prop does not switch its extras. A toggle is shown only if the prop has that
        // extra.
        setToggle(extra0Toggle, prop->extra0Enabled);
        setToggle(extra1Toggle, prop->extra1Enabled);
        show(extra0Toggle, static_cast<bool>(prop->extra0));
        show(extra1Toggle, static_cast<bool>(prop->extra1));
    }
    // Comes last, because the toggles shown or hidden above change what the layout has to arrange.
    if (placementWindowsParent)
        placementWindowsParent->rebuild();
}

// Writing opaque white restarts the fade done in onUpdate, so the size stays readable while it
// keeps changing.
void LevelEditorUI::OnPlacedObjectScaleChanged(float scale)
{
    write(scaleValueText, "Size: " + oneDecimal(scale), Color(1, 1, 1, 1));
}

// Undoes the lock from InitializeUI: these steps work on a terrain, so they open once one has been
// generated.
void LevelEditorUI::OnTerrainGenerated()
{
    for (const auto& step : {modifyTerrainButton, placeObjectsButton, finalizeButton, placeRoutesButton, addMudButton})
        interactive(step, true);
}

void LevelEditorUI::OnRouteCreationStepChanged()
{
    LevelEditor& e = editor();
    UpdateRouteList();
    const RouteCreationStep step = e.routeCreationStep;
    show(tapToPlaceWaypointText, step == RouteCreationStep::Selected);
    interactive(routeSettingsWindow, step == RouteCreationStep::Selected);
    // The id is checked against the list and the entry for null, so with no route selected the
    // name field keeps its last text.
    if (e.selectedRouteID >= 0 && static_cast<std::size_t>(e.selectedRouteID) < e.routes.size() && routeNameInputField)
        if (const auto& route = e.routes[static_cast<std::size_t>(e.selectedRouteID)])
            routeNameInputField->setTextWithoutNotify(route->routeName);
    const bool modifying = step == RouteCreationStep::ModifyingCheckpoint;
    for (const auto& handle : {moveCheckpointButton, removeCheckpointButton, applyCheckpointButton})
        show(handle, modifying);
    // The circle is shared with the placed prop; here it belongs to the checkpoint being modified.
    show(circleDrawer, modifying);
}

// Closes the window that UploadMap opened before it reports the outcome, so the message does not
// compete with it.
void LevelEditorUI::LevelUploadFinished(bool failed)
{
    show(mapUploadingWindow, false);
    if (failed)
        ShowMessage("Error", "An error occurred while uploading");
    else
        ShowMessage("Success", "Your map was successfully uploaded!");
}

void LevelEditorUI::LevelRemovalFinished(bool failed)
{
    Log::debug(std::string("Level removal finished. Failed: ") + (failed ? "True" : "False"));
    show(mapRemovalWindow, false);
    if (failed)
        ShowMessage("Error", "Something went wrong, try again");
    else
        ShowMessage("Success", "Your map was successfully removed from server!");
}

// A null selection hides the handles, locks the settings and shows the warning, while the sliders
// keep their last values. The count covers all stamps, so two stamps read 2/3 whether or not one
// is selected.
void LevelEditorUI::OnSelectedMudStampChanged()
{
    LevelEditor& e = editor();
    CustomVP::MudStamp* selected = e.SelectedMudStamp();
    for (const auto& handle : {moveMudStampButton, sizeMudStampButton, removeMudStampButton, applyMudStampButton})
        show(handle, selected != nullptr);
    interactive(mudStampSettingsGroup, selected != nullptr);
    show(mudWarningMessage, selected == nullptr);
    if (selected) {
        setSlider(mudDepthSlider, selected->mudDepth);
        setSlider(mudViscositySlider, selected->mudViscosity);
    }
    write(mudStampsCountText, std::to_string(e.mudStamps.size()) + "/3");
    UpdateMudStampPatternButtons();
}

// ---- finalizing window

void LevelEditorUI::refreshUploadButton()
{
    // Both fields must exist and hold text; the number of points is the one taken on entering the
    // Finalizing step. Eight points with an empty description lock the button and show
    // metaWarning; seven points with both texts lock it without metaWarning.
    const bool meta =
        mapNameField && mapDescriptionField && !mapNameField->text().empty() && !mapDescriptionField->text().empty();
    interactive(uploadButton, spawnPointsCount >= kMinSpawnPoints && meta);
    show(metaWarning, !meta);
}

// Stores both texts in the editor whichever field changed, then tests the upload conditions again,
// so the button can unlock as soon as the last missing text is typed.
void LevelEditorUI::MapMetaChanged()
{
    if (mapNameField)
        editor().mapName = mapNameField->text();
    if (mapDescriptionField)
        editor().mapDescription = mapDescriptionField->text();
    refreshUploadButton();
}

// The step changes first: its handler hides the hint for placing a prop and asks for a choice,
// which would undo the selection's hint if the two calls were swapped.
void LevelEditorUI::AddSpawnPoint()
{
    editor().ChangeLevelCreationStep(LevelCreationStep::PlacingObjects);
    SelectProp(editor().spawnPointPropID);
}

void LevelEditorUI::ShowUploadWarning()
{
    show(uploadWarningWindow, true);
}

// The window opens before the upload starts, so a result that arrives at once still finds it to
// close. Visibility is also set first, so the editor has it when it uploads.
void LevelEditorUI::UploadMap(bool makeVisible)
{
    show(mapUploadingWindow, true);
    editor().mapVisible = makeVisible;
    editor().UploadMap();
}

void LevelEditorUI::ShowRemovalWarning()
{
    show(removalWarningWindow, true);
}

// As in UploadMap, the window is shown before the call because LevelRemovalFinished closes it.
void LevelEditorUI::RemoveMap()
{
    show(mapRemovalWindow, true);
    editor().RemoveMap();
}
