// A console reporter that also keeps each benchmark's median, so a benchmark program can print
// ratios between its figures at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
                units_[run.run_name.function_name] = benchmark::GetTimeUnitString(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Median real time of a benchmark in its time unit (0 when it did not run).
    double Median(const std::string& name) const {
        auto it = medians_.find(name);
        return it == medians_.end() ? 0.0 : it->second;
    }
    void PrintRatio(const char* label, const std::string& a, const std::string& b) const {
        double denominator = Median(b);
        if (denominator <= 0) return;
        std::printf("%s: %.2f (%s %.3f / %s %.3f)\n", label, Median(a) / denominator, a.c_str(),
                    Median(a), b.c_str(), denominator);
    }

private:
    std::map<std::string, double> medians_;
    std::map<std::string, std::string> units_;
};

// Runs the registered benchmarks with medians over repetitions; returns the reporter.
inline void RunWithMedians(int argc, char** argv, MedianReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
