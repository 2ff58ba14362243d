// The TOML of a map checked key by key, so that every mistake names its line.
#include "ZAVFmtDeckMap.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace ZAVFmtUnitsTool {

namespace {

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool ReadInteger(std::string_view text, long long& value) {
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, value);
  return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

class MapReader {
public:
  MapReader(const std::string& file, const DeckMagnitudeCheck& known, DeckMap& map)
      : _File(file), _Known(known), _Map(map) {}

  void Read(const toml::table& root, bool first) {
    for (auto&& [key, node] : root)
      if (key.str() != "style" && key.str() != "card") Fail(node, "unknown key \"" + std::string(key.str()) + "\"");
    const toml::node* style = root.get("style");
    if (!style || !style->is_string()) Fail(root, "the map must name its style (style = \"keyword\", ...)");
    DeckStyle named{};
    if (!DeckStyleFromName(style->as_string()->get(), named))
      Fail(*style, "unknown style \"" + style->as_string()->get() + "\" (keyword, bulk, keyword-fixed)");
    if (first)
      _Map.style = named;
    else if (named != _Map.style)
      Fail(*style, std::string("the map is for style ") + DeckStyleName(named) + ", the deck's is " +
                       DeckStyleName(_Map.style));
    const toml::node* cards = root.get("card");
    if (!cards) return;
    if (!cards->is_array_of_tables()) Fail(*cards, "card must be an array of tables ([[card]])");
    for (const toml::node& card : *cards->as_array()) Card(*card.as_table());
  }

private:
  [[noreturn]] void Fail(const toml::node& node, const std::string& what) const {
    throw DeckMapError(_File, static_cast<int>(node.source().begin.line), what);
  }

  const toml::node& Need(const toml::table& table, const char* key) const {
    const toml::node* node = table.get(key);
    if (!node) Fail(table, std::string("missing key \"") + key + "\"");
    return *node;
  }

  std::string String(const toml::node& node, const char* what) const {
    if (!node.is_string()) Fail(node, std::string(what) + " must be a string");
    return node.as_string()->get();
  }

  int Integer(const toml::node& node, const char* what, int low) const {
    if (!node.is_integer() || node.as_integer()->get() < low || node.as_integer()->get() > 1000000)
      Fail(node, std::string(what) + " must be an integer of at least " + std::to_string(low));
    return static_cast<int>(node.as_integer()->get());
  }

  void Card(const toml::table& table) {
    static const char* const keys[] = {"name",   "fields", "lines",  "repeat",     "record",  "widths",
                                       "select", "layout", "target", "parameters", "include", "until"};
    CheckKeys(table, keys, std::size(keys));
    DeckCard card;
    card.name = String(Need(table, "name"), "name");
    card.file = _File;
    card.line = static_cast<int>(table.source().begin.line);
    if (DeckCardKey(_Map.style, card.name).empty()) Fail(table, "the card's name is empty");
    if (const toml::node* p = table.get("parameters")) Parameters(*p, card);
    if (const toml::node* t = table.get("target")) Target(*t, card);
    if (const toml::node* i = table.get("include")) {
      if (!i->is_boolean()) Fail(*i, "include must be true or false");
      card.include = i->as_boolean()->get();
    }
    card.layout = Layout(table);
    std::string key = DeckCardKey(_Map.style, card.name);
    auto found = _Map.byKey.find(key);
    if (found != _Map.byKey.end()) {
      _Map.cards[found->second] = std::move(card);
    } else {
      _Map.byKey.emplace(std::move(key), _Map.cards.size());
      _Map.cards.push_back(std::move(card));
    }
  }

  void CheckKeys(const toml::table& table, const char* const* keys, std::size_t count) const {
    for (auto&& entry : table) {
      std::string_view key = entry.first.str();
      if (std::find_if(keys, keys + count, [key](const char* k) { return key == k; }) == keys + count)
        Fail(entry.second, "unknown key \"" + std::string(key) + "\"");
    }
  }

  void Parameters(const toml::node& node, DeckCard& card) {
    if (!node.is_table()) Fail(node, "parameters must be a table (NAME = \"MAGNITUDE\")");
    for (auto&& [key, value] : *node.as_table())
      card.parameters.emplace_back(DeckCardKey(DeckStyle::Keyword, key.str()), Field(value));
  }

  void Target(const toml::node& node, DeckCard& card) {
    if (!node.is_table()) Fail(node, "target must be a table ({ kind = \"curve\", id = 1 })");
    const toml::table& table = *node.as_table();
    static const char* const keys[] = {"kind", "id"};
    CheckKeys(table, keys, std::size(keys));
    card.targetKind = UpperText(String(Need(table, "kind"), "kind"));
    card.targetField = Integer(Need(table, "id"), "id", 1);
  }

  // A layout: the keys of a card or of a layout table.
  DeckLayout Layout(const toml::table& table) {
    DeckLayout layout;
    layout.line = static_cast<int>(table.source().begin.line);
    std::vector<int> widths;
    if (const toml::node* w = table.get("widths")) widths = Widths(*w);
    const toml::node* fields = table.get("fields");
    const toml::node* lines = table.get("lines");
    const toml::node* select = table.get("select");
    if (fields && lines) Fail(*lines, "give fields or lines, not both");
    if (select && (fields || lines)) Fail(*select, "a layout with select has its layouts, not fields or lines");
    if (fields) layout.lines.push_back(Line(*fields, widths));
    if (lines) layout.lines = Lines(*lines, widths);
    if (const toml::node* r = table.get("repeat")) layout.repeat = Lines(*r, widths);
    if (const toml::node* r = table.get("record")) {
      std::string record = String(*r, "record");
      if (record != "once" && record != "repeat") Fail(*r, "record must be \"once\" or \"repeat\"");
      layout.once = record == "once";
    }
    if (const toml::node* u = table.get("until")) layout.until = UpperText(String(*u, "until"));
    if (select) Select(*select, table, layout);
    return layout;
  }

  std::vector<int> Widths(const toml::node& node) const {
    if (!node.is_array()) Fail(node, "widths must be an array of integers");
    std::vector<int> widths;
    for (const toml::node& w : *node.as_array()) widths.push_back(Integer(w, "a width", 1));
    return widths;
  }

  std::vector<DeckLine> Lines(const toml::node& node, const std::vector<int>& widths) {
    if (!node.is_array()) Fail(node, "lines must be an array of lines");
    std::vector<DeckLine> lines;
    for (const toml::node& line : *node.as_array()) {
      if (line.is_table()) {
        const toml::table& table = *line.as_table();
        static const char* const keys[] = {"widths", "fields"};
        CheckKeys(table, keys, std::size(keys));
        std::vector<int> own = widths;
        if (const toml::node* w = table.get("widths")) own = Widths(*w);
        lines.push_back(Line(Need(table, "fields"), own));
      } else {
        lines.push_back(Line(line, widths));
      }
    }
    if (lines.empty()) Fail(node, "lines must hold at least one line");
    return lines;
  }

  DeckLine Line(const toml::node& node, const std::vector<int>& widths) {
    if (!node.is_array()) Fail(node, "a line must be an array of fields");
    DeckLine line;
    line.widths = widths;
    for (const toml::node& field : *node.as_array()) line.fields.push_back(Field(field));
    return line;
  }

  DeckField Field(const toml::node& node) {
    DeckField field;
    if (node.is_table()) return Reference(*node.as_table());
    std::string text = String(node, "a field");
    if (text == "-") return field;
    if (text.size() > 1 && text[0] == '$') {
      long long slot = 0;
      if (!ReadInteger(std::string_view(text).substr(1), slot) || slot < 1 || slot > 64)
        Fail(node, "bad slot \"" + text + "\" ($1, $2, ...)");
      field.kind = DeckField::Kind::Slot;
      field.slot = static_cast<int>(slot);
      return field;
    }
    field.kind = DeckField::Kind::Magnitude;
    field.magnitude = Magnitude(node, text);
    return field;
  }

  int Magnitude(const toml::node& node, const std::string& text) {
    if (!_Known(text)) Fail(node, "unknown magnitude \"" + text + "\"");
    return _Map.MagnitudeIndex(text);
  }

  DeckField Reference(const toml::table& table) {
    static const char* const keys[] = {"ref", "as"};
    CheckKeys(table, keys, std::size(keys));
    DeckField field;
    field.kind = DeckField::Kind::Reference;
    field.refKind = UpperText(String(Need(table, "ref"), "ref"));
    const toml::node& as = Need(table, "as");
    if (!as.is_array()) Fail(as, "as must be an array of magnitudes");
    for (const toml::node& m : *as.as_array()) {
      std::string text = String(m, "a magnitude");
      field.slots.push_back(text == "-" ? -1 : Magnitude(m, text));
    }
    return field;
  }

  void Select(const toml::node& node, const toml::table& table, DeckLayout& layout) {
    if (!node.is_table()) Fail(node, "select must be a table ({ parameter = \"TYPE\" } or { field = 2 })");
    const toml::table& select = *node.as_table();
    static const char* const keys[] = {"parameter", "default", "field"};
    CheckKeys(select, keys, std::size(keys));
    const toml::node* parameter = select.get("parameter");
    const toml::node* field = select.get("field");
    if (!parameter == !field) Fail(node, "select names a parameter or a field, one of them");
    if (parameter) {
      layout.select = DeckLayout::Select::Parameter;
      layout.parameter = DeckCardKey(DeckStyle::Keyword, String(*parameter, "parameter"));
      if (const toml::node* d = select.get("default")) layout.defaultValue = UpperText(String(*d, "default"));
    } else {
      if (select.get("default")) Fail(node, "default goes with a parameter");
      layout.select = DeckLayout::Select::Field;
      layout.field = Integer(*field, "field", 1);
    }
    const toml::node* cases = table.get("layout");
    if (!cases || !cases->is_table()) Fail(node, "select needs its layouts ([card.layout.NAME])");
    // The table's keys come sorted; the cases go in the order of the file.
    std::vector<std::pair<const toml::key*, const toml::node*>> inOrder;
    for (auto&& [key, value] : *cases->as_table()) inOrder.emplace_back(&key, &value);
    std::stable_sort(inOrder.begin(), inOrder.end(), [](const auto& a, const auto& b) {
      const toml::source_position &x = a.first->source().begin, &y = b.first->source().begin;
      return x.line != y.line ? x.line < y.line : x.column < y.column;
    });
    for (const auto& [key, value] : inOrder) {
      if (!value->is_table()) Fail(*value, "a layout must be a table");
      static const char* const layoutKeys[] = {"fields", "lines",  "repeat", "record",
                                               "widths", "select", "layout", "until"};
      CheckKeys(*value->as_table(), layoutKeys, std::size(layoutKeys));
      layout.cases.push_back(Case(*value, key->str()));
      layout.choices.push_back(Layout(*value->as_table()));
    }
  }

  DeckCase Case(const toml::node& node, std::string_view key) const {
    DeckCase c;
    c.text = UpperText(key);
    if (c.text == "DEFAULT") {
      c.kind = DeckCase::Kind::Default;
    } else if (c.text.find_first_of("*?") != std::string::npos) {
      c.kind = DeckCase::Kind::Glob;
    } else if (std::size_t dash = c.text.find('-', 1); dash != std::string::npos) {
      std::string_view text(c.text);
      if (ReadInteger(text.substr(0, dash), c.low) && ReadInteger(text.substr(dash + 1), c.high)) {
        if (c.low > c.high) Fail(node, "bad range \"" + c.text + "\" (a-b, a <= b)");
        c.kind = DeckCase::Kind::Range;
      }
    }
    return c;
  }

  const std::string& _File;
  const DeckMagnitudeCheck& _Known;
  DeckMap& _Map;
};

bool GlobMatch(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*')
    return GlobMatch(pattern.substr(1), text) || (!text.empty() && GlobMatch(pattern, text.substr(1)));
  if (text.empty() || (pattern[0] != '?' && pattern[0] != text[0])) return false;
  return GlobMatch(pattern.substr(1), text.substr(1));
}

bool CaseMatches(const DeckCase& c, std::string_view text) {
  long long value = 0;
  switch (c.kind) {
    case DeckCase::Kind::Text: return c.text == text;
    case DeckCase::Kind::Glob: return text.size() < 256 && GlobMatch(c.text, text);
    case DeckCase::Kind::Range: return ReadInteger(text, value) && value >= c.low && value <= c.high;
    case DeckCase::Kind::Default: break;
  }
  return true;
}

}  // namespace

bool DeckStyleFromName(std::string_view name, DeckStyle& style) {
  if (name == "keyword")
    style = DeckStyle::Keyword;
  else if (name == "bulk")
    style = DeckStyle::Bulk;
  else if (name == "keyword-fixed")
    style = DeckStyle::KeywordFixed;
  else
    return false;
  return true;
}

const char* DeckStyleName(DeckStyle style) {
  switch (style) {
    case DeckStyle::Keyword: return "keyword";
    case DeckStyle::Bulk: return "bulk";
    case DeckStyle::KeywordFixed: return "keyword-fixed";
  }
  return "keyword";
}

std::string DeckCardKey(DeckStyle style, std::string_view name) {
  std::string key;
  bool blank = false;
  for (char c : name) {
    bool isBlank = c == ' ' || c == '\t';
    if (isBlank) {
      blank = !key.empty();
      continue;
    }
    if (blank) key += style == DeckStyle::Keyword ? ' ' : '\0';
    blank = false;
    key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Outside the keyword style a blank inside a name makes it another name.
  if (style != DeckStyle::Keyword) key.erase(std::remove(key.begin(), key.end(), '\0'), key.end());
  return key;
}

const DeckLayout* DeckLayout::Choose(std::string_view text) const {
  for (std::size_t i = 0; i < cases.size(); ++i)
    if (CaseMatches(cases[i], text)) return &choices[i];
  return nullptr;
}

DeckMapError::DeckMapError(const std::string& file_, int line_, const std::string& what)
    : std::runtime_error(file_ + (line_ > 0 ? ":" + std::to_string(line_) : std::string()) + ": " + what),
      file(file_),
      line(line_) {}

const DeckCard* DeckMap::Find(std::string_view key) const {
  auto found = byKey.find(std::string(key));
  return found == byKey.end() ? nullptr : &cards[found->second];
}

int DeckMap::MagnitudeIndex(const std::string& name) {
  auto found = std::find(magnitudes.begin(), magnitudes.end(), name);
  if (found != magnitudes.end()) return static_cast<int>(found - magnitudes.begin());
  magnitudes.push_back(name);
  return static_cast<int>(magnitudes.size() - 1);
}

namespace {

// A map is ASCII but for its comments: names and magnitudes are, and the
// parser misreads some other characters where blanks may stand.
void CheckAscii(std::string_view text, const std::string& file) {
  int line = 1;
  bool comment = false, quoted = false;
  for (char c : text) {
    if (c == '\n') {
      ++line;
      comment = quoted = false;
    } else if (c == '"' && !comment) {
      quoted = !quoted;
    } else if (c == '#' && !quoted) {
      comment = true;
    } else if (static_cast<unsigned char>(c) >= 0x80 && !comment) {
      throw DeckMapError(file, line, "a character that is not ASCII outside a comment");
    }
  }
}

}  // namespace

void ReadDeckMap(std::string_view text, const std::string& file, const DeckMagnitudeCheck& known, DeckMap& map,
                 bool first) {
  CheckAscii(text, file);
  toml::table root;
  try {
    root = toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    throw DeckMapError(file, static_cast<int>(e.source().begin.line), std::string(e.description()));
  }
  DeckMap copy = map;
  MapReader(file, known, copy).Read(root, first);
  map = std::move(copy);
}

}  // namespace ZAVFmtUnitsTool
