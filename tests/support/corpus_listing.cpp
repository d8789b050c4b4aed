/*
 * Turns tab-separated text into maps, with the first line giving the column names for every later
 * line.
 */
#include "support/corpus_listing.h"

#include <fstream>
#include <vector>

#include "support/corpus.h"

namespace {

// The fields of a line at its tabs, an empty last field included.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == '\t') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace

std::map<std::string, ListingRow> CorpusListing() {
  std::map<std::string, ListingRow> rows;
  std::ifstream in(CorpusDir() + "/PROVENANCE.tsv");
  std::string line;
  if (!std::getline(in, line)) return rows;
  const std::vector<std::string> columns = SplitTabs(line);
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = SplitTabs(line);
    ListingRow row;
    // A short line leaves its remaining columns empty, and fields beyond the last column name are
    // dropped.
    for (size_t i = 0; i < columns.size(); ++i)
      row[columns[i]] = i < fields.size() ? fields[i] : "";
    // A later line with the same local_path replaces the earlier one.
    rows[row["local_path"]] = row;
  }
  return rows;
}
