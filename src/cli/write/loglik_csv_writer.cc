/*
 * Builds the whole table in memory and hands it to writeTextFile in one call; an empty trace still
 * yields the header line.
 */
#include "cli/write/loglik_csv_writer.h"

#include <cstdio>

#include "cli/write/text_file.h"

namespace velmora::cli {

void writeLoglikCsv(const std::string& path, const std::vector<double>& loglikTrace) {
  std::string text = "iteration,loglik\n";
  char row[64];
  for (std::size_t i = 0; i < loglikTrace.size(); ++i) {
    std::snprintf(row, sizeof row, "%zu,%.17g\n", i, loglikTrace[i]);
    text += row;
  }
  writeTextFile(path, text);
}

}  // namespace velmora::cli
