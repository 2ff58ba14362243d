// The engine reads the deck a line at a time into a block of a quarter of a
// megabyte, notes the fields it converts, converts them a magnitude at a
// time with one call each, then writes the block: memory stays that of a
// block and of the longest line, whatever the deck's size.
#include "ZAVFmtDeckEngine.h"

#include "ZAVFmtDeckStyle.h"
#include "ZAVFmtUnitsMessages.h"
#include "ZAVFmtUnitsText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

namespace ZAVFmtUnitsTool {

namespace {

constexpr std::size_t BlockBytes = std::size_t(1) << 18;
constexpr int FixedWidth = 10;   // keyword-fixed fields not given a width
constexpr int FixedDigits = 15;  // the most significant digits of a fixed field
constexpr const char* TitleDeck = "deck";
constexpr const char* TitleFieldTooWide = "value does not fit its columns";
constexpr const char* TitleUnknownCard = "card not in the map";

// Lines of the input, each without its line end ("\n", "\r\n" or none at
// the end), in a buffer that grows to the longest line.
class LineReader {
public:
  explicit LineReader(DeckInput& in) : _In(in), _Buffer(BlockBytes) {}

  bool Next(std::string_view& content, std::string_view& ending) {
    for (;;) {
      const char* begin = _Buffer.data() + _Pos;
      const void* newline = std::memchr(begin, '\n', _End - _Pos);
      if (newline || (_Eof && _Pos < _End)) {
        std::size_t size = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - begin) : _End - _Pos;
        std::size_t next = _Pos + size + (newline ? 1 : 0);
        std::size_t cr = size > 0 && begin[size - 1] == '\r' ? 1 : 0;
        content = std::string_view(begin, size - cr);
        ending = std::string_view(begin + size - cr, next - _Pos - (size - cr));
        _Pos = next;
        return true;
      }
      if (_Eof) return false;
      Fill();
    }
  }

private:
  void Fill() {
    if (_Pos > 0) {
      std::memmove(_Buffer.data(), _Buffer.data() + _Pos, _End - _Pos);
      _End -= _Pos;
      _Pos = 0;
    }
    if (_End == _Buffer.size()) _Buffer.resize(_Buffer.size() * 2);
    std::size_t n = _In.Read(_Buffer.data() + _End, _Buffer.size() - _End);
    if (n == 0) _Eof = true;
    _End += n;
  }

  DeckInput& _In;
  std::vector<char> _Buffer;
  std::size_t _Pos = 0, _End = 0;
  bool _Eof = false;
};

struct Affine {
  double factor = 1.0, offset = 0.0;
  bool identity = true;
};

struct PendingLine {
  std::size_t begin = 0, size = 0;  // the content in the block
  std::size_t prefix = 0;           // bytes before it (a byte-order mark)
  std::size_t ending = 0;           // the line end's bytes after it
  long long number = 0;
  bool bad = false;
};

// A field's place in its line, as DeckFieldText, kept small: a block holds
// many of them.
struct EditField {
  std::uint32_t columnBegin, begin, end;
  std::int32_t width;
};

struct Edit {
  std::uint32_t line;  // in the block
  EditField field;
  std::int32_t magnitude;
  std::uint32_t value;  // in the values of its magnitude
  std::int32_t fieldNumber;
  std::int32_t card;  // in the summary's cards
  double original;
};

// The state of the card the lines belong to.
struct CardState {
  const DeckCard* card = nullptr;
  int counted = -1;                                             // its row in the summary
  bool unknown = false;                                         // a card not in the map: its lines pass
  bool reported = false;                                        // --strict has reported it
  std::string name;                                             // as written
  long long line = 0;                                           // of the keyword line or the bulk card's first line
  std::vector<std::pair<std::string, std::string>> parameters;  // upper case
  bool continued = false;                                       // the keyword line goes on on the next line
  bool resolved = false;                                        // the parameters have chosen root
  const DeckLayout* root = nullptr;
  const DeckLayout* leaf = nullptr;
  std::size_t position = 0;  // of the next line in the leaf's record
  int titleLines = 0;
  const std::vector<int>* slots = nullptr;  // of the record, a target
  // Bulk: the data fields of the card's lines, numbered across them.
  std::vector<std::pair<std::size_t, DeckFieldText>> fields;
  bool large = false;
  bool include = false;  // names a file: INCLUDE in every style, whatever its map says
};

class DeckRun {
public:
  DeckRun(const DeckMap& map, DeckUnits& units, DeckInput& in, DeckOutput& out, const DeckOptions& options)
      : _Map(map), _Units(units), _In(in), _Out(out), _Options(options) {
    if (map.style != DeckStyle::Keyword) _Letter = 'E';
  }

  DeckSummary Run() {
    PrepareMagnitudes();
    if (_Summary.convertFailed) return std::move(_Summary);
    if (NeedsFirstPass() && !FirstPass()) return std::move(_Summary);
    if (_Options.explain) Emit("line\tfield\tcolumns\tcard\tmagnitude\tvalue\tresult\n");
    Pass();
    ReportUnreferenced();
    if (_In.Failed()) {
      _Summary.readFailed = true;
      Problem(LevelError, TitleInputOutput, "the deck could not be read to its end");
    }
    return std::move(_Summary);
  }

private:
  // Finds the targets and the references. Of the summary only its problems
  // stay (references given other magnitudes): the second pass counts the
  // rest. False, reported, when the deck cannot be read again.
  bool FirstPass() {
    _In.Keep();
    _Collect = true;
    Pass();
    _Collect = false;
    std::vector<DeckProblem> found = std::move(_Summary.problems);
    _Summary = DeckSummary();
    _Summary.problems = std::move(found);
    _LastCounted.clear();
    _Errors = 0;
    if (_In.Rewind()) return true;
    Problem(LevelError, TitleInputOutput, "the deck could not be read a second time");
    _Summary.readFailed = true;
    return false;
  }

  // ---- Magnitudes ----

  void PrepareMagnitudes() {
    _Values.resize(_Map.magnitudes.size());
    for (const std::string& name : _Map.magnitudes) {
      double probe[2] = {0.0, 1.0};
      if (!_Units.Convert(name, probe, 2)) {
        ConvertFailed(name);
        return;
      }
      Affine a;
      a.offset = probe[0];
      a.factor = probe[1] - probe[0];
      a.identity = probe[0] == 0.0 && probe[1] == 1.0;
      _Affine.push_back(a);
    }
  }

  void ConvertFailed(const std::string& magnitude) {
    _Summary.convertFailed = true;
    Problem(LevelError, TitleLibrary, "values of " + magnitude + " could not be converted");
  }

  bool NeedsFirstPass() const {
    if (_Map.style == DeckStyle::Bulk) return true;
    return std::any_of(_Map.cards.begin(), _Map.cards.end(), [](const DeckCard& c) { return !c.targetKind.empty(); });
  }

  void Problem(int level, const char* title, std::string message) {
    if (level == LevelError && _Errors++ >= MaxReportedProblems) return;
    _Summary.problems.push_back({level, title, std::move(message)});
  }

  // ---- Lines ----

  void Pass() {
    LineReader reader(_In);
    std::string_view content, ending;
    _Card = CardState();
    _InBulk = !_HasBeginBulk;
    _Ended = false;
    _Number = 0;
    while (reader.Next(content, ending)) {
      std::size_t prefix = 0;
      if (_Number == 0 && content.substr(0, 3) == "\xEF\xBB\xBF") prefix = 3;
      ++_Number;
      if (_Map.style == DeckStyle::Bulk && !IsContinuation(content.substr(prefix))) FinishBulkCard();
      if (_Block.size() >= BlockBytes && _Card.fields.empty()) Flush();
      AddLine(content, ending, prefix);
      ProcessLine();
    }
    if (_Map.style == DeckStyle::Bulk) FinishBulkCard();
    Flush();
    _Summary.lines = _Number;
  }

  void AddLine(std::string_view content, std::string_view ending, std::size_t prefix) {
    PendingLine line;
    line.prefix = prefix;
    line.begin = _Block.size() + prefix;
    line.size = content.size() - prefix;
    line.ending = ending.size();
    line.number = _Number;
    // The line end follows the content in the reader's buffer.
    _Block.append(content.data(), content.size() + ending.size());
    _Lines.push_back(line);
  }

  std::string_view LineText(std::size_t index) const {
    const PendingLine& line = _Lines[index];
    return std::string_view(_Block).substr(line.begin, line.size);
  }

  void ProcessLine() {
    std::size_t index = _Lines.size() - 1;
    std::string_view line = LineText(index);
    if (_Map.style == DeckStyle::Bulk)
      BulkLine(index, line);
    else
      KeywordLine(index, line);
  }

  // ---- Keyword styles ----

  void KeywordLine(std::size_t index, std::string_view line) {
    bool fixed = _Map.style == DeckStyle::KeywordFixed;
    if (fixed ? line.substr(0, 1) == "$" : line.substr(0, 2) == "**") return;
    if (_Card.continued) {
      KeywordParameters(index, line, 0);
      return;
    }
    if (line.substr(0, 1) == "*") {
      StartKeywordCard(index, line);
      return;
    }
    if (IsBlankText(line)) return;
    KeywordData(index, line);
  }

  void StartKeywordCard(std::size_t index, std::string_view line) {
    bool fixed = _Map.style == DeckStyle::KeywordFixed;
    std::size_t end = fixed ? line.find_first_of(" \t,", 1) : line.find(',', 1);
    if (end == std::string_view::npos) end = line.size();
    std::string_view name = TrimBlanks(line.substr(1, end - 1));
    std::string key = DeckCardKey(_Map.style, name);
    StartCard(index, name);
    _Card.card = _Map.Find(key);
    // A card's _TITLE or _ID option puts one line (its title, or its id and
    // heading) before its own.
    for (const char* option : {"_TITLE", "_ID"}) {
      std::size_t n = std::strlen(option);
      if (!_Card.card && fixed && key.size() > n && key.compare(key.size() - n, n, option) == 0) {
        _Card.card = _Map.Find(key.substr(0, key.size() - n));
        _Card.titleLines = 1;
      }
    }
    CountCard();
    _Card.include = _Card.card && (_Card.card->include || key == "INCLUDE");
    if (!fixed && end < line.size()) KeywordParameters(index, line, end + 1);
  }

  // A new card's state: its name as written and its first line.
  void StartCard(std::size_t index, std::string_view name) {
    _Card = CardState();
    _Card.name = std::string(name);
    _Card.line = _Lines[index].number;
  }

  // The card found counted, or reported as not in the map.
  void CountCard() {
    _Card.unknown = !_Card.card;
    if (_Card.card)
      _Card.counted = Counted(_Card.card->name);
    else
      Unknown(_Card.name, _Card.line);
  }

  void KeywordParameters(std::size_t index, std::string_view line, std::size_t from) {
    _Card.continued = EndsWithComma(line);
    if (_Map.style == DeckStyle::KeywordFixed) return;
    std::vector<DeckParameterText>& parameters = _ParameterTexts;
    parameters.clear();
    SplitParameters(line, from, parameters);
    for (const DeckParameterText& p : parameters) {
      std::string name = DeckCardKey(DeckStyle::Keyword, line.substr(p.nameBegin, p.nameEnd - p.nameBegin));
      _Card.parameters.emplace_back(name, Upper(p.value.Text(line)));
      if (!_Card.card) continue;
      if (IsInclude() && name == "INPUT") Include(index, p.value.Text(line));
      for (const auto& [parameter, field] : _Card.card->parameters)
        if (parameter == name) ConvertField(index, line, p.value, field, 0);
    }
  }

  void KeywordData(std::size_t index, std::string_view line) {
    if (!_Card.card) {
      if (_Card.unknown) StrictCheck(index, line);
      return;
    }
    if (_Card.titleLines > 0) {
      --_Card.titleLines;
      return;
    }
    if (IsInclude()) {
      if (_Map.style == DeckStyle::KeywordFixed) Include(index, TrimBlanks(line));
      return;
    }
    if (!_Card.resolved) ResolveParameters();
    if (!_Card.root) return;
    bool free = _Map.style == DeckStyle::Keyword || line.find(',') != std::string_view::npos;
    if (!_Card.leaf || RecordDone()) {
      _Card.leaf = ChooseByField(_Card.root, [&](int field) { return KeywordFieldText(line, field, free); });
      _Card.position = 0;
      if (!_Card.leaf) return;
      _Card.slots = nullptr;
    }
    const DeckLine* layout = LineOf(*_Card.leaf, _Card.position++);
    if (!layout) {
      Unknown(_Card.name + " (lines after its record)", _Lines[index].number);
      return;
    }
    _Fields.clear();
    if (free)
      SplitFree(line, 0, _Fields);
    else
      SplitFixed(line, 0, layout->widths, FixedWidth, 0, _Fields);
    if (_Card.position == 1 && !_Card.card->targetKind.empty()) FindTarget(index, line, _Fields);
    for (std::size_t i = 0; i < _Fields.size(); ++i) {
      if (!_Card.leaf->until.empty() && Upper(_Fields[i].Text(line)) == _Card.leaf->until) {
        _Card.leaf = nullptr;
        return;
      }
      if (i < layout->fields.size()) ConvertField(index, line, _Fields[i], layout->fields[i], static_cast<int>(i + 1));
    }
  }

  std::string KeywordFieldText(std::string_view line, int field, bool free) {
    std::vector<DeckFieldText> fields;
    if (free)
      SplitFree(line, 0, fields);
    else
      SplitFixed(line, 0, {}, FixedWidth, 0, fields);
    if (field < 1 || static_cast<std::size_t>(field) > fields.size()) return std::string();
    return Upper(fields[static_cast<std::size_t>(field - 1)].Text(line));
  }

  bool IsInclude() const { return _Card.include; }

  bool RecordDone() const {
    const DeckLayout& leaf = *_Card.leaf;
    return leaf.repeat.empty() && !leaf.once && _Card.position >= leaf.lines.size();
  }

  static const DeckLine* LineOf(const DeckLayout& leaf, std::size_t position) {
    if (position < leaf.lines.size()) return &leaf.lines[position];
    if (!leaf.repeat.empty()) return &leaf.repeat[(position - leaf.lines.size()) % leaf.repeat.size()];
    if (leaf.once || leaf.lines.empty()) return nullptr;
    return &leaf.lines[position % leaf.lines.size()];
  }

  void ResolveParameters() {
    _Card.resolved = true;
    const DeckLayout* layout = &_Card.card->layout;
    while (layout && layout->select == DeckLayout::Select::Parameter) {
      std::string value = layout->defaultValue;
      for (const auto& [name, text] : _Card.parameters)
        if (name == layout->parameter) value = text;
      const DeckLayout* chosen = layout->Choose(value);
      if (!chosen) Unknown(_Card.name + " (" + layout->parameter + "=" + value + ")", _Card.line);
      layout = chosen;
    }
    _Card.root = layout;
  }

  template <class FieldText>
  const DeckLayout* ChooseByField(const DeckLayout* layout, FieldText fieldText) {
    while (layout && layout->select == DeckLayout::Select::Field) {
      std::string text = fieldText(layout->field);
      const DeckLayout* chosen = layout->Choose(text);
      if (!chosen) Unknown(_Card.name + " (field " + std::to_string(layout->field) + " " + Quote(text) + ")", _Number);
      layout = chosen;
    }
    if (layout && layout->select == DeckLayout::Select::Parameter) return nullptr;
    return layout;
  }

  // ---- Bulk ----

  static bool IsBeginBulk(std::string_view line) {
    std::string text = Upper(TrimBlanks(line));
    return text.compare(0, 5, "BEGIN") == 0 && text.find("BULK") != std::string::npos;
  }

  static std::string_view FirstField(std::string_view line) {
    std::size_t comma = line.find(',');
    return TrimBlanks(comma != std::string_view::npos ? line.substr(0, comma) : line.substr(0, 8));
  }

  bool IsContinuation(std::string_view line) const {
    if (!_InBulk || _Ended || _Card.fields.empty() || line.empty() || line[0] == '$') return !_Card.fields.empty();
    if (IsBlankText(line)) return true;
    std::string_view first = FirstField(line);
    return first.empty() || first[0] == '+' || first[0] == '*';
  }

  void BulkLine(std::size_t index, std::string_view line) {
    if (!_InBulk || _Collect) {
      bool begin = IsBeginBulk(line);
      if (begin) _HasBeginBulk = _Collect || _HasBeginBulk;
      if (!_InBulk || begin) {
        _InBulk = _InBulk || begin;
        return;
      }
    }
    if (_Ended || line.empty() || line[0] == '$' || IsBlankText(line)) return;
    std::string_view first = FirstField(line);
    if (Upper(first).compare(0, 7, "ENDDATA") == 0) {
      _Ended = true;
      return;
    }
    bool continuation = first.empty() || first[0] == '+' || first[0] == '*';
    if (!continuation) StartBulkCard(index, line, first);
    if (_Card.card || _Card.unknown) BulkFields(index, line);
  }

  void StartBulkCard(std::size_t index, std::string_view line, std::string_view first) {
    bool large = first.back() == '*';
    std::string_view name = large ? first.substr(0, first.size() - 1) : first;
    StartCard(index, name);
    _Card.large = large;
    std::string key = DeckCardKey(DeckStyle::Bulk, name);
    if (key.compare(0, 7, "INCLUDE") == 0) {
      Include(index,
              TrimBlanks(line.substr(
                  line.find_first_of(" \t'") == std::string_view::npos ? line.size() : line.find_first_of(" \t'"))));
      return;
    }
    _Card.card = _Map.Find(key);
    CountCard();
  }

  void BulkFields(std::size_t index, std::string_view line) {
    _Fields.clear();
    if (line.find(',') != std::string_view::npos) {
      SplitFree(line, 0, _Fields);
      for (std::size_t i = 1; i < _Fields.size(); ++i)
        if (i % 10 != 9) _Card.fields.emplace_back(index, _Fields[i]);
      return;
    }
    SplitFixed(line, 8, {}, _Card.large ? 16 : 8, _Card.large ? 4 : 8, _Fields);
    for (const DeckFieldText& field : _Fields) _Card.fields.emplace_back(index, field);
  }

  void FinishBulkCard() {
    CardState card = std::exchange(_Card, CardState());
    if (card.fields.empty()) return;
    _Card.name = card.name;
    if (card.unknown) {
      for (const auto& [index, field] : card.fields) StrictCheckField(index, field);
      return;
    }
    const DeckLayout* leaf = ChooseByField(&card.card->layout, [&](int n) {
      if (static_cast<std::size_t>(n) > card.fields.size()) return std::string();
      const auto& [index, field] = card.fields[static_cast<std::size_t>(n - 1)];
      return Upper(field.Text(LineText(index)));
    });
    if (!leaf) return;
    _Card = std::move(card);
    BulkConvert(*leaf);
    _Card = CardState();
  }

  void BulkConvert(const DeckLayout& leaf) {
    std::vector<const DeckField*> listed, repeated;
    for (const DeckLine& l : leaf.lines)
      for (const DeckField& f : l.fields) listed.push_back(&f);
    for (const DeckLine& l : leaf.repeat)
      for (const DeckField& f : l.fields) repeated.push_back(&f);
    if (!_Card.card->targetKind.empty()) FindBulkTarget();
    static const DeckField pass;
    for (std::size_t i = 0; i < _Card.fields.size(); ++i) {
      if (!leaf.until.empty() && Upper(_Card.fields[i].second.Text(LineText(_Card.fields[i].first))) == leaf.until)
        return;
      const DeckField* mapped = &pass;
      if (i < listed.size())
        mapped = listed[i];
      else if (!repeated.empty())
        mapped = repeated[(i - listed.size()) % repeated.size()];
      const auto& [index, field] = _Card.fields[i];
      ConvertField(index, LineText(index), field, *mapped, static_cast<int>(i + 1));
    }
  }

  // ---- References ----

  static std::string RefKey(const std::string& kind, std::string_view id) {
    return kind + '\n' + Upper(TrimBlanks(id));
  }

  void FindTarget(std::size_t index, std::string_view line, const std::vector<DeckFieldText>& fields) {
    std::size_t n = static_cast<std::size_t>(_Card.card->targetField);
    if (n > fields.size()) return;
    Target(index, fields[n - 1].Text(line));
  }

  void FindBulkTarget() {
    std::size_t n = static_cast<std::size_t>(_Card.card->targetField);
    if (n > _Card.fields.size()) return;
    const auto& [index, field] = _Card.fields[n - 1];
    Target(index, field.Text(LineText(index)));
  }

  void Target(std::size_t index, std::string_view id) {
    std::string key = RefKey(_Card.card->targetKind, id);
    if (_Collect) {
      _Targets.emplace(key, _Lines[index].number);
      return;
    }
    auto found = _Refs.find(key);
    _Card.slots = found == _Refs.end() ? nullptr : &found->second.slots;
  }

  void Reference(std::size_t index, std::string_view id, const DeckField& field) {
    if (TrimBlanks(id).empty()) return;
    std::string key = RefKey(field.refKind, id);
    auto [it, added] = _Refs.emplace(key, Ref{field.slots, _Lines[index].number, false});
    if (added || it->second.slots == field.slots || it->second.conflict) return;
    it->second.conflict = true;
    Problem(LevelWarning, TitleDeck,
            "line " + std::to_string(_Lines[index].number) + ": " + Upper(field.refKind) + " " +
                std::string(TrimBlanks(id)) + " is also referenced at line " + std::to_string(it->second.line) +
                " with other magnitudes; it is converted as there");
  }

  void ReportUnreferenced() {
    for (const auto& [key, line] : _Targets)
      if (_Refs.find(key) == _Refs.end()) {
        std::size_t cut = key.find('\n');
        Problem(LevelNote, TitleDeck,
                "line " + std::to_string(line) + ": " + key.substr(0, cut) + " " + key.substr(cut + 1) +
                    " is referenced by no card that gives it magnitudes: passed unchanged");
      }
  }

  // ---- Fields ----

  void ConvertField(std::size_t index, std::string_view line, const DeckFieldText& text, const DeckField& field,
                    int number) {
    int magnitude = -1;
    switch (field.kind) {
      case DeckField::Kind::Pass: return;
      case DeckField::Kind::Reference:
        if (_Collect) Reference(index, text.Text(line), field);
        return;
      case DeckField::Kind::Magnitude: magnitude = field.magnitude; break;
      case DeckField::Kind::Slot:
        if (_Card.slots && static_cast<std::size_t>(field.slot) <= _Card.slots->size())
          magnitude = (*_Card.slots)[static_cast<std::size_t>(field.slot - 1)];
        break;
    }
    if (_Collect || text.begin == text.end) return;
    double value = 0.0;
    ParseResult parsed = ParseDeckNumber(text.Text(line), _Map.style == DeckStyle::Bulk, value);
    if (parsed != ParseResult::Number) {
      FieldError(index, number, parsed == ParseResult::OutOfRange ? TitleOutOfRange : TitleNotANumber,
                 Quote(text.Text(line)) +
                     (parsed == ParseResult::OutOfRange ? " is out of the range of a double" : " is not a number"));
      return;
    }
    if (magnitude < 0 || _Affine[static_cast<std::size_t>(magnitude)].identity) return;
    std::vector<double>& values = _Values[static_cast<std::size_t>(magnitude)];
    EditField place{static_cast<std::uint32_t>(text.columnBegin), static_cast<std::uint32_t>(text.begin),
                    static_cast<std::uint32_t>(text.end), text.width};
    _Edits.push_back({static_cast<std::uint32_t>(index), place, magnitude, static_cast<std::uint32_t>(values.size()),
                      number, _Card.counted, value});
    values.push_back(value);
    DeckCardCount& count = _Summary.cards[static_cast<std::size_t>(_Card.counted)];
    ++count.fields;
    if (_LastCounted[static_cast<std::size_t>(_Card.counted)] != _Lines[index].number) {
      _LastCounted[static_cast<std::size_t>(_Card.counted)] = _Lines[index].number;
      ++count.lines;
    }
  }

  std::string Where(std::size_t index, int number) const {
    std::string where = "line " + std::to_string(_Lines[index].number);
    if (number > 0) where += ", field " + std::to_string(number);
    return where + " (" + _Card.name + ")";
  }

  void FieldError(std::size_t index, int number, const char* title, const std::string& what) {
    Bad(index);
    Problem(LevelError, title, Where(index, number) + ": " + what);
  }

  void Bad(std::size_t index) {
    if (!_Lines[index].bad) ++_Summary.badLines;
    _Lines[index].bad = true;
  }

  // Under --strict, a line of a card not in the map that holds a number.
  void StrictCheck(std::size_t index, std::string_view line) {
    _Fields.clear();
    SplitFree(line, 0, _Fields);
    if (_Map.style == DeckStyle::KeywordFixed && _Fields.size() == 1) {
      _Fields.clear();
      SplitFixed(line, 0, {}, FixedWidth, 0, _Fields);
    }
    for (const DeckFieldText& field : _Fields) StrictCheckField(index, field);
  }

  // Reports the card, once, at a field that holds a number.
  void StrictCheckField(std::size_t index, const DeckFieldText& field) {
    if (!_Options.strict || _Collect || _Card.reported) return;
    double value = 0.0;
    std::string_view text = field.Text(LineText(index));
    if (text.empty() || ParseDeckNumber(text, _Map.style == DeckStyle::Bulk, value) != ParseResult::Number) return;
    _Card.reported = true;
    Bad(index);
    Problem(LevelError, TitleUnknownCard,
            "line " + std::to_string(_Lines[index].number) + ": the card " + Quote(_Card.name) +
                " is not in the map and holds numbers (--strict)");
  }

  // ---- Summary ----

  int Counted(const std::string& name) {
    for (std::size_t i = 0; i < _Summary.cards.size(); ++i)
      if (_Summary.cards[i].name == name) return static_cast<int>(i);
    _Summary.cards.push_back({name, 0, 0});
    _LastCounted.push_back(0);
    return static_cast<int>(_Summary.cards.size() - 1);
  }

  void Unknown(const std::string& name, long long line) {
    if (_Collect) return;
    for (DeckUnknownCard& u : _Summary.unknown)
      if (u.name == name) {
        ++u.count;
        return;
      }
    _Summary.unknown.push_back({name, 1, line});
  }

  void Include(std::size_t index, std::string_view file) {
    if (_Collect) return;
    std::string name(TrimBlanks(file));
    if (name.size() >= 2 && (name.front() == '\'' || name.front() == '"') && name.back() == name.front())
      name = name.substr(1, name.size() - 2);
    _Summary.includes.emplace_back(_Lines[index].number, name);
  }

  // ---- Writing ----

  void Flush() {
    if (!_Collect && !_Stopped) ConvertValues();
    if (!_Collect) WriteBlock();
    _Block.clear();
    _Lines.clear();
    _Edits.clear();
    for (std::vector<double>& v : _Values) v.clear();
  }

  void ConvertValues() {
    for (std::size_t m = 0; m < _Values.size(); ++m) {
      if (_Values[m].empty()) continue;
      if (!_Units.Convert(_Map.magnitudes[m], _Values[m].data(), _Values[m].size())) {
        ConvertFailed(_Map.magnitudes[m]);
        Stop();
        return;
      }
    }
  }

  void Stop() { _Stopped = true; }

  void WriteBlock() {
    _Text.clear();
    std::size_t edit = 0;
    for (std::size_t i = 0; i < _Lines.size(); ++i) {
      std::size_t first = edit;
      while (edit < _Edits.size() && _Edits[edit].line == i) ++edit;
      bool good = !_Lines[i].bad && !_Stopped && FormatLine(i, first, edit);
      if (!good) Stop();
      if (_Stopped) continue;
      ++_Summary.linesWritten;
    }
    if (!_Text.empty() && !_Out.Write(_Text.data(), _Text.size())) WriteFailed();
  }

  // Nothing is written after a failed write.
  void WriteFailed() {
    _Summary.writeFailed = true;
    Problem(LevelError, TitleOutput, "standard output could not be written");
    Stop();
  }

  // Appends line i with edits [first, last) to the text; false, with the
  // problem reported, when a value cannot be written.
  bool FormatLine(std::size_t i, std::size_t first, std::size_t last) {
    if (_Options.explain) return ExplainLine(i, first, last);
    const PendingLine& line = _Lines[i];
    std::size_t mark = _Text.size();
    std::size_t room = line.prefix + line.size + line.ending;
    for (std::size_t e = first; e < last; ++e)
      room += MaxDeckNumberChars + static_cast<std::size_t>(std::max(0, _Edits[e].field.width));
    _Text.resize(mark + room);
    char* o = &_Text[mark];
    const char* base = _Block.data() + line.begin;
    o = std::copy(base - line.prefix, base, o);
    std::size_t at = 0;
    for (std::size_t e = first; e < last; ++e) {
      const Edit& edit = _Edits[e];
      // A free value that converts to itself (a zero) keeps its text; a
      // fixed one is written right-justified all the same.
      if (edit.field.width <= 0 && edit.original == _Values[static_cast<std::size_t>(edit.magnitude)][edit.value])
        continue;
      char number[MaxDeckNumberChars + 1];
      std::size_t length = 0;
      if (!FormatEdit(edit, number, length)) {
        _Text.resize(mark);
        Bad(i);
        return false;
      }
      bool fixed = edit.field.width > 0;
      std::size_t from = fixed ? edit.field.columnBegin : edit.field.begin;
      std::size_t to = fixed ? std::min(line.size, edit.field.columnBegin + static_cast<std::size_t>(edit.field.width))
                             : edit.field.end;
      if (from > at) o = std::copy(base + at, base + std::min(from, line.size), o);
      if (fixed) o = std::fill_n(o, static_cast<std::size_t>(edit.field.width) - length, ' ');
      o = std::copy(number, number + length, o);
      at = std::max(at, to);
    }
    o = std::copy(base + at, base + line.size + line.ending, o);
    _Text.resize(static_cast<std::size_t>(o - _Text.data()));
    return true;
  }

  bool ExplainLine(std::size_t i, std::size_t first, std::size_t last) {
    for (std::size_t e = first; e < last; ++e) {
      char number[MaxDeckNumberChars + 1];
      std::size_t length = 0;
      if (!FormatEdit(_Edits[e], number, length)) {
        Bad(i);
        return false;
      }
      // A value that converts to itself keeps its text, as in the deck.
      const Edit& edit = _Edits[e];
      bool same =
          edit.field.width <= 0 && edit.original == _Values[static_cast<std::size_t>(edit.magnitude)][edit.value];
      Explain(edit, same ? Original(edit) : std::string_view(number, length));
    }
    return true;
  }

  bool FormatEdit(const Edit& edit, char* number, std::size_t& length) {
    double result = _Values[static_cast<std::size_t>(edit.magnitude)][edit.value];
    const Affine& a = _Affine[static_cast<std::size_t>(edit.magnitude)];
    if (!std::isfinite(result)) {
      Problem(LevelError, TitleOutOfRange,
              Where(edit) + ": " + Shown(std::to_string(edit.original)) + " converts past the range of a double");
      return false;
    }
    double reference = a.offset == 0.0
                           ? std::fabs(result)
                           : std::max({std::fabs(result), std::fabs(a.factor * edit.original), std::fabs(a.offset)});
    std::string_view original = Original(edit);
    bool letterless = _Map.style == DeckStyle::Bulk;
    // A fixed field holds the most significant digits that fit, up to
    // FixedDigits (beyond them a double's round-off shows).
    int digits = edit.field.width > 0 && _Options.digits != 0 ? FixedDigits : _Options.digits;
    length = FormatDeckNumber(number, result, reference, digits, original, _Letter, letterless, edit.field.width);
    if (length > 0) return true;
    char full[MaxDeckNumberChars + 1];
    std::size_t n = FormatDeckNumber(full, result, reference, digits, original, _Letter, false, 0);
    Problem(LevelError, TitleFieldTooWide,
            Where(edit) + ": " + std::string(full, n) + " does not fit its " + std::to_string(edit.field.width) +
                " columns");
    return false;
  }

  std::string_view Original(const Edit& edit) const {
    return std::string_view(_Block).substr(_Lines[edit.line].begin + edit.field.begin,
                                           edit.field.end - edit.field.begin);
  }

  std::string Where(const Edit& edit) const {
    return "line " + std::to_string(_Lines[edit.line].number) + ", field " + std::to_string(edit.fieldNumber) + " (" +
           _Summary.cards[static_cast<std::size_t>(edit.card)].name + ")";
  }

  void Explain(const Edit& edit, std::string_view result) {
    const PendingLine& line = _Lines[edit.line];
    std::string_view text(_Block.data() + line.begin + edit.field.begin, edit.field.end - edit.field.begin);
    _Text += std::to_string(line.number) + '\t' + std::to_string(edit.fieldNumber) + '\t';
    _Text += edit.field.width > 0
                 ? std::to_string(edit.field.columnBegin + 1) + '-' +
                       std::to_string(edit.field.columnBegin + static_cast<std::size_t>(edit.field.width))
                 : std::string("-");
    _Text += '\t' + _Summary.cards[static_cast<std::size_t>(edit.card)].name + '\t' +
             _Map.magnitudes[static_cast<std::size_t>(edit.magnitude)] + '\t';
    _Text.append(text.data(), text.size());
    _Text += '\t';
    _Text.append(result.data(), result.size());
    _Text += '\n';
  }

  void Emit(const char* text) {
    if (!_Out.Write(text, std::strlen(text))) WriteFailed();
  }

  struct Ref {
    std::vector<int> slots;
    long long line;
    bool conflict;
  };

  const DeckMap& _Map;
  DeckUnits& _Units;
  DeckInput& _In;
  DeckOutput& _Out;
  DeckOptions _Options;
  DeckSummary _Summary;
  std::vector<Affine> _Affine;
  std::vector<std::vector<double>> _Values;
  std::vector<long long> _LastCounted;
  bool _Collect = false;
  // The exponent's letter of a value that needs one where its own text had
  // none: the style's.
  char _Letter = 'e';
  bool _Stopped = false;
  bool _HasBeginBulk = false;
  bool _InBulk = true;
  bool _Ended = false;
  long long _Number = 0;
  int _Errors = 0;
  CardState _Card;
  std::string _Block;
  std::vector<PendingLine> _Lines;
  std::vector<Edit> _Edits;
  std::string _Text;
  std::vector<DeckFieldText> _Fields;
  std::vector<DeckParameterText> _ParameterTexts;
  std::map<std::string, Ref> _Refs;
  std::map<std::string, long long> _Targets;
};

}  // namespace

DeckSummary ConvertDeck(const DeckMap& map, DeckUnits& units, DeckInput& in, DeckOutput& out,
                        const DeckOptions& options) {
  return DeckRun(map, units, in, out, options).Run();
}

std::string DeckSummaryText(const DeckSummary& summary) {
  std::string text, nothing;
  for (const DeckCardCount& c : summary.cards) {
    if (c.fields == 0) {
      nothing += (nothing.empty() ? "" : ", ") + c.name;
      continue;
    }
    text += "  " + c.name + ": " + std::to_string(c.lines) + (c.lines == 1 ? " line, " : " lines, ") +
            std::to_string(c.fields) + (c.fields == 1 ? " field" : " fields") + " converted\n";
  }
  if (!nothing.empty()) text += "  known, nothing to convert: " + nothing + "\n";
  for (const DeckUnknownCard& u : summary.unknown)
    text += "  not in the map, passed unchanged: " + Shown(u.name) + ", " + std::to_string(u.count) +
            (u.count == 1 ? " time" : " times") + ", first at line " + std::to_string(u.firstLine) + "\n";
  for (const auto& [line, file] : summary.includes)
    text +=
        "  included at line " + std::to_string(line) + ": " + Quote(file) + " (not followed: convert it on its own)\n";
  return text;
}

DeckFileInput::DeckFileInput(std::FILE* file, bool seekable) : _File(file), _Seekable(seekable) {}

DeckFileInput::~DeckFileInput() {
  if (_Copy) std::fclose(_Copy);
}

std::size_t DeckFileInput::Read(char* buffer, std::size_t size) {
  std::FILE* from = _Replaying ? _Copy : _File;
  std::size_t n = std::fread(buffer, 1, size, from);
  if (n < size && std::ferror(from)) _Failed = true;
  if (_Keep && !_Seekable && !_Replaying && n > 0) {
    if (!_Copy) _Copy = std::tmpfile();
    if (!_Copy || std::fwrite(buffer, 1, n, _Copy) != n) _Failed = true;
  }
  return _Failed ? 0 : n;
}

bool DeckFileInput::Rewind() {
  if (_Failed) return false;
  if (_Seekable) return std::fseek(_File, 0, SEEK_SET) == 0;
  _Replaying = true;
  if (!_Copy) _Copy = std::tmpfile();
  return _Copy && std::fflush(_Copy) == 0 && std::fseek(_Copy, 0, SEEK_SET) == 0;
}

std::size_t DeckStringInput::Read(char* buffer, std::size_t size) {
  std::size_t n = std::min(size, _Text.size() - _At);
  std::memcpy(buffer, _Text.data() + _At, n);
  _At += n;
  return n;
}

bool DeckFileOutput::Write(const char* data, std::size_t size) {
  return std::fwrite(data, 1, size, _File) == size && std::fflush(_File) == 0;
}

}  // namespace ZAVFmtUnitsTool
