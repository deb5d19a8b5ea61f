// The count of undo steps, so that a command can tell whether its own steps are still the newest.
#include "model/Guard.h"
#include "model/Store.h"
#include "ostrel/part.h"

using namespace ostrel::model;

extern "C" int cvxUndoStepCount(void) {
  return Guard("cvxUndoStepCount", 0, [] { return static_cast<int>(TheStore().UndoSteps()); });
}
