// The host over a store of 40,000 accounts: connecting (the store is read whole) and
// delivering every sum.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <string>

#include "host/ClAccConnect.h"
#include "host/ClDataMgr.h"
#include "host/ClRuleKamoku.h"
#include "host/HostSetup.h"
#include "store/CompanyStore.h"

namespace {

// The store is built on the first call and kept for the run, so both benchmarks read the same
// file. They call this before their timing loops, which keeps the writing out of the figures.
const std::string& BigStore() {
    static const std::string path = [] {
        fsx::store::Document doc;
        doc.currentUser = "U001";
        doc.users.push_back({"U001", 1, 5});
        fsx::store::DataSet d;
        d.dataId = "D0005";
        d.dataNo = 5;
        d.companyName = "株式会社ベンチ";
        d.periodStart = 20250401;
        d.periodEnd = 20260331;
        for (int i = 0; i < 40000; ++i) {
            fsx::store::Account a;
            a.key = i * 10000;
            a.name = "勘定科目" + std::to_string(i);
            a.side = 1;
            a.code = 0x80880100u + static_cast<std::uint32_t>(i);
            // The amount is the account's number plus the position, so account 7 holds 9 at
            // position 2 in both arrays.
            for (int k = 0; k < fsx::store::kSumPositions; ++k) a.debitA[k] = a.creditB[k] = i + k;
            d.accounts.push_back(a);
        }
        doc.dataSets.push_back(d);
        const char* tmp = std::getenv("TMPDIR");
        // The process number in the name keeps runs at the same time from writing one another's
        // store.
        std::string p = std::string(tmp != nullptr ? tmp : "/tmp") + "/fsx-bench-" +
                        std::to_string(::getpid()) + ".db";
        fsx::store::WriteStore(doc, p);
        return p;
    }();
    return path;
}

void Initiate(benchmark::State& state) {
    fsx::host::Configure({BigStore(), std::nullopt});
    for (auto _ : state) benchmark::DoNotOptimize(ClAccConnect::Inst()->Initiate());
}
BENCHMARK(Initiate)->Unit(benchmark::kMillisecond);

void DeliverEverySum(benchmark::State& state) {
    fsx::host::Configure({BigStore(), std::nullopt});
    // The store is loaded once here, before the timing starts, so the loop measures delivery
    // alone.
    ClAccConnect::Inst()->Initiate();
    for (auto _ : state) {
        // A fresh rule for each iteration, placed at position 0, makes each pass walk from the
        // start; its set-up is part of the measured time.
        ClRuleKamoku rule;
        rule.AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
        rule.SetCurDataID("D0005");
        rule.AttachOptLink(ClLinkMgr::Inst()->GetOptLink());
        rule.MoveReady({}, {}, {}, nullptr, nullptr, {});
        rule.SetMovePos(0);
        StKAMOKUSUMINFO record{};
        while (rule.MoveNext(&record) == 0) benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(DeliverEverySum)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::unlink(BigStore().c_str());
    return 0;
}
