// Aggregating 40,000 account sums through the host stand-in (the store loaded once): the
// account walk, the amounts and the figure records, without and with a progress window (one
// sweep per sum).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "host/ClAccConnect.h"
#include "host/HostSetup.h"
#include "src/aggregation/StatementAggregator.h"
#include "src/dialogs/ProgressWindow.h"
#include "src/resources/DialogTemplates.h"
#include "store/CompanyStore.h"

namespace {

constexpr int kSums = 40000;

// Fifteen amounts, 37 apart, starting at the seed times 10000: seed 2 gives 20000, 20037 and so on
// up to 20518.
nlohmann::json Sums(int seed) {
    nlohmann::json a = nlohmann::json::array();
    for (int k = 0; k < 15; ++k) a.push_back(std::int64_t{seed} * 10000 + k * 37);
    return a;
}

// Builds, imports and opens the store once per process. The flag is set only after the last step,
// so a call that throws leaves it false and a later call starts over.
void PrepareStore() {
    static bool done = false;
    if (done) return;
    nlohmann::json accounts = nlohmann::json::array();
    for (int i = 0; i < kSums; ++i) {
        char code[16];
        // Every third account, from 0 on, takes the first code and the others the second. The text
        // is ten characters and a null, which fits the 16 bytes.
        std::snprintf(code, sizeof code, "0x%08X", i % 3 == 0 ? 0x40888000u : 0x80880100u);
        // Whole-number division sets the seeds of the four arrays: account 7 has side 2 and seeds
        // 7, 3, 2 and 1.
        accounts.push_back({{"key", i},
                            {"name", "Account " + std::to_string(i)},
                            {"side", 1 + i % 2},
                            {"code", code},
                            {"debit_a", Sums(i)},
                            {"credit_a", Sums(i / 2)},
                            {"debit_b", Sums(i / 3)},
                            {"credit_b", Sums(i / 4)}});
    }
    const nlohmann::json document = {
        {"format", "fsexport-store"},
        {"version", 1},
        {"current_user", "U001"},
        {"users", nlohmann::json::array({{{"id", "U001"}, {"selected", {1, 1}}}})},
        {"data_sets", nlohmann::json::array({{{"data_id", "D0001"},
                                              {"data_no", 1},
                                              {"company_name", "Bench"},
                                              {"period_start", 20250401},
                                              {"period_end", 20260331},
                                              {"accounts", accounts}}})}};
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench-aggregate-" + std::to_string(::getpid()) + ".db"))
                                 .string();
    if (!fsx::store::ImportDocument(document.dump(), path).empty()) {
        throw std::runtime_error("bench document refused");
    }
    fsx::host::Configure({path, std::nullopt});
    if (ClAccConnect::Inst()->Initiate() != 0) throw std::runtime_error("bench store not opened");
    done = true;
}

// The record is cleared first because only the first three items are filled; whatever else it
// holds stays zero.
StFINDINFO Conditions() {
    StFINDINFO find;
    std::memset(&find, 0, sizeof find);
    const std::int16_t values[3] = {4, 12, 18};
    const std::int16_t comparisons[3] = {4, 6, 1};
    const std::int16_t connectors[3] = {1, 2, 0};
    // The arrays are read side by side: the second item gets comparison 6, value 12 and connector
    // 2, and the last one has connector 0.
    for (int i = 0; i < 3; ++i) {
        find.item[i].column = 17;
        find.item[i].comparison = comparisons[i];
        find.item[i].valueType = 2;
        find.item[i].value = values[i];
        find.item[i].connector = connectors[i];
    }
    return find;
}

// Both benchmarks share this body; a null window means a run without progress. The store, the
// conditions and info are ready before the loop, so they are not timed.
void Aggregate40000(benchmark::State& state, ProgressWindow* window) {
    PrepareStore();
    const StFINDINFO find = Conditions();
    StDATAINFO info;
    std::memset(&info, 0, sizeof info);
    for (auto _ : state) {
        FigureList list;
        StatementAggregator aggregator;
        aggregator.SetProgress(window);
        aggregator.SetFigureList(&list);
        if (window != nullptr) window->Reset();
        if (aggregator.Aggregate(0, &find, &info) != 1) state.SkipWithError("aggregation failed");
        // Any count other than one record per account would mean that the time covers a different
        // amount of work.
        if (list.size() != std::size_t{kSums}) state.SkipWithError("not every sum was read");
        benchmark::DoNotOptimize(list.size());
        state.PauseTiming();
        // The list holds plain pointers, so the records are freed here, with the clock stopped to
        // keep 40,000 deletes out of the time.
        for (FigureRecord* r : list) delete r;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSums);
}

void BM_Aggregate40000(benchmark::State& state) { Aggregate40000(state, nullptr); }
BENCHMARK(BM_Aggregate40000)->Unit(benchmark::kMillisecond);

void BM_Aggregate40000WithProgress(benchmark::State& state) {
    fsx::resources::RegisterDialogTemplates();
    ProgressWindow window;
    window.Create(ProgressWindow::IDD, nullptr);
    Aggregate40000(state, &window);
}
BENCHMARK(BM_Aggregate40000WithProgress)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
