// A small reader and runner of drilling programs, the tests' own: it checks the form of a tape
// (line ends, words, comments, block numbers, one program per O number, subprogram calls,
// drilling cycles with their depth) and runs its main and tool-connect programs on a machine
// that knows modal canned cycles.
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gcode {

struct Word {
  char letter;
  double value;
  std::string number;  // as written
};

struct Block {
  int line = 0;  // 1-based line of the file
  std::optional<int> n;
  std::vector<Word> words;
  std::string comment;
  const Word* Find(char letter) const {
    for (const Word& w : words)
      if (w.letter == letter) return &w;
    return nullptr;
  }
  bool Has(char letter, double value) const {
    for (const Word& w : words)
      if (w.letter == letter && w.value == value) return true;
    return false;
  }
};

struct Program {
  int number = 0;
  std::string comment;  // of the O line
  std::vector<Block> blocks;
};

struct Tape {
  std::vector<Program> programs;  // in file order
  std::vector<std::string> errors;
  const Program* Find(int number) const {
    for (const Program& p : programs)
      if (p.number == number) return &p;
    return nullptr;
  }
};

// One hole drilled: the tool in the spindle, the cycle, the position, the cycle's depth and
// its feed.
struct Drill {
  std::string tool;
  int cycle;
  double x, y, z;
  double f = 0;
};

namespace detail {

inline void Error(Tape& t, int line, const std::string& what) {
  t.errors.push_back("line " + std::to_string(line) + ": " + what);
}

// A number of a word: optional sign, digits with at most one point, at least one digit.
inline bool ReadNumber(const std::string& s, size_t& i, std::string& out) {
  const size_t start = i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  int digits = 0, points = 0;
  while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) {
    if (s[i] == '.')
      ++points;
    else
      ++digits;
    ++i;
  }
  out = s.substr(start, i - start);
  return digits > 0 && points <= 1;
}

// Words and one comment; false with the reason when the line is not of that form.
inline bool ReadWords(const std::string& s, std::vector<Word>& words, std::string& comment, std::string& why) {
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    if (s[i] == '(') {
      const size_t close = s.find(')', i);
      if (close == std::string::npos) return why = "a comment is not closed on its line", false;
      if (s.find('(', i + 1) < close) return why = "a comment opens inside a comment", false;
      comment += s.substr(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    if (!std::isupper(static_cast<unsigned char>(s[i]))) return why = std::string("no word at '") + s[i] + "'", false;
    Word w{s[i], 0, ""};
    ++i;
    if (!ReadNumber(s, i, w.number)) return why = std::string("word ") + w.letter + " has no number", false;
    w.value = std::atof(w.number.c_str());
    words.push_back(w);
  }
  return true;
}

}  // namespace detail

inline Tape Read(const std::string& text) {
  Tape t;
  if (text.rfind("%\r\n", 0) != 0) detail::Error(t, 1, "the tape does not begin with a % line");
  if (text.size() < 1 || text.back() != '%' || (text.size() >= 2 && text[text.size() - 2] != '\n'))
    detail::Error(t, 0, "the tape does not end with a % alone, without a line end");
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 >= text.size() || text[i + 1] != '\n') detail::Error(t, (int)lines.size() + 1, "a CR without LF");
      continue;
    }
    if (text[i] != '\n') continue;
    if (i == 0 || text[i - 1] != '\r') detail::Error(t, (int)lines.size() + 1, "a line ends without CR LF");
    lines.push_back(text.substr(start, i - start - (i > 0 && text[i - 1] == '\r' ? 1 : 0)));
    start = i + 1;
  }
  Program* current = nullptr;
  int lastN = 0;
  for (size_t k = 1; k < lines.size(); ++k) {  // the first line is the % line
    const std::string& s = lines[k];
    const int line = static_cast<int>(k + 1);
    if (s.empty()) continue;
    std::vector<Word> words;
    std::string comment, why;
    if (!detail::ReadWords(s, words, comment, why)) {
      detail::Error(t, line, why + ": " + s);
      continue;
    }
    if (!words.empty() && words[0].letter == 'O') {
      if (words.size() != 1) detail::Error(t, line, "an O line holds more words: " + s);
      if (t.Find(static_cast<int>(words[0].value)))
        detail::Error(t, line, "a second program O" + words[0].number + ": a call could run either");
      t.programs.push_back({static_cast<int>(words[0].value), comment, {}});
      current = &t.programs.back();
      lastN = 0;
      continue;
    }
    if (!current) {
      detail::Error(t, line, "a block before any O line: " + s);
      continue;
    }
    Block b;
    b.line = line;
    b.comment = comment;
    size_t first = 0;
    if (!words.empty() && words[0].letter == 'N') {
      b.n = static_cast<int>(words[0].value);
      first = 1;
      // Numbers rise; they start again at 1 only where a tool change begins a new block run.
      const bool toolChange = words.size() > 1 && words[1].letter == 'G' && words[1].value == 100;
      if (*b.n <= lastN && !(toolChange && *b.n == 1)) detail::Error(t, line, "N does not rise: " + s);
      lastN = *b.n;
    }
    b.words.assign(words.begin() + first, words.end());
    for (const Word& w : b.words)
      if (w.letter == 'G' && w.value >= 81 && w.value <= 89 && !b.Find('Z'))
        detail::Error(t, line, "a drilling cycle without its depth Z: " + s);
    current->blocks.push_back(b);
  }
  for (const Program& p : t.programs) {
    for (const Block& b : p.blocks) {
      if (!b.Has('M', 98)) continue;
      const Word* target = b.Find('P');
      const Program* sub = target ? t.Find(static_cast<int>(target->value)) : nullptr;
      if (!sub)
        detail::Error(t, b.line, "M98 calls no program of the tape");
      else if (sub->blocks.empty() || !sub->blocks.back().Has('M', 99))
        detail::Error(t, b.line, "M98 calls O" + std::to_string(sub->number) + ", which does not end with M99");
    }
  }
  return t;
}

// Runs a program of the tape from its first block to M30 (or its end). G100 takes the tool
// named in its comment-less text word (the T word); G80 ends a cycle; a cycle G81 to G89
// stays modal and drills at every later position; the cycle block itself drills at the
// current position unless it carries K0.
class Machine {
 public:
  explicit Machine(const Tape& tape) : tape_(tape) {}

  std::vector<Drill> Run(int program) {
    Run(tape_.Find(program), 0);
    return drills_;
  }
  std::vector<std::string> errors;

 private:
  void Run(const Program* p, int depth) {
    if (!p) return errors.push_back("no program to run");
    if (depth > 4) return errors.push_back("subprograms nest too deep");
    for (const Block& b : p->blocks) {
      if (b.Has('G', 100)) {
        const Word* tw = b.Find('T');
        tool_ = tw ? "T" + tw->number : "";
        continue;
      }
      if (b.Has('G', 80)) cycle_ = 0;
      int cycleNow = 0;
      for (const Word& w : b.words)
        if (w.letter == 'G' && w.value >= 73 && w.value <= 89 && w.value != 80) cycleNow = static_cast<int>(w.value);
      bool moved = false;
      if (const Word* w = b.Find('X')) x_ = w->value, moved = true;
      if (const Word* w = b.Find('Y')) y_ = w->value, moved = true;
      if (const Word* f = b.Find('F')) f_ = f->value;
      if (cycleNow) {
        cycle_ = cycleNow;
        const Word* z = b.Find('Z');
        cycleZ_ = z ? z->value : cycleZ_;
        const Word* k = b.Find('K');
        const int times = k ? static_cast<int>(k->value) : 1;
        for (int i = 0; i < times; ++i) drills_.push_back({tool_, cycle_, x_, y_, cycleZ_, f_});
        continue;
      }
      if (cycle_ && moved) drills_.push_back({tool_, cycle_, x_, y_, cycleZ_, f_});
      if (b.Has('M', 98)) {
        const Word* target = b.Find('P');
        Run(target ? tape_.Find(static_cast<int>(target->value)) : nullptr, depth + 1);
      }
      if (b.Has('M', 99) || b.Has('M', 30)) return;
    }
  }

  const Tape& tape_;
  std::string tool_;
  int cycle_ = 0;
  double x_ = 0, y_ = 0, cycleZ_ = 0, f_ = 0;
  std::vector<Drill> drills_;
};

}  // namespace gcode
