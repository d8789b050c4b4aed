#pragma once
// The corpus's listing (PROVENANCE.tsv): one row a file, as column name -> value, by the
// file's path in the corpus folder. Empty when the corpus is not there.
#include <map>
#include <string>

using ListingRow = std::map<std::string, std::string>;

std::map<std::string, ListingRow> CorpusListing();
