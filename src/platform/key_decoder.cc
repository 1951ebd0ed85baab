#include "platform/key_decoder.h"

#include "platform/cp437.h"

namespace mx::platform {
namespace {

constexpr uint8_t kEscByte = 0x1B;

// Escape sequences of the terminals in common use. Where terminals disagree each form has its
// own row; each group's comment names who sends which form, in row order. Sequences not listed
// are dropped whole.
//   xterm:   xterm and its followers (gnome-terminal, konsole, kitty, alacritty, iTerm2), and
//            what tmux and screen send to the program inside them
//   VT220:   the DEC editing keypad forms, also sent by the Linux console, screen and tmux
//   linux:   the Linux console's own F1-F5
//   rxvt:    rxvt and urxvt
constexpr KeySequence kTable[] = {
    // Cursor keys: normal mode (all); application mode (all, when a terminal was left in it:
    // we never switch it on).
    {"\x1b[A", key::kUp},
    {"\x1b[B", key::kDown},
    {"\x1b[C", key::kRight},
    {"\x1b[D", key::kLeft},
    {"\x1bOA", key::kUp},
    {"\x1bOB", key::kDown},
    {"\x1bOC", key::kRight},
    {"\x1bOD", key::kLeft},
    // Home and End: xterm (both modes), VT220, rxvt.
    {"\x1b[H", key::kHome},
    {"\x1b[F", key::kEnd},
    {"\x1bOH", key::kHome},
    {"\x1bOF", key::kEnd},
    {"\x1b[1~", key::kHome},
    {"\x1b[4~", key::kEnd},
    {"\x1b[7~", key::kHome},
    {"\x1b[8~", key::kEnd},
    // The editing keypad (all).
    {"\x1b[2~", key::kIns},
    {"\x1b[3~", key::kDel},
    {"\x1b[5~", key::kPgUp},
    {"\x1b[6~", key::kPgDn},
    // F1-F4: xterm; rxvt and old xterm; linux (F1-F5).
    {"\x1bOP", key::F(1)},
    {"\x1bOQ", key::F(2)},
    {"\x1bOR", key::F(3)},
    {"\x1bOS", key::F(4)},
    {"\x1b[11~", key::F(1)},
    {"\x1b[12~", key::F(2)},
    {"\x1b[13~", key::F(3)},
    {"\x1b[14~", key::F(4)},
    {"\x1b[[A", key::F(1)},
    {"\x1b[[B", key::F(2)},
    {"\x1b[[C", key::F(3)},
    {"\x1b[[D", key::F(4)},
    {"\x1b[[E", key::F(5)},
    // F5-F10 (all).
    {"\x1b[15~", key::F(5)},
    {"\x1b[17~", key::F(6)},
    {"\x1b[18~", key::F(7)},
    {"\x1b[19~", key::F(8)},
    {"\x1b[20~", key::F(9)},
    {"\x1b[21~", key::F(10)},
    // Shift-F8 and Shift-F10: xterm (modifier 2); VT220, linux and rxvt send them as F18, F20.
    {"\x1b[19;2~", key::kShiftF8},
    {"\x1b[21;2~", key::kShiftF10},
    {"\x1b[32~", key::kShiftF8},
    {"\x1b[34~", key::kShiftF10},
    // Alt-F1 and Alt-F2: xterm (modifier 3); old xterm; rxvt and meta-prefixing terminals.
    {"\x1b[1;3P", key::kAltF1},
    {"\x1b[1;3Q", key::kAltF2},
    {"\x1bO3P", key::kAltF1},
    {"\x1bO3Q", key::kAltF2},
    {"\x1b\x1b[11~", key::kAltF1},
    {"\x1b\x1b[12~", key::kAltF2},
    {"\x1b\x1bOP", key::kAltF1},
    {"\x1b\x1bOQ", key::kAltF2},
    // Ctrl with the cursor keys: xterm (modifier 5); rxvt; old xterm.
    {"\x1b[1;5D", key::kCtrlLeft},
    {"\x1b[1;5C", key::kCtrlRight},
    {"\x1b[1;5H", key::kCtrlHome},
    {"\x1b[1;5F", key::kCtrlEnd},
    {"\x1b[5;5~", key::kCtrlPgUp},
    {"\x1b[6;5~", key::kCtrlPgDn},
    {"\x1bOd", key::kCtrlLeft},
    {"\x1bOc", key::kCtrlRight},
    {"\x1b[7^", key::kCtrlHome},
    {"\x1b[8^", key::kCtrlEnd},
    {"\x1b[5^", key::kCtrlPgUp},
    {"\x1b[6^", key::kCtrlPgDn},
    {"\x1b[5D", key::kCtrlLeft},
    {"\x1b[5C", key::kCtrlRight},
    // Shift-Tab (all).
    {"\x1b[Z", key::kShiftTab},
    // Keypad Enter in application mode. (Ctrl-Enter and the other modified characters come
    // as CSI 27;m;c~ or CSI c;m u and are decoded by rule: ModifiedKeyOf.)
    {"\x1bOM", key::kEnter},
};

bool StartsWith(std::span<const uint8_t> p, std::string_view s) {
  if (p.size() < s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (p[i] != static_cast<uint8_t>(s[i])) return false;
  }
  return true;
}

bool IsPrefixOf(std::span<const uint8_t> p, std::string_view s) {
  if (p.size() >= s.size()) return false;
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] != static_cast<uint8_t>(s[i])) return false;
  }
  return true;
}

// Length of the unknown CSI or SS3 sequence whose introducer ('[' or 'O') is at p[at]:
// parameter bytes 0x30-0x3F, then one final byte 0x20-0x7E. A byte that cannot belong to a
// sequence ends it early and is not counted. 0 while the sequence is incomplete.
size_t SequenceLength(std::span<const uint8_t> p, size_t at) {
  size_t i = at + 1;
  // The Linux console's F1-F5 carry a second '[' and one letter.
  if (p[at] == '[' && i < p.size() && p[i] == '[') return i + 2 <= p.size() ? i + 2 : 0;
  while (i < p.size() && p[i] >= 0x30 && p[i] <= 0x3F) ++i;
  if (i == p.size()) return 0;
  return (p[i] >= 0x20 && p[i] <= 0x7E) ? i + 1 : i;
}

// Bytes a valid UTF-8 sequence starting with lead has in all (0: not a lead byte).
size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether b may follow at position i of a sequence led by lead (rules out overlong forms,
// surrogates and code points past U+10FFFF).
bool Utf8ContinuationOk(uint8_t lead, size_t i, uint8_t b) {
  if ((b & 0xC0) != 0x80) return false;
  if (i != 1) return true;
  if (lead == 0xE0) return b >= 0xA0;
  if (lead == 0xED) return b <= 0x9F;
  if (lead == 0xF0) return b >= 0x90;
  if (lead == 0xF4) return b <= 0x8F;
  return true;
}

void Emit(KeyWord key, std::vector<KeyWord>& keys) {
  if (key != 0) keys.push_back(key);
}

// Reads the decimal parameters of a complete CSI sequence (ESC [ ... final) into params;
// false when it has other parameter bytes (a private marker, a sub-parameter) or too many.
bool CsiParameters(std::span<const uint8_t> seq, std::vector<unsigned>& params) {
  params.assign(1, 0);
  for (size_t i = 2; i + 1 < seq.size(); ++i) {
    uint8_t b = seq[i];
    if (b == ';') {
      if (params.size() == 3) return false;
      params.push_back(0);
    } else if (b >= '0' && b <= '9') {
      params.back() = params.back() * 10 + (b - '0');
      if (params.back() > 0x10FFFF) return false;
    } else {
      return false;
    }
  }
  return true;
}

// A key with modifiers, as xterm reports it when asked for modifyOtherKeys (CSI 27;m;c~) and
// in the CSI-u form (CSI c;m u) of xterm's formatOtherKeys, kitty, foot and others: the
// character c with m - 1 = Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8, taken as Alt). Turned into the
// key word the PC keyboard gives for the same keys: Ctrl-Enter, Shift-Tab, Ctrl+letter,
// Alt+letter; Shift alone adds nothing, since c is then the shifted character already.
KeyWord ModifiedCharKey(unsigned c, unsigned m) {
  unsigned mods = m > 0 ? m - 1 : 0;
  bool shift = mods & 1, alt = mods & (2 | 8), ctrl = mods & 4;
  switch (c) {
    case 0x0D:
      return ctrl ? key::kCtrlEnter : alt ? MakeKey(0x1C, 0) : key::kEnter;
    case 0x09:
      return shift ? key::kShiftTab : alt ? MakeKey(0xA5, 0) : key::kTab;
    case 0x1B:
      return key::kEsc;
    case 0x08:
    case 0x7F:
      return alt ? MakeKey(0x0E, 0) : key::kBackspace;
    default:
      break;
  }
  if (c < 0x20) return 0;
  if (c >= 0x80) {
    std::optional<uint8_t> code = UnicodeToCp437(static_cast<char32_t>(c));
    return code && !ctrl && !alt ? MakeKey(*code < 0x80 ? ScanForAscii(*code) : 0, *code) : 0;
  }
  uint8_t ch = static_cast<uint8_t>(c);
  if (ctrl) {
    if (ch >= 0x40 && ch <= 0x7F) return ControlKey(ch & 0x1F);  // letters, @ [ \ ] ^ _
    if (ch == '2' || ch == ' ') return ControlKey(0x00);
    if (ch == '6') return ControlKey(0x1E);
    if (ch == '-') return ControlKey(0x1F);
    return 0;
  }
  if (alt) return AltKeyForChar(ch);
  return KeyForChar(ch);
}

// The key of a complete CSI sequence in one of the modified-character forms, if it is one.
std::optional<KeyWord> ModifiedKeyOf(std::span<const uint8_t> seq) {
  std::vector<unsigned> params;
  if (seq.size() < 4 || !CsiParameters(seq, params)) return std::nullopt;
  uint8_t final_byte = seq.back();
  if (final_byte == '~' && params.size() == 3 && params[0] == 27)
    return ModifiedCharKey(params[2], params[1]);
  if (final_byte == 'u' && params.size() <= 2)
    return ModifiedCharKey(params[0], params.size() == 2 ? params[1] : 1);
  return std::nullopt;
}

// A byte with the meta bit set, as some terminals send Alt+character.
void EmitMeta(uint8_t b, std::vector<KeyWord>& keys) {
  Emit(AltKeyForChar(static_cast<uint8_t>(b & 0x7F)), keys);
}

}  // namespace

std::span<const KeySequence> KeySequenceTable() {
  return kTable;
}

KeyWord AltKeyForChar(uint8_t ch) {
  if (ch >= 0x80) return 0;
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) return AltKey(static_cast<char>(ch));
  if (ch >= '1' && ch <= '9') return MakeKey(static_cast<uint8_t>(0x78 + (ch - '1')), 0);
  switch (ch) {
    case '0':
      return MakeKey(0x81, 0);
    case '-':
      return key::kAltMinus;
    case '=':
      return key::kAltEquals;
    // The enhanced keyboard's Alt with the unshifted punctuation keys: scan code, no character.
    case '[':
    case ']':
    case ';':
    case '\'':
    case '`':
    case '\\':
    case ',':
    case '.':
    case '/':
      return MakeKey(ScanForAscii(ch), 0);
    default:
      return 0;
  }
}

KeyWord ControlKey(uint8_t byte) {
  switch (byte) {
    case 0x00:
      return MakeKey(0x03, 0);  // Ctrl-@ (Ctrl-2)
    case 0x08:
    case 0x7F:
      return key::kBackspace;
    case 0x09:
      return key::kTab;
    // In raw mode Enter sends CR; LF comes from Ctrl-J, which terminals give Ctrl-Enter.
    case 0x0A:
      return key::kCtrlEnter;
    case 0x0D:
      return key::kEnter;
    case 0x1B:
      return key::kEsc;
    case 0x1C:
      return MakeKey(0x2B, 0x1C);  // Ctrl-backslash
    case 0x1D:
      return MakeKey(0x1B, 0x1D);  // Ctrl-]
    case 0x1E:
      return MakeKey(0x07, 0x1E);  // Ctrl-^ (Ctrl-6)
    case 0x1F:
      return MakeKey(0x0C, 0x1F);  // Ctrl-_ (Ctrl-minus)
    default:
      if (byte >= 1 && byte <= 26) return CtrlKey(static_cast<char>('a' + byte - 1));
      return 0;
  }
}

void KeyDecoder::Feed(std::span<const uint8_t> bytes, int64_t now_ms, std::vector<KeyWord>& keys) {
  // Bytes held past their deadline belong to an earlier key press, not to these bytes.
  Expire(now_ms, keys);
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  last_byte_ms_ = now_ms;
  Decode(false, keys);
}

void KeyDecoder::Feed(std::string_view bytes, int64_t now_ms, std::vector<KeyWord>& keys) {
  Feed(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), now_ms, keys);
}

void KeyDecoder::Expire(int64_t now_ms, std::vector<KeyWord>& keys) {
  if (!pending_.empty() && now_ms >= last_byte_ms_ + timeout_ms_) Decode(true, keys);
}

std::optional<int64_t> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return last_byte_ms_ + timeout_ms_;
}

void KeyDecoder::Decode(bool settle, std::vector<KeyWord>& keys) {
  size_t done = 0;
  while (done < pending_.size()) {
    std::span<const uint8_t> rest(pending_.data() + done, pending_.size() - done);
    size_t used = DecodeOne(rest, settle, keys);
    if (used == 0) break;
    done += used;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(done));
}

size_t KeyDecoder::DecodeOne(std::span<const uint8_t> p, bool settle, std::vector<KeyWord>& keys) {
  uint8_t b = p[0];
  if (b == kEscByte) return DecodeEscape(p, settle, keys);
  if (b < 0x20 || b == 0x7F) {
    Emit(ControlKey(b), keys);
    return 1;
  }
  if (b < 0x80) {
    Emit(KeyForChar(b), keys);
    return 1;
  }
  return DecodeUtf8(p, settle, keys);
}

size_t KeyDecoder::DecodeEscape(std::span<const uint8_t> p, bool settle,
                                std::vector<KeyWord>& keys) {
  bool may_grow = false;
  for (const KeySequence& s : kTable) {
    if (StartsWith(p, s.bytes)) {
      Emit(s.key, keys);
      return s.bytes.size();
    }
    may_grow = may_grow || IsPrefixOf(p, s.bytes);
  }
  if (may_grow && !settle) return 0;
  if (p.size() == 1) {
    if (!settle) return 0;
    Emit(key::kEsc, keys);
    return 1;
  }
  uint8_t c = p[1];
  if (c == '[' || c == 'O') {
    size_t n = SequenceLength(p, 1);
    if (n != 0) {  // a modified character, else an unknown sequence: dropped
      if (c == '[') {
        if (std::optional<KeyWord> k = ModifiedKeyOf(p.first(n))) Emit(*k, keys);
      }
      return n;
    }
    if (!settle) return 0;
    // Only the introducer arrived: the operator typed Alt-[ or Alt-O.
    if (p.size() == 2) Emit(AltKeyForChar(c), keys);
    return p.size();
  }
  if (c == kEscByte && p.size() >= 3 && (p[2] == '[' || p[2] == 'O')) {
    // Alt with a key that sends a sequence (rxvt's form): not a key of ours.
    size_t n = SequenceLength(p, 2);
    if (n != 0) return n;
    return settle ? p.size() : 0;
  }
  if (c >= 0x20 && c <= 0x7E) {
    Emit(AltKeyForChar(c), keys);
    return 2;
  }
  // Alt with Enter, Backspace or Tab: the enhanced keyboard's words (scan code, no character).
  if (c == 0x0D || c == 0x08 || c == 0x7F || c == 0x09) {
    Emit(c == 0x0D ? MakeKey(0x1C, 0) : c == 0x09 ? MakeKey(0xA5, 0) : MakeKey(0x0E, 0), keys);
    return 2;
  }
  // Esc followed by Esc, another control byte or a non-ASCII byte: the Esc is a key of its own.
  Emit(key::kEsc, keys);
  return 1;
}

size_t KeyDecoder::DecodeUtf8(std::span<const uint8_t> p, bool settle, std::vector<KeyWord>& keys) {
  uint8_t lead = p[0];
  size_t need = Utf8Length(lead);
  if (need == 0) {
    EmitMeta(lead, keys);
    return 1;
  }
  for (size_t i = 1; i < need && i < p.size(); ++i) {
    if (!Utf8ContinuationOk(lead, i, p[i])) {
      EmitMeta(lead, keys);
      return 1;
    }
  }
  if (p.size() < need) {
    if (!settle) return 0;
    EmitMeta(lead, keys);
    return 1;
  }
  char32_t cp = lead & (0x7F >> need);
  for (size_t i = 1; i < need; ++i) cp = (cp << 6) | (p[i] & 0x3F);
  if (std::optional<uint8_t> code = UnicodeToCp437(cp)) {
    Emit(MakeKey(*code < 0x80 ? ScanForAscii(*code) : 0, *code), keys);
  }
  return need;
}

}  // namespace mx::platform
