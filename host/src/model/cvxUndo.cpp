// Undo bundles, history operations, echo and the display switch.
#include <cstring>

#include "model/Guard.h"
#include "model/Session.h"
#include "model/Store.h"
#include "ostrel/part.h"

using namespace ostrel::model;

namespace ostrel::model {
// The session is built on the first call and lives until the program ends; the display functions
// below share its state through this reference.
PartSession& ThePart() {
  static PartSession part;
  return part;
}
}  // namespace ostrel::model

extern "C" {

int cvxUndoBundleStart(int flag) {
  return Guard("cvxUndoBundleStart", 0, [&] {
    TheStore().BundleStart();
    // The depth is read after the start, so it counts the bundle just opened; 0 is left to mean
    // failure.
    return TheStore().BundleDepth();
  });
}

int cvxUndoBundleEnd(int flag, int record, int last) {
  return Guard("cvxUndoBundleEnd", 1, [&] {
    // An end without a matching start is refused here, before it reaches the store.
    if (TheStore().BundleDepth() == 0) Fail(Fault::kBadArgument, "no open bundle");
    TheStore().BundleEnd();
    return 0;
  });
}

int cvxUndoRedo(int steps) {
  return Guard("cvxUndoRedo", 1, [&] {
    // Both values the plug-ins pass (1 and 2) take back one step.
    if (!TheStore().Undo()) Fail(Fault::kNothingToUndo);
    return 0;
  });
}

int cvxPartHistList(int reserved, int* count, int** ops) {
  ClearOut(count, ops);
  return Guard("cvxPartHistList", 1, [&] {
    std::vector<int> ids;
    for (const auto& h : TheStore().History()) ids.push_back(h.id);
    HandOut(ids, count, ops);
    return 0;
  });
}

int cvxPartHistRename(int op, const char* name, const char* reserved) {
  return Guard("cvxPartHistRename", 1, [&] {
    if (!name || !*name) Fail(Fault::kBadArgument, "empty name");
    // The same limit of 31 characters as for variable names; a longer name is refused, not
    // shortened.
    if (std::strlen(name) > 31) Fail(Fault::kNameTooLong, name);
    if (!TheStore().RenameHistory(op, name)) Fail(Fault::kNameTaken, name);
    return 0;
  });
}

void cvxHistDisable(void) { TheStore().SetHistoryEnabled(false); }
void cvxHistEnable(void) { TheStore().SetHistoryEnabled(true); }
int cvxPartRegenIsActive(void) { return 0; }

void cvxEchoStart(void) {
  GuardVoid("cvxEchoStart", [] { TheStore().EchoStart(); });
}

void cvxEchoEnd(void) {
  GuardVoid("cvxEchoEnd", [] { TheStore().EchoEnd(); });
}

// Returns the state from before the call, so that a caller can put it back afterwards.
int cvxDispStateSet(int on, int kept) {
  PartSession& p = ThePart();
  int prev = p.dispOn;
  // The display is on only when both arguments are nonzero: (1,1) gives 1, while (1,0) and (0,1)
  // give 0.
  p.dispOn = on == 0 ? 0 : (kept == 0 ? 0 : 1);
  return prev;
}

void cvxDispRedraw(void) {
  // A redraw request is counted and logged here; no drawing takes place in this function.
  ThePart().redraws++;
  ostrelLog("display", "redraw");
}

}  // extern "C"
