// The tables of zavfmt-units (the magnitudes in the model's units, the units
// of the dictionary), written as aligned text, CSV or JSON.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ZAVFmtUnitsTool {

enum class Format { Text, Csv, Json };

struct Table {
  // Lines above the table in text and CSV, each written after "# ".
  std::vector<std::string> notes;
  // The members of the JSON object before the rows: name and JSON value.
  std::vector<std::pair<std::string, std::string>> members;
  std::string rowsName;              // the JSON member that holds the rows
  std::vector<std::string> columns;  // the header row
  std::vector<std::string> names;    // the rows' JSON member names, by column
  std::vector<bool> numeric;         // by column: numbers, right-aligned in text
  std::vector<std::vector<std::string>> rows;
};

// The whole table, each line ending in '\n': in text the notes, the header
// row and the rows in aligned columns; in CSV the same with commas (a cell
// that holds a comma or a double quote in double quotes); in JSON one
// object of the members and an array of the rows, each an object. Throws
// std::bad_alloc when memory runs out.
std::string WriteTable(Format format, const Table& table);

// text as a JSON string, in double quotes.
std::string JsonString(const std::string& text);

}  // namespace ZAVFmtUnitsTool
