/*
 * Declares the data and operations of the level editor's screens. LevelEditorUI holds references
 * to the scene's controls, grouped by window, beside a little state of its own, such as chosen
 * indices, the circle's settings and the count of spawn points. Its event methods answer the
 * LevelEditor, while its other public methods serve the controls or refresh what is shown. The two
 * button classes only hold the parts of one repeated button. onCreate must have found the editor
 * before a method that goes through editor() is called.
 */
#pragma once

#include "core/MapRecords.h"
#include "maps/LevelEditorResources.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Vector3.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// Forward declarations are enough for the references and shared pointers held below; a source file
// that uses members of these types includes their full headers.
class CircleDrawer;
class LevelEditor;
namespace engine {
class Button;
class Camera;
class CanvasGroup;
class Dropdown;
class GameObject;
class Image;
class InputField;
class LayoutGroup;
class Material;
class RectTransform;
class Slider;
class Text;
class Toggle;
class Transform;
} // namespace engine

// A button of the props window's grid: the prop's name and picture, and its index in the asset table.
class PropButton : public engine::Component
{
public:
    engine::Ref<engine::Text> propNameText;
    engine::Ref<engine::Image> propImage;
    engine::Ref<engine::Button> button;
    // Stays -1, which is no valid index, until a prop is assigned.
    int propID = -1;
};

// One of the generation window's three extra-object slot buttons.
class ExtraObjectButton : public engine::Component
{
public:
    engine::Ref<engine::Text> extraObjectNameText;
};

// The level editor's screens: the window of each creation step, the step buttons, the processing and message
// windows, the handles that float over the edited object and the size circle round a placed prop or a checkpoint.
// It listens to the editor's events and turns each into what the windows show; the controls call the editor.
// Every reference is set by the scene and may be missing.
class LevelEditorUI : public engine::Component
{
public:
    // Looked up by onCreate on this component's own object, replacing a value set before; if none
    // is there, onStart and onUpdate do nothing.
    engine::Ref<LevelEditor> levelEditor;
    std::shared_ptr<LevelEditorResources> editorResources;
    // Fetched in onStart, so it is not yet set if InitializeUI is called before the first frame.
    engine::Ref<engine::Camera> mainCamera;

    // ---- step buttons, message, processing, menu
    engine::Ref<engine::Button> modifyTerrainButton, placeObjectsButton, finalizeButton, placeRoutesButton,
        addMudButton;
    engine::Ref<engine::GameObject> messageWindow;
    engine::Ref<engine::Text> messageText, messageCaption;
    engine::Ref<engine::GameObject> processingTerrainWindow;
    engine::Ref<engine::Text> processingTerrainText;
    engine::Ref<engine::GameObject> modsResetWarningWindow;
    engine::Ref<engine::GameObject> menu;

    // ---- generation window
    engine::Ref<engine::GameObject> generateTerrainWindow;
    engine::Ref<engine::Slider> seedSlider, sizeSlider, bumpsStrengthSlider, treeDensitySlider, waterHeightSlider;
    engine::Ref<engine::Toggle> onlyOnEdgesToggle, flatCenterToggle, enableWaterToggle, frozenWaterToggle;
    // The position of an image is its pattern's number, which is compared with
    // selectedTerrainPatternID for the highlight.
    std::vector<engine::Ref<engine::Image>> patternImages;
    int selectedTerrainPatternID = 0;
    engine::Ref<engine::Image> randomGenerationButton, advancedGenerationButton;
    engine::Ref<engine::GameObject> randomGenerationWindow, advancedGenerationWindow;
    std::vector<engine::Ref<ExtraObjectButton>> extraObjectButtons;
    // The interface's own copy of the slots: reset in onCreate with -1 as the first value, and
    // replaced by the editor's after its values are randomized.
    std::array<ExtraObjectReference, 3> usedExtraObjects;
    engine::Ref<engine::GameObject> modifyExtraObjectWindow;
    engine::Ref<engine::Dropdown> extraObjectDropdown;
    engine::Ref<engine::Slider> extraObjectDensitySlider;
    engine::Ref<engine::Toggle> extraObjectEdgesOnlyToggle;
    int lastExtraObjectSelected = 0;

    // ---- terrain-modification window
    engine::Ref<engine::GameObject> modifyTerrainWindow;
    // tapOnScreenText belongs to the stamp tool, tapTodrawPathText and drawPathText to the path
    // tool. placeStampWarning serves both: it shows while no stamp is placed or no path has been
    // begun.
    engine::Ref<engine::GameObject> tapOnScreenText, tapTodrawPathText, drawPathText, placeStampWarning;
    std::vector<engine::Ref<engine::Image>> stampButtons, pathPatternButtons, paintTextureButtons, modActionButtons;
    engine::Color selectedButtonColor{0.93f, 0.45f, 0.12f, 1.0f};
    engine::Color deselectedButtonColor{0.17f, 0.19f, 0.22f, 0.95f};
    // Locked until the stamp is placed or the path is finished, since there is nothing to modify
    // before that.
    engine::Ref<engine::CanvasGroup> modsToolsPanel;
    engine::Ref<engine::Text> modificationTypeText;
    engine::Ref<engine::Slider> modStrengthSlider;
    engine::Ref<engine::Text> modStrengthText;
    engine::Ref<engine::GameObject> stampSettingsPanel, pathSettingsPanel, terrainPatternPanel, objectToAddWindow;
    engine::Ref<engine::Dropdown> addingExtraObjectDropdown;
    engine::Ref<engine::Image> stampModTypeButton, pathModTypeButton;
    engine::Color selectedModTypeButtonColor{0.98f, 0.76f, 0.18f, 1.0f};
    engine::Color deselectedModTypeButtonColor{0.17f, 0.19f, 0.22f, 0.95f};
    engine::Ref<engine::GameObject> stampSelectorWindow, pathSelectorWindow;
    // Handles for the placed stamp and the finished path; a change of step hides them.
    engine::Ref<engine::RectTransform> moveStampButton, sizeStampButton, removeStampButton, removePathButton;

    // ---- props window
    engine::Ref<engine::GameObject> placingPropsWindow, propSelectorWindow;
    engine::Ref<PropButton> propButtonExample;
    engine::Ref<engine::Transform> propButtonsParent;
    engine::Ref<engine::Text> selectedPropNameText;
    engine::Ref<engine::GameObject> tapToPlacePropText, selectPropText;
    engine::Ref<engine::RectTransform> movePropButton, sizePropButton, removePropButton, liftPropButton;
    // Holds the size with one decimal, such as "Size: 1.5"; onUpdate runs its alpha down to 0
    // after a change.
    engine::Ref<engine::Text> scaleValueText;
    engine::Ref<engine::CanvasGroup> propInteractionMenu;
    // The two extra toggles appear only for a placed prop that has the matching extra.
    engine::Ref<engine::Toggle> alignBySlopeToggle, snapToggle, extra0Toggle, extra1Toggle;
    engine::Ref<engine::Text> extra0NameText, extra1NameText;
    std::vector<engine::Ref<engine::Image>> propCategoryTabs;
    engine::Color selectedPropCategoryTabColor{0.93f, 0.45f, 0.12f, 1.0f};
    engine::Color deselectedPropCategoryTabColor{0.17f, 0.19f, 0.22f, 0.95f};
    int selectedPropCategory = 0;
    // Rebuilt after a change of prop state, because controls are shown or hidden then.
    engine::Ref<engine::LayoutGroup> placementWindowsParent;
    // Shown only if GameState::devRights() is true when InitializeUI runs.
    engine::Ref<engine::GameObject> devPropsTab;

    // ---- size circle
    engine::Ref<CircleDrawer> circleDrawer;
    // Width, point count and material are copied to the drawer in onCreate, so they must be set by
    // then to take effect there.
    float circleDrawerWidth = 0.5f;
    // Start value of currentCircleDrawerRadius, which onCreate also hands to the editor as
    // circleRadius.
    float circleDrawerBaseRadius = 5.0f;
    float circleDrawerMinRadius = 2.0f;
    int circleDrawerPoints = 30;
    std::shared_ptr<engine::Material> circleDrawerMaterial;
    std::vector<engine::Vector3> directions;
    float currentCircleDrawerRadius = 5.0f;

    // ---- routes window
    engine::Ref<engine::GameObject> placingRoutesWindow;
    engine::Ref<engine::GameObject> exampleRouteButton;
    engine::Ref<engine::Transform> routeButtonsParent;
    engine::Ref<engine::GameObject> tapToPlaceWaypointText;
    engine::Color selectedRouteButtonColor{0.93f, 0.45f, 0.12f, 1.0f};
    engine::Color deselectedRouteButtonColor{0.17f, 0.19f, 0.22f, 0.95f};
    // Interactive only in the Selected step of route creation; while a checkpoint is being
    // modified it is locked.
    engine::Ref<engine::CanvasGroup> routeSettingsWindow;
    engine::Ref<engine::InputField> routeNameInputField;
    engine::Ref<engine::RectTransform> moveCheckpointButton, removeCheckpointButton, applyCheckpointButton;

    // ---- mud window
    engine::Ref<engine::GameObject> addingMudWindow;
    // Locked while no mud stamp is selected; mudWarningMessage is shown at the same time.
    engine::Ref<engine::CanvasGroup> mudStampSettingsGroup;
    engine::Ref<engine::Text> mudStampsCountText;
    std::vector<engine::Ref<engine::Image>> mudStampPatterns;
    engine::Ref<engine::RectTransform> moveMudStampButton, removeMudStampButton, sizeMudStampButton,
        applyMudStampButton;
    engine::Ref<engine::GameObject> mudWarningMessage;
    engine::Ref<engine::Slider> mudDepthSlider, mudViscositySlider;

    // ---- finalizing window
    engine::Ref<engine::GameObject> finalizingMapWindow, uploadWarningWindow, removalWarningWindow;
    engine::Ref<engine::Text> spawnPointsCountText, propsCountText;
    engine::Ref<engine::Button> uploadButton;
    engine::Ref<engine::InputField> mapNameField, mapDescriptionField;
    // Two separate reasons for a locked upload: too few spawn points, and a missing name or
    // description. Both can show at once.
    engine::Ref<engine::GameObject> spawnPointsWarning, metaWarning;
    engine::Ref<engine::Button> mapRemovalButton;
    // Opened just before the request goes to the editor and closed by the matching Finished
    // handler, whether or not it failed.
    engine::Ref<engine::GameObject> mapUploadingWindow, mapRemovalWindow;
    engine::Ref<engine::Text> mapUploadStatusText, mapVisiblityStatusText;
    // Counted on entering the Finalizing step and reused by refreshUploadButton, so editing the
    // texts does not count the points again.
    int spawnPointsCount = 0;

    // Lowest count that allows an upload. The text in the finalizing window has its own 8, so the
    // two must change together.
    static constexpr int kMinSpawnPoints = 8;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    // Needs levelEditor, so it has to come after onCreate; it may run before onStart, which then
    // does not repeat it.
    void InitializeUI();
    void ChangeLevelGenerationStep(int stepID);
    void ShowMenu();
    void LeaveToMenu();
    // There is a single message window, so a second message replaces the first.
    void ShowMessage(const std::string& caption, const std::string& body);

    // ---- the editor's events
    void OnLevelCreationStepChanged();
    void OnModActionChanged();
    void OnStampStateChanged();
    void OnProcessingTerrainStarted(const std::string& text);
    void OnProcessingTerrainFinished();
    void OnModsResetWarning();
    void OnTerrainValuesRandomized();
    void OnModTypeChanged();
    void OnPathStateChanged();
    void OnSelectedPropChanged();
    void OnPropStateChanged();
    void OnPlacedObjectScaleChanged(float scale);
    void OnTerrainGenerated();
    void OnRouteCreationStepChanged();
    void LevelUploadFinished(bool failed);
    void LevelRemovalFinished(bool failed);
    void OnSelectedMudStampChanged();

    // ---- generation window
    void ToggleMapGenerationApproach(bool random);
    void GenerateRandomSeed();
    void SetPattern(int id);
    void ModifyExtraObject(int objID);
    void SaveExtraObjectChanges();
    void UpdateExtraObjectsButtons();
    void GenerateTerrain();
    void GenerateRandomTerrain();

    // ---- terrain-modification window
    void ChangeModType(int typeID);
    void UpdateModTypeButtons();
    void ChangeModAction(int actionID);
    void UpdateStampActionButtons();
    void ChangeStampID(int ID);
    void UpdateStampButtons();
    void SetPaintTextureID(int id);
    void UpdatePaintTextureButtons();
    void ChangePathPatternID(int ID);
    void UpdatePathPatternButtons();
    void ChangePathWidth(float width);
    void ChangeStampStrengthDirectly(float value);
    void UpdateAddingExtraObjectDropdown();
    void PreviewMod();
    void ApplyMod();
    void RemoveMod();

    // ---- props window
    void ChangePropCategory(int newCategory);
    void BuildPropsGrid(int propType);
    void OpenPropSelector();
    void SelectProp(int propID);
    void ApplyProp();
    void DuplicateProp();
    void ResetPropScale();
    void RemoveProp();
    void AlignBySlope(bool align);
    void SetSnapping(bool snap);
    void ToggleExtra0(bool on);
    void ToggleExtra1(bool on);

    // ---- routes window
    void CreateNewRoute();
    void ApplyRoute();
    void SelectRoute(int id);
    void UpdateRouteList();
    void RouteNameChanged(const std::string& routeName);
    void RemoveCurrentRoute();

    // ---- mud window
    void ChangeMudStampPattern(int ID);
    void UpdateMudStampPatternButtons();
    void ChangeMudDepth(float depth);
    void ChangeMudViscosity(float viscosity);
    void RemoveAllMudStamps();

    // ---- finalizing window
    void MapMetaChanged();
    void AddSpawnPoint();
    void ShowUploadWarning();
    void UploadMap(bool makeVisible);
    void ShowRemovalWarning();
    void RemoveMap();

    // ---- handles and the size circle
    static bool PosWithinScreen(const engine::Vector3& screenPos);
    static engine::Vector3 ProjectVectorOnScreenBorders(const engine::Vector3& origin, const engine::Vector3& dir);
    static bool LineLineIntersection(engine::Vector3& intersection, const engine::Vector3& linePoint1,
                                     const engine::Vector3& lineVec1, const engine::Vector3& linePoint2,
                                     const engine::Vector3& lineVec2);
    static float GetMinEdgeDistance(const engine::Vector3& pos);
    void PlaceHandles();
    void UpdateSizeCircle();
    // One decimal, a half going to the even tenth (1.25 reads 1.2).
    static std::string oneDecimal(float value);

private:
    LevelEditor& editor() const;
    // Call this after the texts or spawnPointsCount change: it reads both and updates uploadButton
    // and metaWarning, but not spawnPointsWarning.
    void refreshUploadButton();
    void recolour(const std::vector<engine::Ref<engine::Image>>& row, int chosen, const engine::Color& on,
                  const engine::Color& off);
    void placeHandle(const engine::Ref<engine::RectTransform>& handle, const engine::Vector3& anchor, bool held);
    void placeText(const engine::Ref<engine::Text>& text, const engine::Vector3& anchor);
    std::vector<engine::Ref<engine::GameObject>> shownRouteButtons_;
    std::vector<engine::Ref<engine::GameObject>> shownPropButtons_;
    // Set at the start of InitializeUI, so onStart can tell that an earlier call has already done
    // the work.
    bool initialized_ = false;
};
