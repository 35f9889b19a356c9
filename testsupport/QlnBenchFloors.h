#pragma once

// Floors of the benchmarks. A floor is the least work an operation cannot
// do without (its file read once, its entries inflated, its part printed),
// measured in the same run, so that the operation reads as a multiple of
// it on any machine and under any load. A benchmark states each floor
// beside the operation it bounds:
//
//     QLN_BENCH_FLOOR("BM_FileReadAndCopy/1", "BM_AllStates/1");
//
// naming both as the benchmark reports them without the run options
// (/iterations:, /manual_time, /real_time, /repeats:, /threads:), and ends
// with QLN_BENCH_FLOORS_MAIN() instead of BENCHMARK_MAIN(). A name may end
// in ":counter" for a counter of seconds the benchmark reports instead of
// its time (the warm_s of a cold-and-warm benchmark). After the runs every
// pair that ran is printed to the error stream as the operation's time
// over its floor's (seconds per iteration, the best of repetitions), and a
// floor that took longer than its operation fails the run (exit status 1):
// such a floor measures something other than what it states. Longer means
// by more than kFloorNoise: a floor that is nearly all of its operation's
// work (a compressed load is its decoder's time) swings around it by a few
// per cent from run to run on a shared machine. Pairs of which the filter
// ran only one, or which failed, are left out.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qlnbench {

// How much longer than its operation a floor may take before the run fails.
constexpr double kFloorNoise = 1.10;

struct FloorPair
{
    std::string sFloor;
    std::string sOperation;
};

inline std::vector<FloorPair>& Floors()
{
    static std::vector<FloorPair> s_aFloors;
    return s_aFloors;
}

struct FloorRegistration
{
    FloorRegistration(const char* pszFloor, const char* pszOperation) { Floors().push_back({pszFloor, pszOperation}); }
};

// The display reporter's work, keeping the best seconds per iteration of
// every benchmark by its name without the run options.
class FloorReporter : public benchmark::BenchmarkReporter
{
public:
    explicit FloorReporter(benchmark::BenchmarkReporter* pDisplay) : m_pDisplay(pDisplay) {}

    bool ReportContext(const Context& context) override { return m_pDisplay->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
            const std::string sName =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            Keep(sName, run.real_accumulated_time / static_cast<double>(run.iterations));
            for (const auto& counter : run.counters) Keep(sName + ":" + counter.first, counter.second.value);
        }
        m_pDisplay->ReportRuns(runs);
    }
    void Finalize() override { m_pDisplay->Finalize(); }

    // Prints the pairs that ran; false when a floor took longer than its
    // operation.
    bool CheckFloors() const
    {
        bool bHeld = true;
        for (const FloorPair& pair : Floors())
        {
            const auto floor = m_seconds.find(pair.sFloor);
            const auto operation = m_seconds.find(pair.sOperation);
            if (floor == m_seconds.end() || operation == m_seconds.end()) continue;
            const bool bSlower = floor->second > operation->second * kFloorNoise;
            std::fprintf(stderr, "%s %s %.4g s = %.2f x floor %s %.4g s\n", bSlower ? "FLOOR SLOWER:" : "floor:",
                         pair.sOperation.c_str(), operation->second,
                         floor->second > 0 ? operation->second / floor->second : 0.0, pair.sFloor.c_str(),
                         floor->second);
            bHeld = bHeld && !bSlower;
        }
        return bHeld;
    }

private:
    void Keep(const std::string& sName, double dSeconds)
    {
        const auto it = m_seconds.find(sName);
        if (it == m_seconds.end() || dSeconds < it->second) m_seconds[sName] = dSeconds;
    }

    benchmark::BenchmarkReporter* m_pDisplay;
    std::map<std::string, double> m_seconds;
};

inline int RunWithFloors(int argc, char** argv)
{
    char acDefault[] = "benchmark";
    char* pszDefault = acDefault;
    if (!argv)
    {
        argc = 1;
        argv = &pszDefault;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FloorReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.CheckFloors() ? 0 : 1;
}

} // namespace qlnbench

#define QLN_BENCH_FLOOR_NAME2(a, b) a##b
#define QLN_BENCH_FLOOR_NAME(a, b) QLN_BENCH_FLOOR_NAME2(a, b)
// The floor bounds the operation; both named as the benchmark reports them.
#define QLN_BENCH_FLOOR(floor, operation)                                                                       \
    static const ::qlnbench::FloorRegistration QLN_BENCH_FLOOR_NAME(s_qlnBenchFloor, __LINE__)(floor, operation)
#define QLN_BENCH_FLOORS_MAIN()                                                                                 \
    int main(int argc, char** argv)                                                                             \
    {                                                                                                           \
        return ::qlnbench::RunWithFloors(argc, argv);                                                           \
    }                                                                                                           \
    int main(int, char**)
