// The job language: a table of verbs, each with its usage line and its step.
#include "jobs.h"

#include <cctype>
#include <cstring>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <vector>

#include "ostrel/form.h"
#include "ostrel/geom.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "ostrel/part.h"
#include "ostrel/session.h"
#include "ostrel/view.h"
#include "platform/savefile.h"

namespace ostrel::jobs {

namespace fs = std::filesystem;

namespace {

// A bad step: its text becomes "JOB:LINE: text".
struct StepError {
  // The reason alone, without the job name or line number: RunJobText knows both and puts them in
  // front when it catches this.
  std::string text;
};

// How a step gives up: the throw leaves the step at once and RunJobText catches it and ends the
// job. Because it is marked noreturn, a function such as ClassByName may end on a call to it
// without returning a value.
[[noreturn]] void Bad(const std::string& text) { throw StepError{text}; }

// One job line split into its verb, its words and the raw text after any word.
struct Line {
  // Cut at blanks and tabs only. Quotes have no meaning here, so a word cannot hold a space;
  // words[0] is the verb.
  std::vector<std::string> words;
  // Entry for entry the same length as words. Rest cuts the text at these offsets and so keeps the
  // spacing between later words.
  std::vector<size_t> starts;  // where each word begins in text
  // The line without trailing blanks, tabs and carriage returns. The offsets in starts count from
  // its first character, so it must not change once they are taken.
  std::string text;

  // Counts the verb too, so it compares directly with minWords and maxWords of the verb table.
  size_t Count() const { return words.size(); }
  // The rest of the line from word i on, as written (texts and paths may hold spaces).
  std::string Rest(size_t i) const { return i < words.size() ? text.substr(starts[i]) : std::string(); }
};

// Trims the end first, then walks the text once, taking a run of blanks and a run of other
// characters in turn. "box 1  2" gives the words box, 1 and 2 with starts 0, 4 and 7. A blank line
// gives no words, so a caller must test for that before it reads words[0].
Line Split(const std::string& raw) {
  Line l;
  l.text = raw;
  // RunJobFile reads in binary, so a line ending in CR LF still carries its carriage return here.
  // Left in place it would stick to the last word, and a number there would fail in Number.
  while (!l.text.empty() && (l.text.back() == '\r' || l.text.back() == ' ' || l.text.back() == '\t'))
    l.text.pop_back();
  size_t i = 0;
  while (i < l.text.size()) {
    while (i < l.text.size() && (l.text[i] == ' ' || l.text[i] == '\t')) ++i;
    if (i >= l.text.size()) break;
    size_t j = i;
    while (j < l.text.size() && l.text[j] != ' ' && l.text[j] != '\t') ++j;
    l.words.push_back(l.text.substr(i, j - i));
    l.starts.push_back(i);
    i = j;
  }
  return l;
}

// Accepts a word only when strtod uses all of it: "2.5" passes, "2.5mm" stops at the m and is
// refused.
double Number(const std::string& s) {
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an older ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  // The empty test is needed because strtod leaves end on the terminator of "", which would pass
  // as 0. ERANGE catches "1e999"; isfinite catches the words "inf" and "nan", which strtod reads
  // without an error.
  if (s.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) Bad("bad number '" + s + "'");
  return v;
}

// Decimal only: with base 10, "010" is ten and "0x10" is refused at the x. As in Number, the whole
// word must be used and an empty one is refused; FieldItem relies on that for "42:".
int Integer(const std::string& s) {
  char* end = nullptr;
  errno = 0;
  // A long may be wider than an int, so "3000000000" can come through strtol without ERANGE. The
  // explicit bounds below stop it before the cast would change its value.
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || errno == ERANGE || v < -2147483647L - 1 || v > 2147483647L)
    Bad("bad integer '" + s + "'");
  return static_cast<int>(v);
}

// Reads words i, i+1 and i+2 without a bounds check, so the caller or the verb's minWords must
// ensure that they exist. The braces evaluate from left to right, so the first bad coordinate is
// the one reported.
svxPoint PointAt(const Line& l, size_t i) {
  return {Number(l.words[i]), Number(l.words[i + 1]), Number(l.words[i + 2])};
}

// The entity kind "curve" stands for every free curve class.
constexpr int kAnyCurve = 0;
// NearestOfKind tries each of these in turn. Their order does not affect the answer, because equal
// distances are settled by id and not by which class came first.
const int kCurveClasses[] = {54, 56, 58, 60, 61, 62, 63, 119};

// The result feeds NearestOfKind, which passes it on to PickNearest except for kAnyCurve. The
// plural "curves" is not known here; Pick handles that word before it calls this.
int ClassByName(const std::string& s) {
  if (s == "shape") return 42;
  if (s == "face") return 43;
  if (s == "edge") return 46;
  if (s == "curve") return kAnyCurve;
  if (s == "text") return 76;
  if (s == "any") return -1;
  Bad("unknown entity kind '" + s + "' (shape, face, edge, curve, text, any)");
}

// The entity of the class nearest to p, as a click takes it; for kAnyCurve the nearest free
// curve of any class (the smaller id on a tie). 0 when there is none.
int NearestOfKind(const svxPoint& p, int cls) {
  // Stays 0 until a first candidate is accepted, so it serves both as the "none" result and as the
  // mark that best holds no distance yet.
  int id = 0;
  if (cls != kAnyCurve) return ostrel::PickNearest(p, cls, &id) == 0 ? id : 0;
  double best = 0;
  for (int c : kCurveClasses) {
    int found = 0;
    // A class without a hit is passed over and not treated as an error, since the part may well
    // hold curves of another class.
    if (ostrel::PickNearest(p, c, &found) != 0 || found == 0) continue;
    double t = 0;
    svxPoint foot{};
    if (cvxCrvPntProj(found, &p, &t, &foot) != 0) continue;
    // PickNearest gives an id but no distance, so hits of different classes could not be compared.
    // The point is projected onto each curve and its distance to the foot is measured here; a
    // curve that cannot be projected onto is left out.
    const double d = cvxPntDist(&p, &foot);
    // With curve 14 at distance 2 and then curve 9 also at 2, the last test lets 9 replace 14. The
    // result of a job thus does not depend on the order of the class table.
    if (id == 0 || d < best || (d == best && found < id)) {
      id = found;
      best = d;
    }
  }
  return id;
}

// Turns a host return code into a step error: "load geo: CAUSE" when a cause was given, else "load
// geo failed". Keep err a reference: callers fill it in the call that yields rc, within the same
// argument list, and a copy might be taken before that call has run.
void Check(int rc, const std::string& what, const std::string& err) {
  if (rc != 0) Bad(what + (err.empty() ? std::string(" failed") : ": " + err));
}

// Holds what lasts from one line to the next in a job: the options, the output stream and the form
// chosen by a "form" line. Part, commands and plug-ins live in the host, so the steps reach them
// through calls and keep no copy here.
class Runner {
 public:
  // Both arguments are kept as references and must outlive the runner.
  Runner(const JobOptions& o, std::ostream& out) : options_(o), out_(out) {}

  // One row of the verb table. The word limits are the guard for the step: most steps index
  // l.words directly, so a minWords lowered without a matching test in the step would let it read
  // past the end.
  struct Verb {
    const char* name;
    size_t minWords;  // the verb included
    size_t maxWords;  // 0: any
    // Begins with the verb itself, since Usage lists it as it stands and Run prints it after
    // "usage: " when the word count is wrong.
    const char* usage;
    void (Runner::*step)(const Line&);
  };
  // Public because Usage, outside the class, lists the same table that Run searches; the help and
  // the accepted verbs cannot drift apart.
  static const std::vector<Verb>& Verbs();

  // Finds the verb by a linear search, checks the word count, then calls the step through its
  // member pointer. The line must hold at least one word. Names are compared exactly, so "Box" is
  // not "box".
  void Run(const Line& l) {
    for (const Verb& v : Verbs()) {
      if (l.words[0] != v.name) continue;
      // For "capture" the limits are 2 and 4, so "capture a.bmp 640 480" just fits. A maxWords of
      // 0 switches the upper test off, for verbs that take free text or a list of points.
      if (l.Count() < v.minWords || (v.maxWords && l.Count() > v.maxWords))
        Bad(std::string("usage: ") + v.usage);
      (this->*v.step)(l);
      return;
    }
    // Reached only when no row matched, since a match returns from inside the loop.
    Bad("unknown verb '" + l.words[0] + "'");
  }

 private:
  // Where a step writes: a relative path goes under outDir, an absolute one stays as given, and so
  // does a relative one when no outDir is set. With outDir "out", "a/part.stp" becomes
  // "out/a/part.stp"; only "out" is created here, not "out/a".
  std::string OutPath(const std::string& p) const {
    fs::path path(p);
    if (path.is_absolute() || options_.outDir.empty()) return path.string();
    std::error_code ec;
    // The error_code form reports failure through ec instead of throwing, so the user gets a step
    // error with the folder's name. A folder that already exists is no error, which lets every
    // writing step call this.
    fs::create_directories(options_.outDir, ec);
    if (ec) Bad("cannot make the output folder " + options_.outDir + ": " + ec.message());
    return (fs::path(options_.outDir) / path).string();
  }

  // Where a step reads: relative paths start at baseDir, which RunJobFile sets to the job file's
  // folder if the caller left it empty. Nothing is created or tested for existence.
  std::string InPath(const std::string& p) const {
    fs::path path(p);
    if (path.is_absolute() || options_.baseDir.empty()) return path.string();
    return (fs::path(options_.baseDir) / path).string();
  }

  // Takes the name by value because the suffix may be added to it. With no pluginDir the library
  // is looked for in the current directory.
  std::string PluginPath(std::string name) const {
    if (name.find('/') != std::string::npos) Bad("a plug-in is named by its library name, not a path: " + name);
    // "geo" and "geo.so" both end as "geo.so". A name with another dot, such as "geo.v2", has the
    // extension ".v2" and still gets ".so" added.
    if (fs::path(name).extension() != ".so") name += ".so";
    return (fs::path(options_.pluginDir.empty() ? "." : options_.pluginDir) / name).string();
  }

  // Reports success only after Check, so a "loaded" line in the output means that the host
  // returned 0.
  void Load(const Line& l) {
    std::string err;
    Check(ostrel::LoadPlugin(PluginPath(l.words[1]), &err), "load " + l.words[1], err);
    out_ << "loaded " << l.words[1] << "\n";
  }
  void Unload(const Line& l) {
    std::string err;
    // The host is given the bare name without folder or suffix, so "unload geo.so" asks for "geo"
    // just as "unload geo" does.
    std::string name = fs::path(l.words[1]).stem().string();
    Check(ostrel::UnloadPlugin(name, &err), "unload " + l.words[1], err);
    out_ << "unloaded " << name << "\n";
  }
  void Language(const Line& l) { ostrel::SetLanguage(l.Rest(1)); }
  void New(const Line& l) { ostrel::NewPart(l.Count() > 1 ? l.Rest(1) : "Part1"); }
  // Tries the job's own folder first. The output folder is asked only for a relative path that is
  // missing there, so a part beside the job wins over one of the same name saved by an earlier
  // step.
  void Open(const Line& l) {
    std::string err;
    // A part that an earlier job of the session left in the output folder.
    std::string path = InPath(l.Rest(1));
    if (!fs::exists(path) && !options_.outDir.empty() && fs::path(l.Rest(1)).is_relative() &&
        fs::exists(fs::path(options_.outDir) / l.Rest(1)))
      path = (fs::path(options_.outDir) / l.Rest(1)).string();
    // When the part is in neither place, path still names the one beside the job, and OpenPart's
    // failure becomes the step's error.
    Check(ostrel::OpenPart(path, &err), "open " + l.Rest(1), err);
  }
  // Reads beside the job only; the fallback to the output folder that Open has does not apply
  // here.
  void Import(const Line& l) {
    std::string err;
    Check(ostrel::ImportByExtension(InPath(l.Rest(1)), &err), "import " + l.Rest(1), err);
  }
  // The two corners are words 1 to 3 and 4 to 6, which the table guarantees with exactly 7 words.
  void Box(const Line& l) {
    svxPoint a = PointAt(l, 1), b = PointAt(l, 4);
    int id = 0;
    if (ostrel::MakeBox(a, b, &id) != 0) Bad("the host made no box from these corners");
    out_ << "box " << id << ": " << ostrel::DescribeEntity(id) << "\n";
  }
  // The shape at the point of words i..i+2 (the line's point number n), as a click takes it.
  static int ShapeAt(const Line& l, size_t i, size_t n) {
    int id = 0;
    // n serves the message only: it tells the user which point of a long list missed, counted from
    // 1.
    if (ostrel::PickNearest(PointAt(l, i), 42, &id) != 0 || id == 0) Bad("no shape at point " + std::to_string(n));
    return id;
  }
  // The base is the shape at the first point, the tools the shapes at the others (points inside
  // a solid name it without doubt, as a click on it would).
  void Boolean(const Line& l, int code, const char* what) {
    // The verb is taken off before the division: "unite" with two points has 7 words, and 6 is a
    // multiple of 3. The table's minimum of 7 ensures a base and at least one tool.
    if ((l.Count() - 1) % 3 != 0) Bad(std::string(what) + " takes points of three numbers each");
    std::vector<int> shapes;
    // Every point is resolved to a shape before the host changes anything, so a miss at the last
    // point leaves the part as it was. Word i = 1, 4, 7 gives point number 1, 2, 3.
    for (size_t i = 1; i < l.Count(); i += 3) shapes.push_back(ShapeAt(l, i, i / 3 + 1));
    // shapes[0] is the base, and the count and pointer that follow cover only the tools. The
    // result is then described under the base's id.
    if (cvxPartBool(code, shapes[0], static_cast<int>(shapes.size() - 1), shapes.data() + 1, 0) != 0)
      Bad(std::string("the host could not ") + what + ": " + ostrel::MessageLine());
    out_ << what << " " << shapes[0] << ": " << ostrel::DescribeEntity(shapes[0]) << "\n";
  }
  void Unite(const Line& l) { Boolean(l, 1, "unite"); }
  // Palette index first, then the points of the shapes that take it.
  void Color(const Line& l) {
    // Verb and index are both taken off, so one point makes 5 words and 3 is left.
    if ((l.Count() - 2) % 3 != 0) Bad("color takes a palette index and points of three numbers each");
    const int color = Integer(l.words[1]);
    if (color < 0) Bad("a palette index is 0 or more");
    // Each shape is found and coloured in turn, unlike in Boolean: a miss at the third point
    // leaves the first two shapes coloured. For i = 2 and 5, (i + 1) / 3 gives point numbers 1 and
    // 2.
    for (size_t i = 2; i < l.Count(); i += 3) {
      int id = ShapeAt(l, i, (i + 1) / 3);
      if (cvxEntColorSet(color, 1, &id) != 0) Bad("the host could not colour " + std::to_string(id));
      out_ << "color " << color << ": " << ostrel::DescribeEntity(id) << "\n";
    }
  }
  void Subtract(const Line& l) { Boolean(l, 2, "subtract"); }
  void Point(const Line& l) {
    int id = 0;
    if (ostrel::MakePoint(PointAt(l, 1), &id) != 0) Bad("the host made no point");
    out_ << "point " << id << ": " << ostrel::DescribeEntity(id) << "\n";
  }
  // "style N", "color N" and "layer NAME" after a curve's numbers, in any order; read before
  // the curve is made, so that a bad word makes nothing.
  struct Looks {
    // -1 means that the word was not given. Neither can be typed as -1, because CurveLooks refuses
    // negative values, so the mark stays unambiguous; an empty layer has the same meaning.
    int style = -1, color = -1;
    std::string layer;
  };
  static Looks CurveLooks(const Line& l, size_t from) {
    // from is the first word after the curve's numbers. A line has from = 7, so 7, 9, 11 and 13
    // words pass and 8 is refused; the even rest also makes l.words[i + 1] below exist.
    if ((l.Count() - from) % 2 != 0) Bad("after the numbers: style N | color N | layer NAME, in pairs");
    Looks looks;
    // A key given twice is accepted, and the later value replaces the earlier one.
    for (size_t i = from; i < l.Count(); i += 2) {
      const std::string& key = l.words[i];
      if (key == "style") {
        looks.style = Integer(l.words[i + 1]);
        // The limit is that of the unsigned char to which GiveLooks casts the style; 256 would
        // become 0 there.
        if (looks.style < 0 || looks.style > 255) Bad("a line style is 0 to 255");
      } else if (key == "color") {
        looks.color = Integer(l.words[i + 1]);
        if (looks.color < 0) Bad("a palette index is 0 or more");
      } else if (key == "layer") {
        // One word only, because the options come in pairs, so a layer name with a space cannot be
        // given here. The "layer" verb takes the rest of its line instead.
        looks.layer = l.words[i + 1];
        // The same bound as in the "layer" verb. With the terminator it fills the 32 characters
        // into which PickWindow reads a layer name.
        if (looks.layer.size() > 31) Bad("a layer name has at most 31 characters");
      } else {
        Bad("unknown curve option '" + key + "' (style, color, layer)");
      }
    }
    return looks;
  }
  // Runs after the curve exists, so a refusal by the host ends the job with the curve already in
  // the part. Options that were not given are left as the host made them.
  static void GiveLooks(const Looks& looks, int id) {
    if (looks.style >= 0) {
      svxLineAt at{};
      // The present attributes are read first and only the style is replaced, so that setting it
      // back does not reset the others.
      cvxEntLineAtGet(id, &at);
      at.style = static_cast<unsigned char>(looks.style);
      if (cvxEntLineAtSet(&at, 1, &id) != 0) Bad("the host took no line style");
    }
    if (looks.color >= 0 && cvxEntColorSet(looks.color, 1, &id) != 0) Bad("the host could not colour " + std::to_string(id));
    if (!looks.layer.empty()) {
      const char* name = looks.layer.c_str();
      // Adds a missing layer but does not activate it: only this curve goes there, whereas the
      // "layer" verb redirects the geometry that follows.
      if (!cvxLayerExists(name) && cvxLayerAdd(name) != 0) Bad("the host made no layer " + looks.layer);
      if (cvxLayerAssign(name, 1, &id) != 0) Bad("the host could not put the curve on layer " + looks.layer);
    }
  }
  void LineVerb(const Line& l) {
    const svxPoint a = PointAt(l, 1), b = PointAt(l, 4);
    const Looks looks = CurveLooks(l, 7);
    int id = 0;
    // Both the return code and the id are tested, since a zero id would leave GiveLooks and
    // DescribeEntity with nothing to work on.
    if (cvxPartLine2pt(&a, &b, &id) != 0 || id == 0) Bad("the host made no line: " + ostrel::MessageLine());
    GiveLooks(looks, id);
    out_ << "line " << id << ": " << ostrel::DescribeEntity(id) << "\n";
  }
  // Words 1 to 3 are the centre, 4 the radius, 5 and 6 the angles, so the options start at 7. The
  // fixed axis {0, 0, 1} keeps the arc parallel to the XY plane.
  void Arc(const Line& l) {
    const double r = Number(l.words[4]);
    const Looks looks = CurveLooks(l, 7);
    int id = 0;
    if (ostrel::MakeArc(PointAt(l, 1), {0, 0, 1}, r, Number(l.words[5]), Number(l.words[6]), &id) != 0 || id == 0)
      Bad("the host made no arc from these values");
    GiveLooks(looks, id);
    out_ << "arc " << id << ": " << ostrel::DescribeEntity(id) << "\n";
  }
  void Circle(const Line& l) {
    svxMatrix frame;
    cvxMatInit(&frame);
    const svxPoint c = PointAt(l, 1);
    // The centre goes into the fourth entry of each of the first three rows, and the rest stays as
    // cvxMatInit set it. The frame must therefore be initialised before these three lines.
    frame.xx[0][3] = c.x;
    frame.xx[1][3] = c.y;
    frame.xx[2][3] = c.z;
    const Looks looks = CurveLooks(l, 5);
    int id = 0;
    if (cvxPartCirRad(&frame, Number(l.words[4]), &id) != 0 || id == 0) Bad("the host made no circle from these values");
    GiveLooks(looks, id);
    out_ << "circle " << id << ": " << ostrel::DescribeEntity(id) << "\n";
  }
  // Without a name Rest gives an empty string, which is passed on as the active plan and reported
  // as "plan closed".
  void Plan(const Line& l) {
    const std::string name = l.Rest(1);
    ostrel::SetActivePlan(name);
    out_ << (name.empty() ? std::string("plan closed") : "plan " + name) << "\n";
  }
  // The operation's name is one word; all that follows is its note, with its spaces, and may be
  // empty.
  void Operation(const Line& l) {
    int id = 0;
    std::string err;
    Check(ostrel::AddPlanOperation(l.words[1], l.Rest(2), &id, &err), "operation", err);
    out_ << "operation " << id << ": " << l.words[1] << "\n";
  }
  void Start(const Line& l) {
    std::string err;
    // A "form" line holds only until the next command starts. Without this, item and callback
    // lines meant for the new command would still go to the form chosen before.
    shownForm_.clear();
    Check(ostrel::StartCommand(l.words[1], false, &err), "start " + l.words[1], err);
  }
  void Sub(const Line& l) {
    std::string err;
    // Drops the chosen form as Start does; the true in the call below is what marks a sub-command.
    shownForm_.clear();
    Check(ostrel::StartCommand(l.words[1], true, &err), "sub " + l.words[1], err);
  }
  // The command's own result is printed and not judged: a value other than 0 does not fail the
  // job. Only a nonzero return from RunCommand does.
  void RunForm(const Line& l) {
    std::string err;
    int result = 0;
    Check(ostrel::RunCommand(l.words[1], &result, &err), "run " + l.words[1], err);
    out_ << "run " << l.words[1] << " -> " << result << "\n";
  }
  // "3" names item 1 of field 3; "42:2" item 2 of field 42.
  static std::pair<int, int> FieldItem(const std::string& word) {
    // The colon splits the word into two integers, each of which must be complete, so "42:" and
    // ":2" are both refused by Integer.
    if (size_t colon = word.find(':'); colon != std::string::npos)
      return {Integer(word.substr(0, colon)), Integer(word.substr(colon + 1))};
    return {Integer(word), 1};
  }
  void Item(const Line& l) {
    // The text starts at word 2 and runs to the end of the line, so it may hold spaces. The branch
    // below sends it to the form of the last "form" line if one is set, else to the running
    // command.
    const auto [field, item] = FieldItem(l.words[1]);
    std::string err;
    if (!shownForm_.empty())
      Check(ostrel::SetShownItem(shownForm_, field, l.Rest(2), item, &err), "item", err);
    else
      Check(ostrel::SetItem(field, l.Rest(2), item, &err), "item", err);
  }
  void Select(const Line& l) {
    std::string err;
    if (!shownForm_.empty())
      Check(ostrel::SelectShownItem(shownForm_, Integer(l.words[1]), Integer(l.words[2]), &err), "select", err);
    else
      Check(ostrel::SelectItem(Integer(l.words[1]), Integer(l.words[2]), &err), "select", err);
  }
  void CheckState(const Line& l) {
    std::string err;
    if (!shownForm_.empty())
      Check(ostrel::SetShownCheck(shownForm_, Integer(l.words[1]), Integer(l.words[2]), 1, &err), "check", err);
    else
      Check(ostrel::SetCheck(Integer(l.words[1]), Integer(l.words[2]), 1, &err), "check", err);
  }
  // Items of a host form that a plug-in reads by name and no command shows ("RefFace").
  void HostItem(const Line& l) {
    // The form is named on the line itself, so neither a "form" line nor the running command plays
    // a part here. Text begins at word 3.
    const auto [field, item] = FieldItem(l.words[2]);
    if (cvxItemSet(l.words[1].c_str(), field, item, l.Rest(3).c_str()) != 0)
      Bad("the host took no item " + l.words[2] + " of form " + l.words[1]);
  }
  // Entry POS of the host form's list, empty entries added up to it.
  void HostSelect(const Line& l) {
    // Bounds how many entries a single mistyped position may ask for.
    constexpr int kMaxEntries = 1000;
    const std::string& form = l.words[1];
    const int field = Integer(l.words[2]), pos = Integer(l.words[3]);
    if (pos < 0 || pos > kMaxEntries) Bad("no entry " + l.words[3] + " (0 to 1000)");
    // Selecting doubles as the test: when the position cannot be selected, one empty entry is
    // added and the same position is tried again. A list with two entries asked for its fourth
    // thus gets two more, if positions count from 1. A refused addition ends the step.
    while (cvxItemSelect(form.c_str(), field, pos) != 0)
      if (cvxItemAdd(form.c_str(), field, "") != 0) Bad("the host took no entry in field " + l.words[2] + " of " + form);
  }
  void Var(const Line& l) {
    const std::string& type = l.words[2];
    // A text value keeps its spaces by taking the rest of the line; any other type takes one word.
    // The prefix test covers both "text" and the sized "text:N".
    std::string value = type.rfind("text", 0) == 0 ? l.Rest(3) : l.words[3];
    // The table has no upper limit for "var" because text may be long, so the exact count for the
    // other types is checked here.
    if (type.rfind("text", 0) != 0 && l.Count() != 4) Bad("usage: var NAME int|double VALUE");
    std::string err;
    Check(ostrel::SetVariable(l.words[1], type, value, &err), "var", err);
  }
  // Three forms told apart by word 2 and the word count: by id, curves in a window, or the nearest
  // entity at a point. Each ends in AddFieldPick.
  void Pick(const Line& l) {
    int field = Integer(l.words[1]);
    std::string err;
    if (l.words[2] == "id") {
      if (l.Count() != 4) Bad("usage: pick FIELD id ID");
      // An entity named by id comes without a position, so the point is null here; the "at" form
      // passes the point it was found by.
      Check(ostrel::AddFieldPick(field, Integer(l.words[3]), nullptr, 0.0, &err), "pick", err);
      return;
    }
    // Must come before ClassByName, which would refuse "curves" as an unknown kind. A window line
    // with the wrong number of words falls through to the usage message instead.
    if (l.words[2] == "curves" && l.Count() == 8 && l.words[3] == "in") return PickWindow(l, field);
    if (l.Count() != 7 || l.words[3] != "at")
      Bad("usage: pick FIELD id ID | pick FIELD shape|face|edge|curve|text|any at X Y Z | pick FIELD curves in X1 Y1 X2 Y2");
    int cls = ClassByName(l.words[2]);
    svxPoint p = PointAt(l, 4);
    const int id = NearestOfKind(p, cls);
    if (id == 0)
      Bad("nothing of kind " + l.words[2] + " to pick at " + l.words[4] + " " + l.words[5] + " " + l.words[6]);
    Check(ostrel::AddFieldPick(field, id, &p, 0.0, &err), "pick", err);
    out_ << "picked " << id << ": " << ostrel::DescribeEntity(id) << "\n";
  }
  // A window drawn in the top view: every shown free curve that lies wholly inside it (in X
  // and Y), in id order, as a user's window selection takes them.
  void PickWindow(const Line& l, int field) {
    // All four numbers are read before the host hands out its list; a bad one throws here, while
    // there is nothing to free yet.
    const double x1 = Number(l.words[4]), y1 = Number(l.words[5]), x2 = Number(l.words[6]), y2 = Number(l.words[7]);
    // The corners may be given in any order: 50 10 0 40 becomes X 0 to 50 and Y 10 to 40.
    const double xMin = std::min(x1, x2), xMax = std::max(x1, x2), yMin = std::min(y1, y2), yMax = std::max(y1, y2);
    int n = 0;
    int* ids = nullptr;
    if (cvxPartInqCurves(&n, &ids) != 0) Bad("the host lists no curves");
    std::vector<int> inside;
    for (int i = 0; i < n; ++i) {
      svxBndBox b;
      char layer[32] = "";
      int s1 = 1, s2 = 0;
      // b is used further down only if cvxEntBndBox succeeded; a blanked curve, or one without a
      // box, is skipped.
      if (cvxEntIsBlanked(ids[i]) || cvxEntBndBox(ids[i], &b) != 0) continue;
      // The two starting values of s1 and s2 pass the test. A curve is left out only when its
      // layer and that layer's state could both be read and the state fails; if either call fails,
      // the curve stays in.
      if (cvxEntLayer(ids[i], layer) == 0 && cvxLayerStateGet(layer, &s1, &s2) == 0 && (s1 == 0 || s2 != 0)) continue;
      // The bounds are inclusive, so a curve that touches the window's edge counts. One that
      // sticks out on a single side does not, and Z is ignored.
      if (b.xMin >= xMin && b.xMax <= xMax && b.yMin >= yMin && b.yMax <= yMax) inside.push_back(ids[i]);
    }
    // The list is freed before anything below can throw, since Bad or a failed Check would
    // otherwise leave it allocated.
    cvxMemFree(ids);
    if (inside.empty()) Bad("no shown curve lies inside the window");
    std::string err;
    // Curves go into the field one by one, so a refusal midway ends the job with the earlier picks
    // already made.
    for (int id : inside) Check(ostrel::AddFieldPick(field, id, nullptr, 0.0, &err), "pick", err);
    out_ << "picked " << inside.size() << " curves in the window\n";
  }
  void FieldPoint(const Line& l) {
    std::string err;
    Check(ostrel::SetFieldPoint(Integer(l.words[1]), PointAt(l, 2), &err), "fieldpoint", err);
  }
  // Several points into one data field, in order (a list of picked positions).
  void FieldPoints(const Line& l) {
    // Verb and field are taken off first: two points make 8 words, and 6 is left.
    if ((l.Count() - 2) % 3 != 0) Bad("fieldpoints takes a field and points of three numbers each");
    std::vector<svxPoint> pts;
    // All points are read before the field is set, so a bad number late in the line changes
    // nothing in the form.
    for (size_t i = 2; i < l.Count(); i += 3) pts.push_back(PointAt(l, i));
    std::string err;
    Check(ostrel::SetFieldPoints(Integer(l.words[1]), pts, &err), "fieldpoints", err);
  }
  // A part variable with its value and its expression text (the value as written).
  void PartVar(const Line& l) {
    // Zeroed so that both strncpy calls below, which copy at most one byte less than the array,
    // always leave a terminator.
    svxPartVar v{};
    // Refused before the copy, which would otherwise shorten a long name silently and set a
    // different variable.
    if (l.words[1].size() > 31) Bad("a part variable name has at most 31 characters");
    std::strncpy(v.name, l.words[1].c_str(), sizeof v.name - 1);
    v.value = Number(l.words[2]);
    // The word as typed is kept beside the number: "2.50" gives the value 2.5 with the text
    // "2.50". It has passed Number above, so a formula cannot be given here.
    std::strncpy(v.expr, l.words[2].c_str(), sizeof v.expr - 1);
    if (cvxPartVarSet(1, &v, 1) != 0) Bad("the host took no part variable " + l.words[1]);
  }
  void Block(const Line& l) {
    std::string bounds, err;
    // The six bounds are joined with semicolons and not read as numbers here: "block B 0 W 0 40 0
    // 10" passes "0;W;0;40;0;10". That is how a bound can name a part variable.
    for (size_t i = 2; i < 8; ++i) bounds += (i > 2 ? ";" : "") + l.words[i];
    int id = 0;
    Check(ostrel::MakeDrivenBlock(l.words[1], bounds, &id, &err), "block", err);
    out_ << "block " << id << ": " << ostrel::DescribeEntity(id) << "\n";
  }
  void FieldNumber(const Line& l) {
    std::string err;
    Check(ostrel::SetFieldNumber(Integer(l.words[1]), Number(l.words[2]), 0, &err), "number", err);
  }
  void FieldDirection(const Line& l) {
    std::string err;
    Check(ostrel::SetFieldDirection(Integer(l.words[1]), PointAt(l, 2), &err), "direction", err);
  }
  void Clear(const Line& l) {
    std::string err;
    Check(ostrel::ClearField(Integer(l.words[1]), &err), "clear", err);
  }
  // "callback FIELD [NAME] [VALUE]": a word that is a number is the value, any other the name.
  void Callback(const Line& l) {
    // Sorts the optional words by their first character. "callback 7 Pick 3" gives the name Pick
    // and the value 3; "callback 7 3" gives the value alone.
    std::string err, name;
    bool hasValue = false;
    int value = 0;
    for (size_t i = 2; i < l.Count(); ++i) {
      const std::string& w = l.words[i];
      const bool numeric = !w.empty() && (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-');
      // Each kind is taken once, and the name must come before the value. "callback 7 3 Pick"
      // therefore matches neither branch and gets the usage message.
      if (numeric && !hasValue) {
        value = Integer(w), hasValue = true;
      } else if (!numeric && name.empty() && !hasValue) {
        name = w;
      } else {
        Bad("usage: callback FIELD [NAME] [VALUE]");
      }
    }
    const int field = Integer(l.words[1]);
    int result = 0;
    // A shown form takes the value as a pointer, null for none. The running command has two
    // separate calls instead, so a value of 0 remains different from no value.
    if (!shownForm_.empty())
      Check(ostrel::FireShownCallback(shownForm_, field, name, hasValue ? &value : nullptr, &result, &err),
            "callback", err);
    else if (hasValue)
      Check(ostrel::FireCallbackValue(field, value, name, &result, &err), "callback", err);
    else
      Check(ostrel::FireCallback(field, name, &result, &err), "callback", err);
  }
  void TableEventVerb(const Line& l) {
    std::string err;
    const int field = Integer(l.words[1]), kind = Integer(l.words[2]), row = Integer(l.words[3]);
    if (!shownForm_.empty())
      Check(ostrel::ShownTableEvent(shownForm_, field, kind, row, nullptr, &err), "tableevent", err);
    else
      Check(ostrel::TableEvent(field, kind, row, "", nullptr, &err), "tableevent", err);
  }
  // "rows FIELD" prints the row count; "rows FIELD R..." selects, R a row or a range FIRST-LAST.
  void Rows(const Line& l) {
    // The word count alone decides between asking and selecting: with no rows after the field the
    // count is printed and the selection is left as it is.
    if (l.Count() == 2) {
      out_ << "rows " << l.words[1] << ": " << ostrel::TableRows(TableForm(), Integer(l.words[1])) << "\n";
      return;
    }
    std::string err;
    std::vector<std::pair<int, int>> ranges;
    for (size_t i = 2; i < l.Count(); ++i) {
      const std::string& w = l.words[i];
      // The search starts at index 1 so that a leading minus sign belongs to the number. "2-5"
      // splits into 2 and 5, "4" becomes the range 4 to 4, and "-1" stays one number.
      const size_t dash = w.find('-', 1);
      if (dash == std::string::npos)
        ranges.emplace_back(Integer(w), Integer(w));
      else
        ranges.emplace_back(Integer(w.substr(0, dash)), Integer(w.substr(dash + 1)));
    }
    // All ranges go over in one call, after every word has been read, so a bad range selects
    // nothing.
    Check(ostrel::SelectTableRows(TableForm(), Integer(l.words[1]), ranges, &err), "rows", err);
  }
  void Popup(const Line& l) {
    std::string err;
    Check(ostrel::PickPopupEntry(l.words[1], &err), "popup", err);
  }
  void Preview(const Line&) {
    std::string err;
    Check(ostrel::Preview(nullptr, &err), "preview", err);
  }
  void Apply(const Line&) {
    std::string err;
    int result = 0;
    // Taken before the apply so that the line printed below names the command that was applied,
    // whatever is active afterwards.
    std::string name = ostrel::ActiveCommand();
    Check(ostrel::Apply(&result, &err), "apply", err);
    // As with "run", the result is printed for the reader of the output and does not decide
    // whether the step failed.
    out_ << "apply " << name << " -> " << result << "\n";
  }
  void End(const Line&) {
    std::string err;
    Check(ostrel::EndCommand(&err), "end", err);
  }
  // The answer is queued, not given: the line must stand before the step that opens the dialog.
  void Answer(const Line& l) {
    const std::string& kind = l.words[1];
    if (kind != "msgbox" && kind != "response" && kind != "filedialog")
      Bad("unknown dialog '" + kind + "' (msgbox, response, filedialog)");
    std::string value = l.Rest(2);
    // A file name is placed in the output folder just as "save" does. An empty value and the word
    // "cancel" are passed through unchanged, since they are not paths and a folder in front would
    // turn them into one.
    if (kind == "filedialog" && !value.empty() && value != "cancel") value = OutPath(value);
    ostrel::QueueAnswer(kind, value);
  }
  void Save(const Line& l) {
    std::string err, path = OutPath(l.Rest(1));
    // Save and Export differ only in this flag: false here, true there.
    Check(ostrel::SaveByExtension(path, false, &err), "save " + path, err);
    out_ << "saved " << path << "\n";
  }
  void Export(const Line& l) {
    std::string err, path = OutPath(l.Rest(1));
    Check(ostrel::SaveByExtension(path, true, &err), "export " + path, err);
    out_ << "exported " << path << "\n";
  }
  void View(const Line& l) {
    static const std::vector<std::pair<std::string, int>> views = {
        {"front", VX_VIEW_FRONT}, {"back", VX_VIEW_BACK},   {"top", VX_VIEW_TOP}, {"bottom", VX_VIEW_BOTTOM},
        {"left", VX_VIEW_LEFT},   {"right", VX_VIEW_RIGHT}, {"iso", VX_VIEW_ISO}};
    // The fixed names are tried first and also set the zoom; a stored view is looked up only when
    // none of them matches.
    for (const auto& [name, number] : views)
      if (l.words[1] == name) {
        cvxViewStd(number, 0.0);
        cvxDispZoomAll(0);
        return;
      }
    // A view stored in the part, as the user calls it up by its name.
    if (ostrel::RestoreNamedView(l.Rest(1))) return;
    Bad("unknown view '" + l.Rest(1) + "' (front, back, top, bottom, left, right, iso or a stored view)");
  }
  void Capture(const Line& l) {
    std::string err, path = OutPath(l.words[1]);
    // 0 for both sides means that no size was given, and the default applies.
    int width = l.Count() > 2 ? Integer(l.words[2]) : 0;
    int height = l.Count() > 3 ? Integer(l.words[3]) : 0;
    // The table allows 2 to 4 words and cannot express "2 or 4", so the case of a width alone is
    // refused here.
    if (l.Count() == 3) Bad("capture needs both a width and a height");
    Check(ostrel::CaptureViewToFile(path, width, height, &err), "capture " + path, err);
    out_ << "captured " << path << "\n";
  }
  // "window W H": the graphics window's size in pixels, which sizes the sheets' pictures.
  void Window(const Line& l) {
    const int w = Integer(l.words[1]), h = Integer(l.words[2]);
    // SetWindowSize itself decides whether the size is allowed; the range in the message repeats
    // its limits.
    if (!ostrel::SetWindowSize(w, h)) Bad("a window side is 1 to 8192 pixels");
    out_ << "window " << w << " x " << h << "\n";
  }
  void Print(const Line&) { out_ << "message: " << ostrel::MessageLine() << "\n"; }
  // Spacing inside the text is kept; blanks at the end of the line were already cut by Split.
  void Echo(const Line& l) { out_ << l.Rest(1) << "\n"; }
  // "undo [N]": takes back the newest N steps (1 by default), as the user's undo does.
  void Undo(const Line& l) {
    const int n = l.Count() > 1 ? Integer(l.words[1]) : 1;
    if (n < 1) Bad("undo takes back at least 1 step");
    // Steps are undone one at a time. If the part has two and five are asked for, both are taken
    // back and stay so, and the error reads "after 2 of 5 steps".
    for (int i = 0; i < n; ++i)
      if (cvxUndoRedo(1) != 0) Bad("nothing left to undo after " + std::to_string(i) + " of " + std::to_string(n) + " steps");
    out_ << "undo " << n << ": " << cvxUndoStepCount() << " steps left\n";
  }
  // "contents": the entities of the part by class and every shape's volume.
  void Contents(const Line&) { out_ << ostrel::PartContentsSummary(); }
  void Views(const Line&) {
    const std::vector<std::string> names = ostrel::NamedViewNames();
    out_ << "views: " << names.size() << "\n";
    for (const std::string& name : names) out_ << "  " << name << "\n";
  }
  void Registered(const Line&) {
    out_ << "registered: " << ostrel::RegisteredFunctions().size() << " functions, "
         << ostrel::RegisteredCallbacks().size() << " callbacks, "
         << ostrel::RegisteredVariables().size() << " variables\n";
  }

  // "form NAME": the following item, select, check and callback lines go to that shown form;
  // "form" alone sends them to the running command's form again.
  void Form(const Line& l) {
    // Besides this verb only "start" and "sub" change the chosen form, and both clear it.
    if (l.Count() == 1) {
      shownForm_.clear();
      return;
    }
    // Whether the form is shown is tested here, when it is chosen, and not again by the steps that
    // use it.
    if (!ostrel::FormShown(l.words[1])) Bad("form " + l.words[1] + " is not shown");
    shownForm_ = l.words[1];
  }
  // "layer NAME": made when missing and active, so that later geometry lands on it.
  void Layer(const Line& l) {
    // Uses the rest of the line, so the name may hold spaces. The layer must exist before it can
    // be activated, hence the order of the two calls below.
    const std::string name = l.Rest(1);
    if (name.size() > 31) Bad("a layer name has at most 31 characters");
    if (!cvxLayerExists(name.c_str()) && cvxLayerAdd(name.c_str()) != 0) Bad("the host made no layer " + name);
    if (cvxLayerActivate(name.c_str()) != 0) Bad("the host could not activate layer " + name);
  }
  void Cylinder(const Line& l) {
    int id = 0;
    if (ostrel::MakeCylinder(PointAt(l, 1), PointAt(l, 4), Number(l.words[7]), Number(l.words[8]), &id) != 0)
      Bad("the host made no cylinder");
    out_ << "cylinder " << id << ": " << ostrel::DescribeEntity(id) << "\n";
  }
  // A planar sheet of one face bounded by the polygon through the corners.
  void Sheet(const Line& l) {
    // The table's minimum of 10 words gives at least three corners; this test refuses a corner
    // with a coordinate missing.
    if ((l.words.size() - 1) % 3 != 0) Bad("sheet: corners come as X Y Z triples");
    std::vector<svxPoint> corners;
    for (size_t k = 1; k + 2 < l.words.size(); k += 3) corners.push_back(PointAt(l, k));
    int id = 0;
    if (ostrel::MakePlanarSheet({corners}, &id) != 0) Bad("the host made no sheet");
    out_ << "sheet " << id << ": " << ostrel::DescribeEntity(id) << "\n";
  }
  // The shape at the point turned about the vertical line through it.
  void Turn(const Line& l) {
    // The angle is word 1, so the point starts at word 2. The axis passes through that point and
    // not through the shape's centre, which means the shape also changes place unless the two
    // coincide.
    const svxPoint at = PointAt(l, 2), up{0, 0, 1};
    int id = 0;
    // Filled inside the condition below. The tests run from left to right and stop at the first
    // that holds, so the box is compared only after the shape was found and its box was read. A
    // point on the box's boundary counts as inside.
    svxBndBox box;
    // The nearest shape, as a click takes it, but only one the point touches: a turn far from
    // the point is never meant.
    if (ostrel::PickNearest(at, 42, &id) != 0 || id == 0 || cvxPartInqShapeBox(id, 0, &box) != 0 ||
        at.x < box.xMin || at.x > box.xMax || at.y < box.yMin || at.y > box.yMax || at.z < box.zMin ||
        at.z > box.zMax)
      Bad("no shape at the point");
    svxMatrix m;
    cvxMatInit(&m);
    cvxMatRotate(&m, Number(l.words[1]), &at, &up);
    if (cvxPartMoveTransform(id, &m) != 0) Bad("the host could not turn the shape");
    out_ << "turn " << id << ": " << ostrel::DescribeEntity(id) << "\n";
  }
  // "text at X Y Z STRING" makes a text entity; "text FIELD[:ITEM]" prints a form item.
  void Text(const Line& l) {
    // "at" can never be a field, because a field must be an integer, so the two meanings of the
    // verb do not collide.
    if (l.words[1] == "at") {
      // The table allows 2 words for the printing form, so the minimum for this one is checked
      // here, before words 2 to 5 are read.
      if (l.Count() < 6) Bad("usage: text at X Y Z STRING");
      int id = 0;
      if (ostrel::MakeText(PointAt(l, 2), l.Rest(5), kTextHeight, &id) != 0 || id == 0)
        Bad("the host made no text");
      out_ << "text " << id << ": " << ostrel::DescribeEntity(id) << "\n";
      return;
    }
    if (l.Count() != 2) Bad("usage: text FIELD[:ITEM] | text at X Y Z STRING");
    const auto [field, item] = FieldItem(l.words[1]);
    // Reads from the running command's form even after a "form" line; the chosen form is not
    // consulted here.
    const std::string form = ostrel::ActiveCommand();
    if (form.empty()) Bad("text: no command is active");
    out_ << "text " << l.words[1] << ": " << ostrel::FormItem(form, field, item) << "\n";
  }

  // Table lines address the shown form of a "form" line, else the running command's.
  std::string TableForm() const {
    // Gives a name in either case, because the table calls take a form name and have no separate
    // variant for the running command.
    const std::string form = shownForm_.empty() ? ostrel::ActiveCommand() : shownForm_;
    if (form.empty()) Bad("no form is shown and no command is active");
    return form;
  }
  // Field, row and column of words 1..3, the row and column inside the table.
  struct CellAt {
    // Kept beside the numbers so that Cell and Combo use the very form against which the row was
    // checked.
    std::string form;
    int field, row, col;
  };
  CellAt CellOf(const Line& l) const {
    CellAt c{TableForm(), Integer(l.words[1]), Integer(l.words[2]), Integer(l.words[3])};
    // Rows count from 0, so a table of 3 rows takes 0 to 2, and an empty one takes none. Columns
    // have no upper test here.
    if (c.row < 0 || c.row >= cvxTableRowCnt(c.form.c_str(), c.field) || c.col < 0)
      Bad("no cell " + l.words[2] + " " + l.words[3] + " in the " +
          std::to_string(cvxTableRowCnt(c.form.c_str(), c.field)) + " rows of field " + l.words[1]);
    return c;
  }
  // "cell FIELD ROW COL" prints the cell; with TEXT the user types it over the cell.
  void Cell(const Line& l) {
    // The cell is checked before the two uses part, so printing and typing refuse the same rows.
    const CellAt c = CellOf(l);
    if (l.Count() == 4) {
      out_ << "cell " << c.field << " " << c.row << " " << c.col << ": "
           << ostrel::TableCell(c.form, c.field, c.row, c.col) << "\n";
      return;
    }
    std::string err;
    // The text is the rest of the line from word 4 on, spaces included.
    Check(ostrel::EditTableCell(c.form, c.field, c.row, c.col, l.Rest(4), &err), "cell", err);
  }
  // "combo FIELD ROW COL" prints the chosen entry; with OPTION the user chooses it (1-based).
  void Combo(const Line& l) {
    const CellAt c = CellOf(l);
    char text[256] = {};
    int option = 0;
    if (l.Count() == 4) {
      // Both calls must confirm the cell before anything is printed; a plain text cell ends the
      // step instead of showing an empty choice.
      if (ostrel::TableComboOption(c.form, c.field, c.row, c.col) == 0 ||
          cvxTableComboGet(c.form.c_str(), c.field, c.row, c.col, text, &option) != 0)
        Bad("the cell is no combo");
      out_ << "combo " << c.field << " " << c.row << " " << c.col << ": " << option << " " << text << "\n";
      return;
    }
    // Choosing goes straight to the host, and its refusal is reported as a missing entry. OPTION
    // must be an integer, not the entry's text.
    if (cvxTableComboSetOption(c.form.c_str(), c.field, c.row, c.col, Integer(l.words[4])) != 0)
      Bad("the combo has no entry " + l.words[4]);
  }
  // The table's rows as lines of tab-separated cells, written whole or not at all.
  void TableFile(const Line& l) {
    const std::string form = TableForm();
    const int field = Integer(l.words[1]);
    const std::string path = OutPath(l.Rest(2));
    // The whole table is gathered in memory first, so that SaveWhole gets it in one piece and an
    // error while reading cells leaves the file untouched.
    std::ostringstream text;
    for (int r = 0; r < ostrel::TableRows(form, field); ++r) {
      // Rows hold no column count: cells past the last written one read as empty.
      std::vector<std::string> cells;
      // Reads a fixed number of columns, then drops the empty ones at the end. A row holding a,
      // nothing, c becomes three cells with an empty middle one, so later columns keep their
      // place; a row with no text becomes an empty line.
      for (int c = 0; c < kMaxColumns; ++c) cells.push_back(ostrel::TableCell(form, field, r, c));
      while (!cells.empty() && cells.back().empty()) cells.pop_back();
      for (size_t c = 0; c < cells.size(); ++c) text << (c ? "\t" : "") << cells[c];
      text << "\n";
    }
    const std::string rows = text.str();
    std::string cause;
    // The size is passed separately from the data, and the cause it fills in completes the
    // message.
    if (!platform::SaveWhole(path, rows.data(), rows.size(), &cause)) Bad("cannot write " + path + ": " + cause);
    out_ << "table " << field << ": " << ostrel::TableRows(form, field) << " rows to " << path << "\n";
  }

  // Height of each text that "text at" makes; the verb offers no way to choose another.
  static constexpr double kTextHeight = 3.5;
  // Columns past this number are not written by the "table" verb. Raising it adds one TableCell
  // call per row for each column.
  static constexpr int kMaxColumns = 64;

  // A reference to the caller's object, not a copy; RunJobText keeps it alive for the whole run.
  const JobOptions& options_;
  std::ostream& out_;
  std::string shownForm_;  // the shown form that field lines address; empty: the running command's
};

// Defined as a member so that it may take the addresses of the private steps. To add a verb, write
// the step and one row here: its word limits must cover every word that the step reads without a
// test of its own.
const std::vector<Runner::Verb>& Runner::Verbs() {
  // Built at the first call and then shared, so the reference returned stays valid. Run takes the
  // first row that matches, which means a second row with the same name would never be reached.
  static const std::vector<Verb> verbs = {
      {"load", 2, 2, "load NAME                    load the plug-in NAME.so beside ostrel", &Runner::Load},
      {"unload", 2, 2, "unload NAME                  unload a plug-in", &Runner::Unload},
      {"language", 2, 0, "language TEXT                host language (English, Korean, ...)", &Runner::Language},
      {"new", 1, 0, "new [NAME]                   empty part", &Runner::New},
      {"open", 2, 0, "open PATH                    open a part file (beside the job, else in the output folder)",
       &Runner::Open},
      {"import", 2, 0, "import PATH                  import a STEP (.stp, .step) or IGES (.igs, .iges) file",
       &Runner::Import},
      {"box", 7, 7, "box X1 Y1 Z1 X2 Y2 Z2        box from two corners (mm)", &Runner::Box},
      {"unite", 7, 0, "unite X Y Z X Y Z...         the shape at the first point united with those at the others",
       &Runner::Unite},
      {"subtract", 7, 0, "subtract X Y Z X Y Z...      the shapes at the other points cut from the first",
       &Runner::Subtract},
      {"color", 5, 0, "color INDEX X Y Z...         the shapes at the points take the palette colour INDEX",
       &Runner::Color},
      {"partvar", 3, 3, "partvar NAME VALUE           a part variable (its expression the value as written)",
       &Runner::PartVar},
      {"block", 8, 8, "block NAME XMIN XMAX YMIN YMAX ZMIN ZMAX  a block driven by the part variables",
       &Runner::Block},
      {"point", 4, 4, "point X Y Z                  point entity", &Runner::Point},
      {"line", 7, 13, "line X1 Y1 Z1 X2 Y2 Z2 [style N] [color N] [layer NAME]  line between two points (mm)", &Runner::LineVerb},
      {"arc", 7, 13, "arc CX CY CZ R A0 A1 [style N] [color N] [layer NAME]  arc in the XY plane, counter-clockwise from A0 to A1 (degrees)",
       &Runner::Arc},
      {"circle", 5, 11, "circle CX CY CZ R [style N] [color N] [layer NAME]  full circle in the XY plane", &Runner::Circle},
      {"plan", 1, 0, "plan [NAME]                  machining plan NAME owns the part and is active (none: the part)",
       &Runner::Plan},
      {"operation", 2, 0, "operation NAME [TEXT]        operation NAME of the open plan, its note TEXT",
       &Runner::Operation},
      {"start", 2, 2, "start NAME                   start a command with its form", &Runner::Start},
      {"sub", 2, 2, "sub NAME                     start a sub-command, its parent stays open", &Runner::Sub},
      {"run", 2, 2, "run NAME                     run a command without a form", &Runner::RunForm},
      {"item", 3, 0, "item FIELD[:ITEM] TEXT       text of a form field", &Runner::Item},
      {"select", 3, 3, "select FIELD POS             select list entry POS (1-based, 0 none)", &Runner::Select},
      {"check", 3, 3, "check FIELD 0|1              check state of a field", &Runner::CheckState},
      {"hostitem", 4, 0, "hostitem FORM FIELD[:ITEM] TEXT  text item of a host form the plug-ins read by name",
       &Runner::HostItem},
      {"hostselect", 4, 4, "hostselect FORM FIELD POS    select entry POS of a host form's list (entries added up to it)",
       &Runner::HostSelect},
      {"var", 4, 0, "var NAME int|double|text|text:N VALUE  set a form variable", &Runner::Var},
      {"pick", 4, 8, "pick FIELD id ID | pick FIELD shape|face|edge|curve|text|any at X Y Z | pick FIELD curves in X1 Y1 X2 Y2  pick into a field",
       &Runner::Pick},
      {"fieldpoint", 5, 5, "fieldpoint FIELD X Y Z       point into a data field", &Runner::FieldPoint},
      {"fieldpoints", 5, 0, "fieldpoints FIELD X Y Z X Y Z...  points into a data field, in order", &Runner::FieldPoints},
      {"number", 3, 3, "number FIELD VALUE           number into a data field", &Runner::FieldNumber},
      {"direction", 5, 5, "direction FIELD X Y Z        direction vector into a data field", &Runner::FieldDirection},
      {"clear", 2, 2, "clear FIELD                  empty a data field", &Runner::Clear},
      {"callback", 2, 4, "callback FIELD [NAME] [VALUE]  field callback (default <command>Cb; value: the form's own)",
       &Runner::Callback},
      {"tableevent", 4, 4, "tableevent FIELD KIND ROW    a table event (4 popup request, 5 row selected) and the callback",
       &Runner::TableEventVerb},
      {"rows", 2, 0, "rows FIELD [R|FIRST-LAST...]  print the table's row count, or the rows the user selects",
       &Runner::Rows},
      {"popup", 2, 2, "popup ENTRY                  pick an entry of the shown popup (starts that command)",
       &Runner::Popup},
      {"preview", 1, 1, "preview                      the command's preview (EO)", &Runner::Preview},
      {"apply", 1, 1, "apply                        apply the form", &Runner::Apply},
      {"end", 1, 1, "end                          end the command (Term)", &Runner::End},
      {"answer", 2, 0, "answer msgbox|response|filedialog VALUE  queue the next dialog answer", &Runner::Answer},
      {"save", 2, 0, "save PATH                    save the part as .o7, .stp/.step or .igs/.iges (by extension)",
       &Runner::Save},
      {"export", 2, 0, "export PATH                  write a copy as .o7, .stp/.step or .igs/.iges; the name stays",
       &Runner::Export},
      {"view", 2, 0, "view iso|front|top|...|NAME    standard view, zoomed to all, or a view stored in the part",
       &Runner::View},
      {"capture", 2, 4, "capture PATH [W H]           bitmap of the current view (default: window size)",
       &Runner::Capture},
      {"window", 3, 3, "window W H                   graphics window size in pixels", &Runner::Window},
      {"print", 1, 1, "print                        print the message line", &Runner::Print},
      {"echo", 1, 0, "echo TEXT                    print TEXT", &Runner::Echo},
      {"undo", 1, 2, "undo [N]                     take back the newest N steps (default 1)", &Runner::Undo},
      {"contents", 1, 1, "contents                     print the part's entities by class and its shapes' volumes",
       &Runner::Contents},
      {"views", 1, 1, "views                        print the names of the views stored in the part", &Runner::Views},
      {"registered", 1, 1, "registered                   print the counts of registered names", &Runner::Registered},
      {"form", 1, 2, "form [NAME]                  field lines go to the shown form NAME (alone: the command's)",
       &Runner::Form},
      {"layer", 2, 0, "layer NAME                   make the layer (when missing) active for new geometry",
       &Runner::Layer},
      {"cylinder", 9, 9, "cylinder X Y Z AX AY AZ R H  solid cylinder: base centre, axis, radius, height",
       &Runner::Cylinder},
      {"sheet", 10, 0, "sheet X Y Z X Y Z X Y Z...   planar sheet bounded by the polygon through the corners",
       &Runner::Sheet},
      {"turn", 5, 5, "turn DEG X Y Z               turn the shape at the point (inside its box) about the vertical",
       &Runner::Turn},
      {"text", 2, 0, "text FIELD[:ITEM] | text at X Y Z STRING  print a form text item | make a text entity",
       &Runner::Text},
      {"cell", 4, 0, "cell FIELD ROW COL [TEXT]    print a table cell (rows, columns from 0), or type TEXT over it", &Runner::Cell},
      {"combo", 4, 5, "combo FIELD ROW COL [OPTION] print a combo cell's choice, or choose OPTION (1-based)",
       &Runner::Combo},
      {"table", 3, 0, "table FIELD PATH             write the table's rows (tab-separated cells) to PATH",
       &Runner::TableFile},
  };
  return verbs;
}

}  // namespace

// The pointer stays valid until the program ends, because the text lives in a static string; the
// caller must not free it.
const char* Usage() {
  // Put together once, at the first call, by the lambda that is called on the spot.
  static const std::string text = [] {
    std::ostringstream s;
    s << "usage: ostrel run JOB [--out DIR]\n"
         "A job has one step per line; '#' starts a comment. Relative paths of save, export\n"
         "and file-dialog answers go into DIR; open and import read beside the job.\n"
         "Verbs:\n";
    for (const auto& v : Runner::Verbs()) s << "  " << v.usage << "\n";
    return s.str();
  }();
  return text.c_str();
}

// Runs the lines in order and stops at the first failure with 1; 0 means that every step went
// through. What earlier steps did to the part, the host and the files stays. name serves only as
// the prefix of error messages.
int RunJobText(const std::string& text, const std::string& name, const JobOptions& options,
               std::ostream& out, std::ostream& err) {
  // One runner for the whole text, so that a "form" line can affect the lines after it.
  Runner runner(options, out);
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so the number in a message is the one an
    // editor shows.
    ++number;
    Line l = Split(raw);
    // The empty test must come first, as words[0] would not exist. Only the first word is looked
    // at: a '#' later in the line is passed to the verb like any other word.
    if (l.words.empty() || l.words[0][0] == '#') continue;
    try {
      runner.Run(l);
    } catch (const StepError& e) {
      // Gives the place and reason, then the line itself, so that a mistyped word can be seen
      // without opening the job.
      err << name << ":" << number << ": " << e.text << "\n  > " << l.text << "\n";
      // The host may have said more than the step's own text, so its message line is added when
      // there is one.
      const std::string message = ostrel::MessageLine();
      if (!message.empty()) err << "  message line: " << message << "\n";
      return 1;
    } catch (const std::exception& e) {
      // StepError does not derive from std::exception, so this catches other failures, such as
      // those thrown by the filesystem or string functions, and ends the job in the same way.
      err << name << ":" << number << ": " << e.what() << "\n";
      return 1;
    }
  }
  return 0;
}

// options is taken by value because baseDir may be filled in below. The copy lives until
// RunJobText returns, which the references held by the runner need.
int RunJobFile(const std::string& path, JobOptions options, std::ostream& out, std::ostream& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << path << ": cannot read the job file\n";
    return 1;
  }
  std::ostringstream text;
  // An empty file gives an empty text, which runs no step and counts as success.
  text << in.rdbuf();
  // Lets a job name its files relative to itself: for "jobs/a.job" the base is "jobs". For a bare
  // "a.job" the parent is empty, and InPath then leaves paths relative to the current directory. A
  // base set by the caller is kept.
  if (options.baseDir.empty()) options.baseDir = fs::path(path).parent_path().string();
  return RunJobText(text.str(), path, options, out, err);
}

}  // namespace ostrel::jobs
