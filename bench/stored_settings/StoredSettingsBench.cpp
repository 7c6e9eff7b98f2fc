// Cost of the stored-settings writes the saved data makes: every typed write also rewrites the key index (a few
// hundred records are usual), so one game write is two committed writes, one of them a long string.
#include "platform/store/StoredSettings.h"

#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string indexText(int records)
{
    std::string text;
    for (int i = 0; i < records; ++i)
        text += "RouteRecord" + std::to_string(i) + "}639339805292500000}0}3|";
    return text;
}

void BM_IndexedWrite(benchmark::State& state)
{
    const TempFolder folder("mudrock-bench");
    engine::StoredSettings settings;
    settings.open(folder.path().string());
    const std::string index = indexText(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        settings.setString("UsedKeys", index);
        settings.setInt("GameSound", ++n);
    }
    state.counters["index_bytes"] = static_cast<double>(index.size());
}
BENCHMARK(BM_IndexedWrite)->Arg(10)->Arg(300)->Arg(1000);

void BM_WriteTogether(benchmark::State& state)
{
    const TempFolder folder("mudrock-bench");
    engine::StoredSettings settings;
    settings.open(folder.path().string());
    const std::string record(4000, 'r');
    for (auto _ : state)
        settings.writeTogether([&] {
            settings.setString("Stats", record);
            settings.setString("SH", "0123456789abcdef0123456789abcdef");
        });
}
BENCHMARK(BM_WriteTogether);

void BM_Read(benchmark::State& state)
{
    const TempFolder folder("mudrock-bench");
    engine::StoredSettings settings;
    settings.open(folder.path().string());
    for (int i = 0; i < 500; ++i)
        settings.setInt("Key" + std::to_string(i), i);
    const std::string key = "Key250";
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.getInt(key));
}
BENCHMARK(BM_Read);

void BM_Save(benchmark::State& state)
{
    const TempFolder folder("mudrock-bench");
    engine::StoredSettings settings;
    settings.open(folder.path().string());
    int n = 0;
    for (auto _ : state) {
        settings.setInt("GameSound", ++n);
        settings.save();
    }
}
BENCHMARK(BM_Save);

// Opening the store at the start of a run: it reads every value and runs the full integrity check. A player far into
// the game has a few hundred vehicle and route keys; the argument is the store's size in MiB.
void BM_Open(benchmark::State& state)
{
    const TempFolder folder("mudrock-bench");
    {
        engine::StoredSettings settings;
        settings.open(folder.path().string());
        const std::string record(32 << 10, 'v');
        settings.writeTogether([&] {
            for (int i = 0; i < state.range(0) * 32; ++i)
                settings.setString("Vehicle_" + std::to_string(i), record);
        });
        settings.save();
    }
    for (auto _ : state) {
        engine::StoredSettings settings;
        benchmark::DoNotOptimize(settings.open(folder.path().string()));
    }
}
BENCHMARK(BM_Open)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
