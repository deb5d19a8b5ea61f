/*
 * Tests the picked curves for duplicates, for open loops or for both, inside one undo bundle.
 * KvCheckCurve reads the form and its globals and passes them to RunChecks, which leaves the plan
 * if one is active, does the work in the part and goes back. The duplicate search runs first
 * because the loop test may depend on its list of kept curves. A CheckResult brings the outcome
 * back, and the message boxes are built from it once the view is restored.
 */
#include "CheckCurve.h"

#include <cstdio>

#include "CurveGlobals.h"
#include "CurveNetwork.h"
#include "MessageTable.h"
#include "PlanTrip.h"
#include "VisHistory.h"
#include "platform/text.h"

namespace {

const char kTitle[] = "Vemra";
const char kBadTolerance[] = "The tolerance must be greater than 0.";
constexpr int kMsgNote = 11;
constexpr int kMsgHistory = 30;
constexpr int kMsgBlanked = 35;
constexpr int kMsgErased = 36;
constexpr int kMsgClosed = 37;
constexpr int kMsgOpen = 38;
constexpr int kCheckLoopsOnly = 1;
constexpr int kCheckDuplicatesOnly = 2;
constexpr size_t kMessageBytes = 255;

// Exactly two "%d" and no other conversion ("%%" is a plain percent sign).
bool IsTwoCountFormat(const std::string& text) {
  // Widths and other conversions fail, such as "%5d", and so does a lone "%" at the end. That is
  // what lets FormatCountMessage pass a table text to snprintf with two ints.
  int counts = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      // Stepping over the second sign makes "%%d" a percent sign and a letter, not a count.
      ++i;
    } else if (i + 1 < text.size() && text[i + 1] == 'd') {
      ++counts;
      ++i;
    } else {
      return false;
    }
  }
  return counts == 2;
}

// Cut to the byte limit, and back to the start of a character that the cut would break.
std::string Bounded(const std::string& text) { return platform::CutUtf8(text, kMessageBytes); }

void ShowBox(const std::string& text) {
  const std::string note = GetMsg(gMessageTable, kMsgNote);
  cvxMessageBox(2, 1, kTitle, text.c_str(), note.c_str(), nullptr);
}

// The defaults stand for a check that found nothing: closed stays true when the loop test is
// skipped, so the mode must be looked at before it is reported. ran stays false without an active
// root, and then no box is shown.
struct CheckResult {
  int duplicates = 0;
  bool closed = true;
  bool inPlan = false;
  bool ran = false;
};

// Steps from the active root to the return to the plan; the arrays stay the caller's.
CheckResult RunChecks(int pickedCount, int* picked, double tol, int mode, int action, int* keptCount,
                      HostIdArray* kept, HostIdArray* dups) {
  CheckResult r;
  int rootId = 0, rootType = 0;
  QueryActiveRoot(&rootId, &rootType);
  // Leaving here is only possible before the undo bundle opens; every later path has to reach the
  // calls that close it and put the display and the plan back.
  if (rootId == 0) return r;
  r.ran = true;
  r.inPlan = rootType == kPlanRootType;
  cvxUndoBundleStart(0);
  int display = 1;
  cvxDispState(0, &display);
  SavedPlanView view;
  if (r.inPlan) LeavePlanForPart(&view);
  if (mode != kCheckLoopsOnly) {
    FindOverlapCrvs(pickedCount, picked, keptCount, kept, &r.duplicates, dups, tol);
    if (r.duplicates > 0) {
      if (action == 0)
        cvxEntBlank(0, r.duplicates, *dups);
      else
        cvxPartErase(r.duplicates, *dups);
      // The message tells what was done, not what was asked.
      int done = 0;
      // If 5 duplicates were found but 4 are really blanked, 4 is reported. A count of 0
      // suppresses the message and makes the loop test below use the full pick instead of the kept
      // list.
      for (int i = 0; i < r.duplicates; ++i)
        done += action == 0 ? cvxEntIsBlanked((*dups)[i]) != 0 : cvxEntExists((*dups)[i], -1) == 0;
      r.duplicates = done;
    }
  }
  if (mode != kCheckDuplicatesOnly) {
    // The duplicates are out of the way: only the curves kept are chained.
    r.closed = r.duplicates > 0 ? CheckClosedLoops(*keptCount, *kept, tol, 1) == 1
                                : CheckClosedLoops(pickedCount, picked, tol, 1) == 1;
  }
  if (r.inPlan) ReturnToPlan(view);
  cvxDispState(1, display);
  cvxUndoBundleEnd(0, 0);
  cvxDispRedraw();
  return r;
}

}  // namespace

std::string FormatCountMessage(const std::string& text, int picked, int duplicates) {
  // A text without the two places still gets its numbers: "Blanked" with 12 and 3 becomes "Blanked
  // 12 3".
  if (!IsTwoCountFormat(text)) return Bounded(text + " " + std::to_string(picked) + " " + std::to_string(duplicates));
  char buffer[kMessageBytes * 2 + 64];
  std::snprintf(buffer, sizeof buffer, text.c_str(), picked, duplicates);
  return Bounded(buffer);
}

extern "C" int KvCheckCurve(int idData) {
  // Host errors, messages and prompts stay off until the matching calls at the end, so no return
  // may be added in between.
  cvxErrDisable();
  cvxMsgDisable();
  cvxPromptDisable();
  const double tol = VgKvCheckCrvTol;
  const int mode = VgKvCheckCrvMode;
  const int action = VgKvCheckCrvAction;
  int pickedCount = 0, keptCount = 0;
  HostIdArray picked = nullptr, kept = nullptr, dups = nullptr;
  CheckResult r;
  // Zero, a negative value and NaN fail this test. The picks are then not read, the three arrays
  // stay null, and the complaint waits until messages are enabled again.
  const bool toleranceOk = tol > 0;
  if (toleranceOk && cvxDataGetEnts(idData, 1, &pickedCount, &picked) == 0)
    r = RunChecks(pickedCount, picked, tol, mode, action, &keptCount, &kept, &dups);
  if (r.ran) {
    // Reported back in the plan, after the view is restored.
    if (mode != kCheckLoopsOnly && r.duplicates > 0)
      ShowBox(FormatCountMessage(GetMsg(gMessageTable, action == 0 ? kMsgBlanked : kMsgErased), pickedCount,
                                 r.duplicates));
    if (mode != kCheckDuplicatesOnly) ShowBox(GetMsg(gMessageTable, r.closed ? kMsgClosed : kMsgOpen));
    // The history entry is renamed for a check in a part, not for one started from a plan.
    if (!r.inPlan) RenameLastHistory(GetMsg(gMessageTable, kMsgHistory).c_str());
  }
  cvxMemFree(picked);
  cvxMemFree(kept);
  cvxMemFree(dups);
  cvxErrEnable();
  cvxMsgEnable();
  cvxPromptEnable();
  if (!toleranceOk) cvxMsgDisp(kBadTolerance);
  return 0;
}

extern "C" int KvCheckCurveEO(int) {
  char form[32] = {};
  cvxCmdInqActive(form);
  const int mode = VgKvCheckCrvMode;
  // Mode 2 gives field 4 the value -1 and mode 1 does the same to field 3; mode 0 gives both
  // fields 1.
  cvxFormFieldVisSet(form, 4, mode == kCheckDuplicatesOnly ? -1 : 1);
  cvxFormFieldVisSet(form, 3, mode == kCheckLoopsOnly ? -1 : 1);
  return 0;
}
