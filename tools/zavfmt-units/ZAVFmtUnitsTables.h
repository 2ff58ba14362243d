// The table of zavfmt-units: every magnitude with its factor and offset from
// MKS in the model's units, written as aligned text, CSV or JSON.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ZAVFmtUnitsTool {

enum class Format { Text, Csv, Json };

struct TableRow {
  std::string name;
  double factor;
  double offset;
};

struct TableHeader {
  const char* system = nullptr;                            // the named system, if any
  std::vector<std::pair<std::string, std::string>> bases;  // base magnitude and unit, as the converter holds them
};

// The whole table, each line ending in '\n'.
std::string WriteTable(Format format, const TableHeader& header, const std::vector<TableRow>& rows);

// text as a JSON string, in double quotes.
std::string JsonString(const std::string& text);

}  // namespace ZAVFmtUnitsTool
