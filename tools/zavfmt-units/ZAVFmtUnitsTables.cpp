#include "ZAVFmtUnitsTables.h"

#include <algorithm>
#include <cstdio>

namespace ZAVFmtUnitsTool {

namespace {

std::string Notes(const Table& table) {
  std::string text;
  for (const std::string& note : table.notes) text += "# " + note + "\n";
  return text;
}

std::string TextTable(const Table& table) {
  std::string text = Notes(table);
  std::vector<std::size_t> width(table.columns.size());
  for (std::size_t c = 0; c < width.size(); ++c) width[c] = table.columns[c].size();
  for (const auto& row : table.rows)
    for (std::size_t c = 0; c < width.size() && c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
  auto line = [&](const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t c = 0; c < cells.size() && c < width.size(); ++c) {
      std::string pad(width[c] - cells[c].size(), ' ');
      if (c) out += "  ";
      bool last = c + 1 == cells.size();
      out += table.numeric[c] ? pad + cells[c] : last ? cells[c] : cells[c] + pad;
    }
    return out + "\n";
  };
  text += line(table.columns);
  for (const auto& row : table.rows) text += line(row);
  return text;
}

std::string CsvCell(const std::string& cell) {
  if (cell.find_first_of(",\"\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string CsvTable(const Table& table) {
  std::string text = Notes(table);
  auto line = [&](const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t c = 0; c < cells.size(); ++c) out += (c ? "," : "") + CsvCell(cells[c]);
    return out + "\n";
  };
  text += line(table.columns);
  for (const auto& row : table.rows) text += line(row);
  return text;
}

std::string JsonTable(const Table& table) {
  std::string text = "{\n";
  for (const auto& member : table.members) text += "  " + JsonString(member.first) + ": " + member.second + ",\n";
  text += "  " + JsonString(table.rowsName) + ": [\n";
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    text += "    {";
    for (std::size_t c = 0; c < row.size() && c < table.names.size(); ++c)
      text += (c ? ", " : "") + JsonString(table.names[c]) + ": " + (table.numeric[c] ? row[c] : JsonString(row[c]));
    text += r + 1 < table.rows.size() ? "},\n" : "}\n";
  }
  return text + "  ]\n}\n";
}

}  // namespace

std::string WriteTable(Format format, const Table& table) {
  switch (format) {
    case Format::Text: return TextTable(table);
    case Format::Csv: return CsvTable(table);
    case Format::Json: return JsonTable(table);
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
