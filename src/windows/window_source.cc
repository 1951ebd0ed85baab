// Reads a window source in two stages: the directive lines up to "art", then the art rows.
// Attributes are laid on in layers: text and frame first, then emphasis and paint rules in the
// order written (a later rule wins), then the marker cells of the shadow bands.
#include "windows/window_source.h"

#include <cctype>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/cp437_text.h"

namespace mx::display {

using platform::Cell;

namespace {

// Both ends are inclusive and count from 1; a single number has `from` equal to `to`.
struct Range {
  int from = 0, to = 0;
};

// For kEmph, missing rows mean the whole height and `cols` is unused. The other two kinds have
// both ranges set, which ParseRule ensures and ApplyRect relies on when it dereferences them.
struct Rule {
  enum Kind { kEmph, kPaint, kTransparent } kind;
  uint8_t attr = 0;
  std::string pattern;  // CP437, for kEmph
  std::optional<Range> rows, cols;
};

// What the directives have said so far. The optional fields and `shadow_given` let Build tell a
// missing directive from one that gave zero. Art rows hold one byte per screen column, so their
// sizes are widths.
struct Draft {
  std::optional<int> number;
  std::string name;
  std::optional<Box> box;
  bool shadow_given = false, unused = false;
  int shadow_cols = 0, shadow_rows = 0, trailing = 0;
  std::optional<uint8_t> text, frame;
  std::vector<Rule> rules;
  std::vector<std::string> art;  // CP437 rows
};

// For faults of the source as a whole, such as a missing directive, which belong to no one line.
Status SourceError(const std::string& what) {
  return Status::Error(StatusCode::kInvalid, "window source: " + what);
}

Status LineError(int line, const std::string& what) {
  return Status::Error(StatusCode::kInvalid,
                       "window source line " + std::to_string(line) + ": " + what);
}

// Splits a directive into words; "..." is one word (\" and \\ inside it).
bool SplitWords(std::string_view line, std::vector<std::string>* words) {
  words->clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string w;
    // A quote opens a quoted word only at the start of a word; inside a bare word it is an
    // ordinary character. "" gives an empty word, and the word ends at its closing quote even when
    // no blank follows.
    if (line[i] == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        // The backslash is dropped and the next character taken as it is, so \" does not end the
        // word.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        w += line[i];
      }
      if (i >= line.size()) return false;
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
    }
    words->push_back(w);
  }
  return true;
}

// Accepts digits only, without a sign. The limit of four digits caps the value at 9999, so the sum
// cannot overflow.
std::optional<int> ParseInt(const std::string& s) {
  if (s.empty() || s.size() > 4) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (!isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Exactly two digits are required, so "7" must be written "07"; having checked them, stoi cannot
// throw.
std::optional<uint8_t> ParseHex(const std::string& s) {
  if (s.size() != 2 || !isxdigit(static_cast<unsigned char>(s[0])) ||
      !isxdigit(static_cast<unsigned char>(s[1]))) {
    return std::nullopt;
  }
  return static_cast<uint8_t>(std::stoi(s, nullptr, 16));
}

// Without a dash, substr takes the whole string and both ends are the same: "3" gives 3 to 3.
// "5-2" and "0-3" are refused, and so is "1-2-3", because "2-3" is not a number.
std::optional<Range> ParseRange(const std::string& s) {
  size_t dash = s.find('-');
  auto a = ParseInt(s.substr(0, dash));
  auto b = dash == std::string::npos ? a : ParseInt(s.substr(dash + 1));
  if (!a || !b || *a < 1 || *b < *a) return std::nullopt;
  return Range{*a, *b};
}

// Art and patterns both pass through here, so ApplyEmph can compare them byte by byte. One
// character without a CP437 equivalent fails the whole string.
std::optional<std::string> ToCp437(std::string_view utf8) {
  std::u32string cps;
  if (!platform::DecodeUtf8(utf8, &cps)) return std::nullopt;
  std::string out;
  for (char32_t cp : cps) {
    auto ch = platform::UnicodeToCp437(cp);
    if (!ch) return std::nullopt;
    out += static_cast<char>(*ch);
  }
  return out;
}

// emph ATTR "text" [row N[-M]]   paint ATTR ROWS COLS   transparent ROWS COLS
std::optional<Rule> ParseRule(const std::vector<std::string>& w) {
  Rule r;
  if (w[0] == "emph" && (w.size() == 3 || (w.size() == 5 && w[3] == "row"))) {
    auto attr = ParseHex(w[1]);
    auto pattern = ToCp437(w[2]);
    if (!attr || !pattern || pattern->empty()) return std::nullopt;
    r = Rule{Rule::kEmph, *attr, *pattern, std::nullopt, std::nullopt};
    // Assigns and tests at once: a row range that was given but is malformed refuses the rule
    // instead of widening it to all rows.
    if (w.size() == 5 && !(r.rows = ParseRange(w[4]))) return std::nullopt;
    return r;
  }
  if (w[0] == "paint" && w.size() == 4) {
    auto attr = ParseHex(w[1]);
    if (!attr) return std::nullopt;
    r = Rule{Rule::kPaint, *attr, "", ParseRange(w[2]), ParseRange(w[3])};
  } else if (w[0] == "transparent" && w.size() == 3) {
    r = Rule{Rule::kTransparent, kMarkerAttr, "", ParseRange(w[1]), ParseRange(w[2])};
  } else {
    return std::nullopt;
  }
  // Catches a bad range from either branch above, where the ParseRange results were stored
  // untested.
  if (!r.rows || !r.cols) return std::nullopt;
  return r;
}

// Returns false for an unknown word, a wrong number of words or a bad value. A field may already
// be changed by then, which does no harm because the caller gives up the draft at the first false.
bool ParseDirective(const std::vector<std::string>& w, Draft& d) {
  const std::string& k = w[0];
  if (k == "number" && w.size() == 2) return (d.number = ParseInt(w[1])).has_value();
  if (k == "name" && w.size() == 2) {
    d.name = w[1];
    return d.name.size() <= image_layout::kNameSize;
  }
  // The assignment is also the result, so this returns true.
  if (k == "unused" && w.size() == 1) return d.unused = true;
  if (k == "box" && w.size() == 5) {
    auto l = ParseInt(w[1]), t = ParseInt(w[2]), r = ParseInt(w[3]), b = ParseInt(w[4]);
    if (!l || !t || !r || !b) return false;
    d.box = Box{*l, *t, *r, *b};
    // The box is in screen coordinates and must lie fully on the screen; art and rule positions
    // count from the box's own corner.
    return *l >= 1 && *t >= 1 && *r >= *l && *b >= *t && *r <= platform::kScreenCols &&
           *b <= platform::kScreenRows;
  }
  if (k == "shadow" && w.size() == 2 && w[1] == "none") return d.shadow_given = true;
  if (k == "shadow" && w.size() == 3) {
    auto c = ParseInt(w[1]), r = ParseInt(w[2]);
    if (!c || !r) return false;
    d.shadow_cols = *c;
    d.shadow_rows = *r;
    return d.shadow_given = true;
  }
  if (k == "trailing" && w.size() == 2) {
    auto n = ParseInt(w[1]);
    d.trailing = n.value_or(0);
    return n && *n <= 16;
  }
  if ((k == "text" || k == "frame") && w.size() == 2) {
    auto a = ParseHex(w[1]);
    (k == "text" ? d.text : d.frame) = a;
    return a.has_value();
  }
  if (k == "emph" || k == "paint" || k == "transparent") {
    auto r = ParseRule(w);
    if (r) d.rules.push_back(*r);
    return r.has_value();
  }
  return false;
}

// The line-drawing range of code page 437. The shades B0 to B2 and the solid blocks from DB up are
// outside it and take the text attribute.
bool IsBoxDrawing(uint8_t ch) {
  return ch >= 0xB3 && ch <= 0xDA;
}
bool IsWordChar(uint8_t ch) {
  return isalnum(ch) != 0;
}

bool InRange(const std::optional<Range>& r, int v) {
  return !r || (v >= r->from && v <= r->to);
}

// Colours every occurrence that stands as a whole word: "F1" is found in "F1=Help" but not in
// "F10". An end of the pattern that is not a letter or digit needs no such border. Only attributes
// change, so a later pattern still finds the same text. `height` leaves out the bottom shadow
// band.
void ApplyEmph(const Rule& r, int width, std::vector<Cell>& cells, int height) {
  const std::string& p = r.pattern;
  const int n = static_cast<int>(p.size());
  for (int row = 1; row <= height; ++row) {
    if (!InRange(r.rows, row)) continue;
    Cell* line = &cells[(row - 1) * width];
    for (int c = 0; c + n <= width; ++c) {
      bool match = true;
      for (int k = 0; k < n && match; ++k) match = line[c + k].ch == static_cast<uint8_t>(p[k]);
      if (!match) continue;
      bool open = !IsWordChar(p.front()) || c == 0 || !IsWordChar(line[c - 1].ch);
      bool close = !IsWordChar(p.back()) || c + n == width || !IsWordChar(line[c + n].ch);
      if (!open || !close) continue;
      for (int k = 0; k < n; ++k) line[c + k].attr = r.attr;
    }
  }
}

// Parts of the rectangle beyond the box are clipped without an error. A transparent rule replaces
// the character as well, so an emph rule written after it no longer finds the text there.
void ApplyRect(const Rule& r, const Box& box, std::vector<Cell>& cells) {
  for (int row = r.rows->from; row <= r.rows->to && row <= box.Height(); ++row) {
    for (int col = r.cols->from; col <= r.cols->to && col <= box.Width(); ++col) {
      Cell& cell = cells[(row - 1) * box.Width() + (col - 1)];
      cell.attr = r.attr;
      if (r.kind == Rule::kTransparent) cell.ch = kTransparentChar;
    }
  }
}

// Right band: its first row transparent, the rest shadow; bottom band: its first shadow_cols
// cells transparent, the rest shadow. The shadow so falls one row down and the band's width
// to the right of the frame.
void ApplyShadow(const Draft& d, const Box& box, std::vector<Cell>& cells) {
  // For a 20 by 6 box with a shadow of 2 and 1, the frame is 18 by 5. Columns 19 and 20 are
  // transparent in row 1 and shadow in rows 2 to 5; row 6 is transparent in columns 1 and 2 and
  // shadow from 3 to 20. The corner belongs to the bottom band.
  const int w = box.Width(), h = box.Height();
  const int dw = w - d.shadow_cols, dh = h - d.shadow_rows;
  for (int row = 1; row <= h; ++row) {
    for (int col = 1; col <= w; ++col) {
      bool right = col > dw && row <= dh, bottom = row > dh;
      if (!right && !bottom) continue;
      bool clear = right ? row == 1 : col <= d.shadow_cols;
      cells[(row - 1) * w + (col - 1)] = Cell{clear ? kTransparentChar : kShadowChar, kMarkerAttr};
    }
  }
}

// Needs `d.number` to be set, which ParseWindowSource checks before calling. `out` is written only
// on success.
Status Build(const Draft& d, WindowSource* out) {
  WindowSource s;
  s.number = *d.number;
  s.unused = d.unused;
  s.image.name = d.name;
  s.image.name.resize(image_layout::kNameSize, ' ');
  // An unused number needs no box, shadow or text, and anything else the source gave is dropped.
  if (d.unused) {
    *out = std::move(s);
    return Status::Ok();
  }
  if (!d.box || !d.shadow_given || !d.text) return SourceError("box, shadow or text missing");
  const Box box = *d.box;
  const int dw = box.Width() - d.shadow_cols, dh = box.Height() - d.shadow_rows;
  // At least one column and one row must remain for the frame itself.
  if (dw < 1 || dh < 1) return SourceError("shadow bands wider than the box");
  size_t rows = d.art.size();
  while (rows > 0 && d.art[rows - 1].empty()) --rows;  // blank lines at the end of the file
  if (static_cast<int>(rows) > dh) return SourceError("more art rows than the box");
  // Starting from blanks in the text attribute pads short art rows and fills the rows that are not
  // written.
  std::vector<Cell> cells(box.Cells(), Cell{' ', *d.text});
  for (size_t r = 0; r < rows; ++r) {
    if (static_cast<int>(d.art[r].size()) > dw) {
      return SourceError("art row " + std::to_string(r + 1) + " wider than the frame");
    }
    for (size_t c = 0; c < d.art[r].size(); ++c) {
      uint8_t ch = static_cast<uint8_t>(d.art[r][c]);
      // Without a frame directive the lines take the text attribute.
      cells[r * box.Width() + c] = Cell{ch, IsBoxDrawing(ch) ? d.frame.value_or(*d.text) : *d.text};
    }
  }
  for (const Rule& rule : d.rules) {
    if (rule.kind == Rule::kEmph) {
      ApplyEmph(rule, box.Width(), cells, dh);
    } else {
      ApplyRect(rule, box, cells);
    }
  }
  // Comes last so that no rule can recolour the bands: a changed attribute would stop
  // DrawImageCells from seeing the markers.
  ApplyShadow(d, box, cells);
  s.shadow_cols = d.shadow_cols;
  s.shadow_rows = d.shadow_rows;
  s.trailing_bytes = d.trailing;
  s.image.box = box;
  s.image.cells = std::move(cells);
  *out = std::move(s);
  return Status::Ok();
}

}  // namespace

Status ParseWindowSource(std::string_view text, WindowSource* out) {
  Draft d;
  bool in_art = false;
  int line_no = 0;
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Once the art has begun there is no way back: a line starting with "#" or reading like a
    // directive is an art row too, and empty lines count as rows.
    if (in_art) {
      auto row = ToCp437(line);
      if (!row) return LineError(line_no, "a character outside code page 437");
      d.art.push_back(*row);
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (!SplitWords(line, &words)) return LineError(line_no, "unclosed quote");
    if (words.empty()) continue;
    // "art" with further words falls through to ParseDirective, which refuses it.
    if (words[0] == "art" && words.size() == 1) {
      in_art = true;
    } else if (!ParseDirective(words, d)) {
      return LineError(line_no, "not understood: " + std::string(line));
    }
  }
  // A final newline ends the last art row; it does not open another one.
  if (!d.number || *d.number < 1) return SourceError("no window number");
  return Build(d, out);
}

}  // namespace mx::display
