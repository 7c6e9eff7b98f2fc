// Cost of the saved-data paths that grow with the player's progress: a typed write through the key store with
// hundreds of indexed keys (every write rewrites the whole index), and a vehicle record with its three nested record
// texts turned into XML text and read back.
#include "core/DataStore.h"
#include "core/StatsData.h"
#include "core/VehicleData.h"
#include "core/XmlSerialization.h"
#include "platform/store/StoredSettings.h"

#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_KeyStoreWrite(benchmark::State& state)
{
    const TempFolder folder("mudrock-bench");
    DataStore::ResetForNewProcess();
    engine::StoredSettings::current().open(folder.path().string());
    for (int i = 0; i < state.range(0); ++i)
        DataStore::SetLong("DesertLoop" + std::to_string(i) + "Truck", i);
    std::int64_t n = 0;
    for (auto _ : state)
        DataStore::SetLong("DesertLoop0Truck", ++n);
    state.counters["keys"] = static_cast<double>(DataStore::usedKeys.size());
    engine::StoredSettings::current().close();
}
BENCHMARK(BM_KeyStoreWrite)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// A nested text of about `bytes` bytes: a stats record padded with a long unknown element, as large records are.
std::string nestedText(std::size_t bytes)
{
    std::string text = XmlSerialization::SerializeData(StatsData{});
    text.insert(text.size() - std::string("</StatsData>").size(), "<Pad>" + std::string(bytes, 'x') + "</Pad>");
    return text;
}

void BM_VehicleRecordRoundTrip(benchmark::State& state)
{
    VehicleData vehicle;
    vehicle.VehicleName = "Hauler 2";
    vehicle.CarControllerXMLData = nestedText(static_cast<std::size_t>(state.range(0)));
    vehicle.SuspensionControllerXMLData = nestedText(static_cast<std::size_t>(state.range(0)));
    vehicle.BodyPartsSwitcherXMLData = nestedText(static_cast<std::size_t>(state.range(0)));
    vehicle.PurchasedPartsList = std::vector<std::string>(40, "FrontBumper2");
    for (auto _ : state) {
        const std::string text = XmlSerialization::SerializeData(vehicle);
        benchmark::DoNotOptimize(XmlSerialization::DeserializeData<VehicleData>(text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(3 * state.range(0)));
}
BENCHMARK(BM_VehicleRecordRoundTrip)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
