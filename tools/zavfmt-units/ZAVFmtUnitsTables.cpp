#include "ZAVFmtUnitsTables.h"

#include "ZAVFmtValueStream.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace ZAVFmtUnitsTool {

namespace {

std::string TextTable(const TableHeader& header, const std::vector<TableRow>& rows) {
  std::string text = "# model units:";
  for (const auto& base : header.bases) text += " " + base.first + "=" + base.second;
  if (header.system) text += std::string(" (system ") + header.system + ")";
  text += "\n# model value = factor * MKS value + offset\n";

  std::vector<std::array<std::string, 3>> cells{{"magnitude", "factor", "offset"}};
  for (const TableRow& row : rows) {
    std::array<std::string, 3> cell{row.name, "", ""};
    AppendValue(cell[1], row.factor);
    AppendValue(cell[2], row.offset);
    cells.push_back(cell);
  }
  std::size_t width[3] = {};
  for (const auto& cell : cells)
    for (std::size_t c = 0; c < 3; ++c) width[c] = std::max(width[c], cell[c].size());
  for (const auto& cell : cells) {
    text += cell[0] + std::string(width[0] - cell[0].size(), ' ');
    for (std::size_t c = 1; c < 3; ++c) text += "  " + std::string(width[c] - cell[c].size(), ' ') + cell[c];
    text += '\n';
  }
  return text;
}

std::string CsvTable(const std::vector<TableRow>& rows) {
  std::string text = "magnitude,factor,offset\n";
  for (const TableRow& row : rows) {
    text += row.name + ",";
    AppendValue(text, row.factor);
    text += ",";
    AppendValue(text, row.offset);
    text += "\n";
  }
  return text;
}

std::string JsonTable(const TableHeader& header, const std::vector<TableRow>& rows) {
  std::string text = "{\n  \"system\": ";
  text += header.system ? JsonString(header.system) : "null";
  text += ",\n  \"units\": {";
  for (std::size_t i = 0; i < header.bases.size(); ++i)
    text += (i ? ", " : "") + JsonString(header.bases[i].first) + ": " + JsonString(header.bases[i].second);
  text += "},\n  \"magnitudes\": [\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    text += "    {\"name\": " + JsonString(rows[i].name) + ", \"factor\": ";
    AppendValue(text, rows[i].factor);
    text += ", \"offset\": ";
    AppendValue(text, rows[i].offset);
    text += i + 1 < rows.size() ? "},\n" : "}\n";
  }
  return text + "  ]\n}\n";
}

}  // namespace

std::string WriteTable(Format format, const TableHeader& header, const std::vector<TableRow>& rows) {
  switch (format) {
    case Format::Text: return TextTable(header, rows);
    case Format::Csv: return CsvTable(rows);
    case Format::Json: return JsonTable(header, rows);
  }
  return "";
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace ZAVFmtUnitsTool
