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
    // `label` names the fast-path level of this process's figures, and
    // `beside` those of a run capped at `beside_label` (see write_figures),
    // shown in columns of their own; empty for none.
    void print_table(const std::string &label, const std::string &beside_label,
                     const std::string &beside) const;
    // The figures as text, one run a line, for another process's table.
    std::string figures_text() const;

  private:
    struct figures {
        double bytes_per_second = 0;
        double items_per_second = 0;
        double ns_per_iteration = 0;
    };
    // By run name, "subject/text/size": the fastest of its repetitions.
    using run_map = std::map<std::string, figures>;
    run_map runs_;
    static run_map parse_figures(const std::string &text);
    static double bytes_per_second(const run_map &runs, const std::string &name);
};

}  // namespace icv::bench
