/*
 * Takes vehicles through their saved records: customise, save or send, disturb, load, and compare.
 * Most tests spawn a truck from the game content, let it run two frames and change it with
 * customise; look then turns body, rigs and drivetrain into text, so two states can be compared as
 * a whole. Records travel as XML, with the body, suspension and car data nested as text inside the
 * vehicle record, and the damage tests break either level. The last tests leave records aside for
 * the most part and check part slots, their triggers and the combining of meshes.
 */
#include "content/ContentCatalog.h"
#include "core/DataStore.h"
#include "core/XmlSerialization.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/TempFolder.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/catalogue/VehicleDataManager.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/suspension/SuspensionController.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace engine;

namespace {

// A fresh runtime with the game's content and an empty key store, as the game starts.
class VehicleRecordTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the runtime outlives the runner and the folder.
    Runtime runtime;
    HeadlessRunner runner{0.02f};
    TempFolder folder{"vehicle-record"};

    void SetUp() override
    {
        // The store is opened on this test's own folder, so records saved by one test cannot be
        // found by another.
        StoredSettings::current().open(folder.path().string());
        registerGameContent();
        GameObject* ground = GameObject::create("Floor");
        // The box is 10 high and centred at -5, which puts its top at y = 0, below the height of
        // 1.2 at which vehicles are spawned.
        ground->transform()->setPosition({0.0f, -5.0f, 0.0f});
        ground->addComponent<BoxCollider>()->setSize({400.0f, 10.0f, 400.0f});
    }
    // Runs before the members are destroyed, so the store is closed while its folder still exists.
    void TearDown() override { StoredSettings::current().close(); }

    // Makes a vehicle from its content original. The id is set before any frame runs and is the
    // key under which the record is stored, so two vehicles in one test need different ids; x
    // keeps them from standing inside each other.
    static GameObject& spawn(const std::string& name, const std::string& id, float x = 0.0f)
    {
        GameObject* original = Content::load("Vehicles/" + name);
        EXPECT_NE(original, nullptr) << name;
        GameObject* copy = GameObject::instantiate(*original, {x, 1.2f, 0.0f}, Quaternion::identity());
        copy->setName(name);
        copy->getComponent<VehicleDataManager>()->VehicleID = id;
        return *copy;
    }
    static BodyPartsSwitcher& body(GameObject& v) { return *v.getComponent<BodyPartsSwitcher>(); }
    static SuspensionController& rigs(GameObject& v) { return *v.getComponent<SuspensionController>(); }
    static CustomVP::CarController1& car(GameObject& v) { return *v.getComponent<CustomVP::CarController1>(); }
    // Returns a reference into the vehicle's own list, so writing to it changes the vehicle. It
    // must not be kept across a change to that list. An unknown name throws, which fails the test
    // instead of changing some other slot.
    static PartGroup& slot(GameObject& v, const std::string& name)
    {
        for (PartGroup& g : body(v).partGroups)
            if (g.GroupName == name)
                return g;
        throw std::runtime_error("no slot " + name);
    }
    // Fits parts, paint, a wrap layer, mud, another front rig and a turbo stage.
    static void customise(GameObject& v)
    {
        BodyPartsSwitcher& b = body(v);
        // The number is an index into the slot's Parts, as the checks on Parts[2] below rely on.
        b.InstallBodyPart(slot(v, "FrontBumper"), 2);
        b.InstallBodyPart(slot(v, "Cage"), 1);
        slot(v, "RearBumper").color = {0.1f, 0.8f, 0.2f, 1.0f};
        b.InstallBodyPart(slot(v, "RearBumper"), 1);
        b.BodyColor = {0.1f, 0.3f, 0.9f, 1.0f};
        b.FRimsColor = {0.9f, 0.8f, 0.1f, 1.0f};
        b.GlossyPaint = b.GlossyPaintPurchased = true;
        b.WrapLayers = {Wrap(2, {0.1f, 0.2f, 2.0f, 2.0f}, Color::red())};
        // The count is a field apart from the list and has to be set to match its one layer.
        b.WrapLayerCount = 1;
        b.Dirtiness = 0.6f;
        b.GenerateRimsTexture();
        rigs(v).SetFrontSuspension(1);
        // A vehicle that has been in a drive already holds its hidden engine-tuning targets.
        car(v).PerfectFuelRatio = 4.0f;
        car(v).PerfectTimingRatio = 9.0f;
        car(v).TurboStage = 2;
        car(v).PurchasedTurboStage = 2;
    }
    // The three exports as text. Comparing them covers everything the exports write without naming
    // fields here, but a value that is not exported goes unnoticed.
    struct Look
    {
        std::string body, rigs, drive;
    };
    static Look look(GameObject& v) { return {body(v).ExportData(), rigs(v).ExportData(), car(v).ExportData()}; }
};

// The round trip through the store. The two frames come first so that start-up work is over before
// the vehicle is changed.
TEST_F(VehicleRecordTest, ASavedVehicleChangedAndLoadedComesBackTheSame)
{
    GameObject& truck = spawn("Truck", "Vehicle_abcde");
    runner.runFrames(2);
    customise(truck);
    truck.getComponent<VehicleDataManager>()->PurchasedPartsList = std::vector<std::string>{"FrontBumperTube"};
    truck.getComponent<VehicleDataManager>()->SaveVehicleData();
    const Look saved = look(truck);
    // Two empty exports would compare equal later and prove nothing.
    ASSERT_FALSE(saved.body.empty());

    // Body, rigs, drive and purchases are all disturbed, because a load that did nothing would
    // otherwise pass. The turbo stage, for one, goes from 2 to 0 and has to come back as 2.
    body(truck).SetStockModification();
    body(truck).BodyColor = Color::white();
    rigs(truck).SetFrontSuspension(0);
    car(truck).TurboStage = 0;
    truck.getComponent<VehicleDataManager>()->PurchasedPartsList.reset();

    ASSERT_TRUE(truck.getComponent<VehicleDataManager>()->LoadVehicleData());
    const Look loaded = look(truck);
    EXPECT_EQ(loaded.body, saved.body);
    EXPECT_EQ(loaded.rigs, saved.rigs);
    EXPECT_EQ(loaded.drive, saved.drive);
    // Equal text does not show what is on screen, so the part objects are checked too: the loaded
    // bumper is visible and its neighbour is not.
    EXPECT_TRUE(slot(truck, "FrontBumper").Parts[2]->activeSelf());
    EXPECT_FALSE(slot(truck, "FrontBumper").Parts[1]->activeSelf());
    ASSERT_TRUE(truck.getComponent<VehicleDataManager>()->PurchasedPartsList);
    EXPECT_EQ(truck.getComponent<VehicleDataManager>()->PurchasedPartsList->at(0), "FrontBumperTube");

    // Saving twice without a change writes the same text, and the record's own key is never written.
    const std::string first = DataStore::GetString("Vehicle_abcde", "");
    truck.getComponent<VehicleDataManager>()->SaveVehicleData();
    EXPECT_EQ(DataStore::GetString("Vehicle_abcde", ""), first);
    EXPECT_EQ(first.find("SavedID"), std::string::npos);
}

// The same record text read by another vehicle, as when it comes from a peer. Looks must match,
// while what the receiving vehicle owns has to stay its own.
TEST_F(VehicleRecordTest, ARecordFromAnotherPlayerBuildsTheSameLookingCopy)
{
    GameObject& theirs = spawn("Truck", "Vehicle_their", 0.0f);
    GameObject& copy = spawn("Truck", "Vehicle_copyy", 12.0f);
    runner.runFrames(2);
    customise(theirs);
    VehicleData sent = theirs.getComponent<VehicleDataManager>()->GetVehicleData();
    // Replaces the body text with a live export, so the parts shown now are what is sent. A record
    // can hold less than that: the washing test below expects a bumper that was not bought to be
    // left out.
    sent.BodyPartsSwitcherXMLData = body(theirs).ExportData();

    // Both values differ from the sender's, whose turbo stage is 2, so the checks at the end can
    // tell which side won.
    car(copy).TurboStage = 1;
    copy.getComponent<VehicleDataManager>()->PurchasedPartsList = std::vector<std::string>{"Mine"};
    copy.getComponent<VehicleDataManager>()->LoadVehicleDataFromString(XmlSerialization::SerializeData(sent));

    EXPECT_EQ(body(copy).ExportData(), body(theirs).ExportData());
    EXPECT_EQ(rigs(copy).ExportData(), rigs(theirs).ExportData());
    // The sender's upgrades and the copy's purchases are not taken from the wire.
    EXPECT_EQ(car(copy).TurboStage, 1);
    EXPECT_EQ(copy.getComponent<VehicleDataManager>()->PurchasedPartsList->at(0), "Mine");
}

// Damage at three depths: text that does not read at all, a readable body record with bad values,
// and a good vehicle record with one broken record inside.
TEST_F(VehicleRecordTest, DamagedRecordsKeepTheStockPartsAndColours)
{
    GameObject& truck = spawn("Truck", "Vehicle_broke");
    runner.runFrames(2);
    const Color stockPaint = body(truck).BodyColor;
    const std::string stock = body(truck).ExportData();

    // Text that does not read changes nothing, from the store or from a peer.
    for (const char* text : {"", "<BodyPartsData><Dirtiness>0.5", "not xml"}) {
        // The second text breaks off after a Dirtiness of 0.5. If fields were applied while
        // reading, that value would show up in the export, which must still equal the stock one.
        EXPECT_FALSE(body(truck).ImportData(text)) << text;
        truck.getComponent<VehicleDataManager>()->LoadVehicleDataFromString(text);
        EXPECT_EQ(body(truck).ExportData(), stock) << text;
    }

    BodyPartsData bad = body(truck).GetBodyPartsData();
    // From here the XML is well formed and the import succeeds; only single values are bad. Each
    // is dropped by itself: the NaN keeps the stock paint, and the indexes 99 and -4, above and
    // below the range, leave their slots at part 0. A slot name the truck does not have must not
    // fail the import either.
    bad.BodyColor.r = std::numeric_limits<float>::quiet_NaN();
    (*bad.partGroupsData)[0].InstalledPart = 99;
    (*bad.partGroupsData)[1].InstalledPart = -4;
    (*bad.partGroupsData)[2].GroupName = "NoSuchSlot";
    ASSERT_TRUE(body(truck).ImportData(XmlSerialization::SerializeData(bad)));
    // NaN equals nothing, not even itself, so this fails if the bad channel gets through.
    EXPECT_EQ(body(truck).BodyColor, stockPaint);
    EXPECT_EQ(body(truck).partGroups[0].InstalledPart, 0);
    EXPECT_EQ(body(truck).partGroups[1].InstalledPart, 0);

    // A nested record that does not read is skipped; the rest of the vehicle record still applies.
    customise(truck);
    truck.getComponent<VehicleDataManager>()->SaveVehicleData();
    const Look saved = look(truck);
    // The stored record is read, damaged and written back. Because the car data is nested as text,
    // the outer record still reads although the inner one breaks off in the middle of an element.
    VehicleData stored = *XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString("Vehicle_broke"));
    stored.CarControllerXMLData = "<CarControllerData><TurboStage>x";
    DataStore::SetString("Vehicle_broke", XmlSerialization::SerializeData(stored));
    body(truck).SetStockModification();
    // The saved stage is 2. Finding 1 after the load shows that the broken car record was not
    // applied, while the body, reset to stock just before, is restored by the same load.
    car(truck).TurboStage = 1;
    ASSERT_TRUE(truck.getComponent<VehicleDataManager>()->LoadVehicleData());
    EXPECT_EQ(body(truck).ExportData(), saved.body);
    EXPECT_EQ(car(truck).TurboStage, 1);
}

// The trailer is a plain object with a manager and no body switcher, suspension or car controller,
// so there is nothing to export for those three.
TEST_F(VehicleRecordTest, ATrailerRecordHoldsItsPurchasesAndFlagOnly)
{
    GameObject* trailer = GameObject::create("FlatbedTrailer");
    auto* manager = trailer->addComponent<VehicleDataManager>();
    manager->vehicleType = CustomVP::VehicleType::Trailer;
    manager->VehicleID = "Vehicle_trail";
    manager->equipped = true;
    manager->PurchasedPartsList = std::vector<std::string>{"Ramps"};
    manager->SaveVehicleData();
    const std::optional<VehicleData> stored =
        XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString("Vehicle_trail"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->VehicleName, "FlatbedTrailer");
    EXPECT_TRUE(stored->equippedTrailer);
    ASSERT_TRUE(stored->PurchasedPartsList);
    EXPECT_EQ(stored->PurchasedPartsList->at(0), "Ramps");
    // The three nested records must be unset, not merely empty text.
    EXPECT_FALSE(stored->CarControllerXMLData || stored->SuspensionControllerXMLData ||
                 stored->BodyPartsSwitcherXMLData);

    // Both are cleared so that only the load can bring them back.
    manager->equipped = false;
    manager->PurchasedPartsList.reset();
    ASSERT_TRUE(manager->LoadVehicleData());
    EXPECT_TRUE(manager->equipped);
    ASSERT_TRUE(manager->PurchasedPartsList);
}

// Follows one wash from a muddy saved record to a clean one. The alpha of _DirtColor runs against
// Dirtiness: 0 when fully muddy, 1 when clean.
TEST_F(VehicleRecordTest, WashingClearsTheMudAndSavesTheVehicle)
{
    GameObject& truck = spawn("Truck", "Vehicle_muddy");
    runner.runFrames(2);
    body(truck).Dirtiness = 1.0f;
    body(truck).UpdateDirtiness();
    // The store now holds a Dirtiness of 1, so the 0 read at the end can only come from a save
    // made by the wash.
    truck.getComponent<VehicleDataManager>()->SaveVehicleData();
    MeshRenderer* paint = body(truck).colorRenders[0].get();
    EXPECT_NEAR(paint->getPropertyBlock().color("_DirtColor")->a, 0.0f, 1e-6f);

    // A bumper the player is still looking at, not bought, stays out of the record.
    body(truck).InstallBodyPart(slot(truck, "FrontBumper"), 2);
    body(truck).WashVehicle();
    // 400 frames of 0.02 s are 8 seconds, within which the wash has to finish and save without any
    // further call.
    runner.runFrames(400);
    EXPECT_FALSE(body(truck).Washing);
    EXPECT_EQ(body(truck).Dirtiness, 0.0f);
    EXPECT_NEAR(paint->getPropertyBlock().color("_DirtColor")->a, 1.0f, 1e-6f);
    const auto stored = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString("Vehicle_muddy"));
    ASSERT_TRUE(stored);
    const auto storedBody = XmlSerialization::DeserializeData<BodyPartsData>(stored->BodyPartsSwitcherXMLData);
    EXPECT_EQ(storedBody->Dirtiness, 0.0f);
    // Either way of leaving the bumper out is accepted: no entry for the slot, or an entry still
    // at part 0.
    for (const PartGroupData& group : storedBody->partGroupsData.value_or(std::vector<PartGroupData>{})) {
        if (group.GroupName == std::string("FrontBumper")) {
            EXPECT_EQ(group.InstalledPart, 0);
        }
    }
}

// Builds a small rig by hand, so the slot has a known empty entry and both kinds of trigger.
// Beware the names: the variable c holds the object called B.
TEST_F(VehicleRecordTest, PartSlotsAndTheirRules)
{
    GameObject* root = GameObject::create("Rig");
    auto* b = root->addComponent<BodyPartsSwitcher>();
    GameObject* a = GameObject::create("A", root->transform());
    GameObject* c = GameObject::create("B", root->transform());
    GameObject* mount = GameObject::create("Mount", root->transform());
    GameObject* light = GameObject::create("Light", root->transform());
    PartGroup group;
    group.GroupName = "FrontBumper";
    group.Parts = {a, nullptr, c};
    // The group is copied into the list, so later calls must go through partGroups[0]; the local
    // one no longer matters.
    b->partGroups.push_back(group);
    // Both triggers watch the same part and differ only in invert, so exactly one of mount and
    // light is visible in each case below.
    TriggerPartGroup hide, show;
    hide.TriggerParts = {c};
    hide.PartsToToggle = {mount};
    show.TriggerParts = {c};
    show.PartsToToggle = {light};
    show.invert = true;
    b->triggerPartGroups = std::vector<TriggerPartGroup>{hide, show};

    // The part to fit and what must then be visible; b stands for the object called B.
    struct Case
    {
        int part;
        bool a, b, mount, light;
    };
    // Id 1 is the empty entry: no bumper. A part shown in B hides the mount and shows the light.
    for (const Case& k : {Case{1, false, false, true, false}, Case{2, false, true, false, true},
                          Case{0, true, false, true, false}, Case{7, false, false, true, false}}) {
        // The cases share one rig and run in this order, so each must also undo the one before:
        // going from 2 to 0 hides B and brings the mount back. Id 7 lies beyond the three entries
        // and acts like the empty one.
        b->InstallBodyPart(b->partGroups[0], k.part);
        EXPECT_EQ(a->activeSelf(), k.a) << k.part;
        EXPECT_EQ(c->activeSelf(), k.b) << k.part;
        EXPECT_EQ(mount->activeSelf(), k.mount) << k.part;
        EXPECT_EQ(light->activeSelf(), k.light) << k.part;
    }

    // A wrap still being edited in the record becomes a layer on import, at neutral coordinates when zero.
    BodyPartsData data;
    data.WrapID = 5;
    data.WrapCoords = Vector4(0, 0, 0, 0);
    data.WrapColor = Color::red();
    ASSERT_TRUE(b->ImportData(XmlSerialization::SerializeData(data)));
    ASSERT_EQ(b->WrapLayers.size(), 1u);
    EXPECT_EQ(b->WrapLayers[0].ID, 5);
    EXPECT_EQ(b->WrapLayers[0].Coords.orElse({}), Vector4(0, 0, 1, 1));
    // The wrap is now held as a layer only; none may remain applied as the one being edited.
    EXPECT_EQ(b->AppliedWrapID, 0);
}

// Combining draws the bare body and the fitted parts as one body; a slot marked to stay out keeps its own part,
// as do parts not fitted.
TEST_F(VehicleRecordTest, CombiningMergesTheBodyAndItsFittedPartsOnly)
{
    GameObject& v = spawn("Truck", "Vehicle_combi");
    BodyPartsSwitcher& b = body(v);
    b.InstallBodyPart(slot(v, "FrontBumper"), 1);
    b.InstallBodyPart(slot(v, "Snorkel"), 1);
    // Set before combining, which is when the flag is read. Both this slot and the bumper are
    // fitted, so the flag alone makes the difference between them.
    slot(v, "Snorkel").dontBake = true;
    // Taken before combining, so the checks below look at the very objects that went in.
    GameObject* bumper = slot(v, "FrontBumper").Parts[1].get();
    GameObject* snorkel = slot(v, "Snorkel").Parts[1].get();
    GameObject* otherBumper = slot(v, "FrontBumper").Parts[2].get();
    b.CombineParts();
    ASSERT_TRUE(b.ResultMesh);
    // As a child of the vehicle, the combined mesh moves along with it.
    EXPECT_TRUE(b.ResultMesh->transform()->isChildOf(v.transform()));
    ASSERT_TRUE(b.ResultMesh->getComponent<MeshRenderer>());
    EXPECT_FALSE(b.ResultMesh->getComponent<MeshRenderer>()->receiveShadows);
    EXPECT_FALSE(b.BaseMesh->getComponent<MeshRenderer>()) << "drawn by the combined body";
    // Merged parts lose their renderer, or they would be drawn twice.
    EXPECT_FALSE(bumper->getComponent<MeshRenderer>());
    EXPECT_TRUE(snorkel->getComponent<MeshRenderer>()) << "kept out";
    EXPECT_TRUE(otherBumper->getComponent<MeshRenderer>()) << "not fitted";
    EXPECT_TRUE(b.BaseMesh->getComponent<BoxCollider>()) << "the body still collides";
}

} // namespace
