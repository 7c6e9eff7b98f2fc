#include "vehicle/catalogue/VehicleDataManager.h"

#include "core/DataStore.h"
#include "core/XmlSerialization.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "vehicle/catalogue/BodyPartsSwitcher.h"
#include "vehicle/physics/CarController1.h"
#include "vehicle/physics/CarControllerData.h"
#include "vehicle/suspension/SuspensionController.h"

namespace {

// A nested record is taken only when it reads: a text from a peer or a cloud restore that does not keeps the
// component as it is, with one line saying which.
template <class Record> bool readsAs(const std::optional<std::string>& text, const char* what)
{
    if (!text)
        return false;
    if (XmlSerialization::DeserializeData<Record>(*text))
        return true;
    engine::Log::warning(std::string("Vehicle record: the ") + what + " record does not read; it keeps its state");
    return false;
}

} // namespace

void VehicleDataManager::store(const VehicleData& record) const
{
    const std::string text = XmlSerialization::SerializeData(record);
    // The writer gives an empty text for a record no reader would take back; keep the stored one then.
    if (text.empty())
        return;
    DataStore::SetString(VehicleID, text);
}

void VehicleDataManager::SaveVehicleData()
{
    VehicleData record;
    if (!isTrailer()) {
        if (auto* suspension = gameObject()->getComponent<SuspensionController>())
            record.SuspensionControllerXMLData = suspension->ExportData();
        if (auto* car = gameObject()->getComponent<CustomVP::CarController1>())
            record.CarControllerXMLData = car->ExportData();
        if (auto* body = gameObject()->getComponent<BodyPartsSwitcher>())
            record.BodyPartsSwitcherXMLData = body->ExportData();
    }
    record.PurchasedPartsList = PurchasedPartsList;
    record.VehicleName = gameObject()->name();
    record.equippedTrailer = equipped;
    store(record);
}

bool VehicleDataManager::LoadVehicleData()
{
    const std::optional<std::string> text = DataStore::GetString(VehicleID);
    if (!text || text->empty())
        return false;
    std::optional<VehicleData> record = XmlSerialization::DeserializeData<VehicleData>(*text);
    if (!record)
        return false;
    if (isTrailer()) {
        equipped = record->equippedTrailer;
    } else {
        auto* suspension = gameObject()->getComponent<SuspensionController>();
        if (suspension && readsAs<SuspensionControllerData>(record->SuspensionControllerXMLData, "suspension"))
            suspension->ImportData(*record->SuspensionControllerXMLData);
        if (auto* body = gameObject()->getComponent<BodyPartsSwitcher>(); body && record->BodyPartsSwitcherXMLData)
            if (!body->ImportData(*record->BodyPartsSwitcherXMLData))
                engine::Log::warning("Vehicle record: the body record does not read; it keeps its state");
        auto* car = gameObject()->getComponent<CustomVP::CarController1>();
        if (car && readsAs<CustomVP::CarControllerData>(record->CarControllerXMLData, "car controller"))
            car->ImportData(*record->CarControllerXMLData);
    }
    PurchasedPartsList = std::move(record->PurchasedPartsList);
    return true;
}

void VehicleDataManager::LoadVehicleDataFromString(const std::string& vehicleDataString)
{
    const auto fail = [](const std::string& why) {
        engine::Log::error("Could not load vehicle data from string: " + why);
    };
    std::optional<VehicleData> record = XmlSerialization::DeserializeData<VehicleData>(vehicleDataString);
    if (!record)
        return fail("the record does not read");
    if (isTrailer()) {
        equipped = record->equippedTrailer;
        return;
    }
    auto* suspension = gameObject()->getComponent<SuspensionController>();
    auto* body = gameObject()->getComponent<BodyPartsSwitcher>();
    if (!suspension || !body)
        return fail(!suspension ? "no suspension controller" : "no body parts switcher");
    if (!readsAs<SuspensionControllerData>(record->SuspensionControllerXMLData, "suspension"))
        return fail("no readable suspension record");
    suspension->ImportData(*record->SuspensionControllerXMLData);
    if (!record->BodyPartsSwitcherXMLData || !body->ImportData(*record->BodyPartsSwitcherXMLData))
        return fail("no readable body record");
}

VehicleData VehicleDataManager::GetVehicleData() const
{
    VehicleData record;
    record.VehicleName = gameObject()->name();
    if (!isTrailer()) {
        if (auto* suspension = gameObject()->getComponent<SuspensionController>())
            record.SuspensionControllerXMLData = suspension->ExportData();
        if (auto* car = gameObject()->getComponent<CustomVP::CarController1>())
            record.CarControllerXMLData = car->ExportData();
    }
    return record;
}

void VehicleDataManager::SaveOnlyGlossinessData()
{
    std::optional<VehicleData> record = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(VehicleID));
    auto* body = gameObject()->getComponent<BodyPartsSwitcher>();
    if (!record || !body)
        return;
    std::optional<BodyPartsData> stored =
        XmlSerialization::DeserializeData<BodyPartsData>(record->BodyPartsSwitcherXMLData);
    if (!stored)
        return;
    stored->GlossyPaint = body->GlossyPaint;
    stored->GlossyPaintPurchased = body->GlossyPaintPurchased;
    const std::string nested = XmlSerialization::SerializeData(*stored);
    if (nested.empty())
        return;
    record->BodyPartsSwitcherXMLData = nested;
    store(*record);
}

void VehicleDataManager::SaveDualliesData()
{
    std::optional<VehicleData> record = XmlSerialization::DeserializeData<VehicleData>(DataStore::GetString(VehicleID));
    auto* car = gameObject()->getComponent<CustomVP::CarController1>();
    if (!record || !car)
        return;
    std::optional<CustomVP::CarControllerData> stored =
        XmlSerialization::DeserializeData<CustomVP::CarControllerData>(record->CarControllerXMLData);
    if (!stored)
        return;
    stored->frontDuallyPurchased = car->frontDuallyPurchased;
    stored->rearDuallyPurchased = car->rearDuallyPurchased;
    const std::string nested = XmlSerialization::SerializeData(*stored);
    if (nested.empty())
        return;
    record->CarControllerXMLData = nested;
    store(*record);
}
