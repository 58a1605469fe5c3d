// Collects the benchmark runs and prints them as one table of ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace icv::bench {

class table_reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run> &runs) override;
    void print_table() const;

  private:
    struct figures {
        double bytes_per_second = 0;
        double items_per_second = 0;
        double ns_per_iteration = 0;
    };
    // By run name, "subject/text/size": the fastest of its repetitions.
    std::map<std::string, figures> runs_;
    double bytes_per_second(const std::string &name) const;
};

}  // namespace icv::bench
