// One command, one undo step: every apply (and every run of a command without a form) of the
// example jobs is taken back by one undo, which leaves the part exactly as it was before the
// apply (entities, ids, stamps, colours, items, volumes, layers, plan values, history) with no
// stray entity; the job then goes on from the applied model.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "ostrel/commandctl.h"
#include "ostrel/modelctl.h"

namespace {

struct UndoJob {
  const char* job;
  std::vector<const char*> before;  // jobs whose parts this one opens, run first as they are
};

class UndoJobs : public JobTest, public ::testing::WithParamInterface<UndoJob> {
 protected:
  ostrel::jobs::JobOptions Options() const {
    ostrel::jobs::JobOptions options;
    options.outDir = (tmp / "output").string();
    options.pluginDir = OSTREL_INSTALL_DIR;
    options.baseDir = VEMRA_SOURCE_DIR "/examples";
    return options;
  }
  // Runs lines of the job; a failing line fails the test with the job's line number.
  void RunLines(const std::string& text, int firstLine) {
    std::ostringstream o, e;
    const int rc = ostrel::jobs::RunJobText(text, std::string(GetParam().job) + " from line " +
                                                      std::to_string(firstLine), Options(), o, e);
    ASSERT_EQ(rc, 0) << e.str();
  }
  // The first lines where two contents differ, for the failure message.
  static std::string Difference(const std::vector<std::string>& was, const std::vector<std::string>& now) {
    std::ostringstream out;
    size_t shown = 0;
    for (size_t i = 0; i < std::max(was.size(), now.size()) && shown < 6; ++i) {
      const std::string a = i < was.size() ? was[i] : "(none)", b = i < now.size() ? now[i] : "(none)";
      if (a == b) continue;
      out << "\n  was: " << a << "\n  now: " << b;
      ++shown;
    }
    return out.str();
  }
  // Applies the line and checks that one undo takes it back exactly; the applied model is then
  // put back so that the job goes on. `started` is the part as the command found it: what the
  // command did itself before the apply (a pending preview the apply takes back and makes for
  // real) may be undone with it, back to how the command found the part; nothing else.
  void CheckOneStep(const std::string& line, int number, const std::set<std::string>& started,
                    std::vector<std::string>* walked) {
    const std::string command = line.rfind("run ", 0) == 0 ? line.substr(4) : ostrel::ActiveCommand();
    walked->push_back(command);
    const std::vector<std::string> before = ostrel::PartContents();
    const int steps = cvxUndoStepCount();
    RunLines(line + "\n", number);
    if (HasFatalFailure()) return;
    const std::vector<std::string> applied = ostrel::PartContents();
    const int made = cvxUndoStepCount() - steps;  // 0 or less when it took back steps of its own
    const std::string where = std::string(GetParam().job) + ":" + std::to_string(number) + " " + command;
    EXPECT_LE(made, 1) << where << ": one apply is at most one undo step";
    if (applied == before) return;
    const auto kept = ostrel::KeepModel();
    EXPECT_EQ(cvxUndoRedo(1), 0) << where << ": the apply changed the part and left no undo step";
    const std::vector<std::string> undone = ostrel::PartContents();
    const std::set<std::string> was(before.begin(), before.end());
    std::vector<std::string> stray, lost;
    for (const std::string& l : undone)
      if (!was.count(l) && !started.count(l)) stray.push_back(l);
    const std::set<std::string> now(undone.begin(), undone.end());
    for (const std::string& l : before)
      if (!now.count(l) && started.count(l)) lost.push_back(l);
    EXPECT_TRUE(stray.empty() && lost.empty())
        << where << ": one undo leaves the part as before the apply (" << made << " steps made)"
        << Difference(before, undone);
    ostrel::PutBackModel(kept);
    EXPECT_TRUE(ostrel::PartContents() == applied) << where << ": the applied part comes back";
  }
};

bool StartsWith(const std::string& s, const char* word) {
  const size_t n = std::char_traits<char>::length(word);
  return s.compare(0, n, word) == 0 && (s.size() == n || s[n] == ' ');
}

TEST_P(UndoJobs, EveryApplyIsOneUndoStepThatUndoesExactly) {
  for (const char* job : GetParam().before) ASSERT_EQ(RunExample(job), 0) << job << ": " << err.str();
  std::ifstream in(std::string(VEMRA_SOURCE_DIR "/examples/") + GetParam().job);
  ASSERT_TRUE(in) << GetParam().job;
  std::string raw, segment, formLine;
  std::set<std::string> started;
  int number = 0, segmentStart = 1;
  std::vector<std::string> walked;
  while (std::getline(in, raw)) {
    ++number;
    const std::string line = raw.substr(0, raw.find_last_not_of(" \t\r") + 1);
    const bool step = StartsWith(line, "apply") || StartsWith(line, "run");
    if (!step) {
      // A "form" line addresses the lines after it until a start; the runner of the next
      // stretch must hear it again while that form is still shown.
      if (StartsWith(line, "form")) formLine = line == "form" ? "" : line.substr(5);
      if (StartsWith(line, "start") || StartsWith(line, "sub")) {
        formLine.clear();
        // The part as the command finds it.
        RunLines(segment, segmentStart);
        if (HasFatalFailure()) return;
        const std::vector<std::string> c = ostrel::PartContents();
        started = std::set<std::string>(c.begin(), c.end());
        segment.clear();
        segmentStart = number;
      }
      segment += line + "\n";
      continue;
    }
    RunLines(segment, segmentStart);
    if (HasFatalFailure()) return;
    if (line.rfind("run ", 0) == 0) {
      const std::vector<std::string> c = ostrel::PartContents();
      started = std::set<std::string>(c.begin(), c.end());
    }
    CheckOneStep(line, number, started, &walked);
    if (HasFatalFailure()) return;
    segment = !formLine.empty() && ostrel::FormShown(formLine) ? "form " + formLine + "\n" : "";
    segmentStart = number + 1;
  }
  RunLines(segment, segmentStart);
  ASSERT_FALSE(walked.empty()) << "the job applies nothing";
  std::cout << GetParam().job << " applies:";
  for (const std::string& c : walked) std::cout << " " << c;
  std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Examples, UndoJobs,
    // The sample and electrode list jobs apply no command.
    ::testing::Values(UndoJob{"electrode.job", {}}, UndoJob{"shape.job", {}},
                      UndoJob{"mold.job", {}}, UndoJob{"curves.job", {}}, UndoJob{"recognize.job", {}},
                      UndoJob{"electrode_docs.job", {"electrode.job", "recognize.job"}},
                      UndoJob{"electrode_sheets.job", {"electrode.job"}},
                      UndoJob{"holeplate.job", {}},
                      UndoJob{"bolts.job", {}}, UndoJob{"checks.job", {}}, UndoJob{"drawing.job", {}},
                      UndoJob{"inspection.job", {}}, UndoJob{"surface.job", {}}, UndoJob{"utility.job", {}}),
    [](const auto& i) {
      std::string name = i.param.job;
      name = name.substr(0, name.find('.'));
      name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
      return name;
    });


// A job takes back steps as the user does and shows what the part holds.
TEST_F(JobTest, UndoTakesBackStepsAndContentsShowsThePart) {
  ASSERT_EQ(Run("new P\nbox 0 0 0 10 10 10\nbox 20 0 0 30 20 10\ncontents\nundo\ncontents\n"), 0) << err.str();
  const std::string text = out.str();
  const size_t first = text.find("contents: "), second = text.find("contents: ", first + 1);
  ASSERT_NE(second, std::string::npos) << text;
  const std::string two = text.substr(first, second - first), one = text.substr(second);
  EXPECT_NE(two.find("shape (42) 2"), std::string::npos) << two;
  EXPECT_NE(two.find("face (43) 12"), std::string::npos) << two;
  EXPECT_NE(two.find("edge (46) 24"), std::string::npos) << two;
  EXPECT_NE(two.find(" volume 1000\n"), std::string::npos) << two;
  EXPECT_NE(two.find(" volume 2000\n"), std::string::npos) << two;
  EXPECT_NE(text.find("undo 1: "), std::string::npos) << text;
  EXPECT_NE(one.find("shape (42) 1"), std::string::npos) << one;
  EXPECT_EQ(one.find(" volume 2000"), std::string::npos) << "the second box is taken back: " << one;
  EXPECT_EQ(Count(42), 1);

  EXPECT_EQ(Run("undo 2\necho after\n"), 1);
  EXPECT_NE(err.str().find("nothing left to undo after 1 of 2 steps"), std::string::npos) << err.str();
  EXPECT_EQ(Count(42), 0) << "the first box went with the one step there was";
  EXPECT_EQ(Run("undo 0\n"), 1);
  EXPECT_NE(err.str().find("at least 1 step"), std::string::npos) << err.str();
}

}  // namespace
