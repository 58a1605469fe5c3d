// Rows for the detector: naming the set of a file beside converting it, on
// Korean prose in JOHAP92 and in UTF-8.
#pragma once

#include <map>
#include <string>

namespace icv::bench {

void register_detect_rows();

// "| text | size | detection MB/s | conversion MB/s | detection/conversion
// (time) |", from the figures by run name (bytes per second).
void print_detect_table(const std::map<std::string, double> &bytes_per_second);

}  // namespace icv::bench
