// Operations of a machining plan: kept with the part (so they are saved and undone with it),
// each one a set of numbered text attributes, listed for the plan that is the active root.
#include <cstring>
#include <string>

#include "geom/RootState.h"
#include "model/Guard.h"
#include "model/Store.h"
#include "ostrel/geom.h"

namespace {

using ostrel::model::Fault;
using ostrel::model::PlanOp;
using ostrel::model::Store;
using ostrel::model::TheStore;

// Attribute numbers under which AddPlanOperation files the name and note. cvxCmOpGetAttr2 reads by
// number, and operations are saved with the part, so changing these would hide the texts of
// existing operations.
constexpr int kNameAttr = 2;
constexpr int kNoteAttr = 10000;

// Searches the operations of all plans, not just the open one. The pointer refers into the store's
// own list, so use it before the list is changed and do not keep it.
const PlanOp* FindOp(int id) {
  for (const PlanOp& op : TheStore().meta().planOps)
    if (op.id == id) return &op;
  return nullptr;
}

}  // namespace

extern "C" {

OSTREL_API int cvxCmInqAl(int what, int* count, int** ops) {
  using namespace ostrel::model;
  ClearOut(count, ops);
  return Guard("cvxCmInqAl", 1, [&] {
    // Fail here leaves the lambda by itself, unlike the Fail in the geometry calls, whose result
    // is returned. The code after each check relies on that.
    if (what != 0) Fail(Fault::kBadArgument, "list kind " + std::to_string(what));
    const std::string& plan = ostrel::geom::PlanName();
    if (plan.empty()) Fail(Fault::kBadArgument, "no machining plan is open");
    std::vector<int> ids;
    for (const PlanOp& op : TheStore().meta().planOps)
      if (op.plan == plan) ids.push_back(op.id);
    HandOut(ids, count, ops);
    return 0;
  });
}

OSTREL_API int cvxCmOpGetAttr2(int op, int attr, int /*kind*/, int /*option*/, char* text) {
  using namespace ostrel::model;
  if (text) text[0] = '\0';
  return Guard("cvxCmOpGetAttr2", 1, [&] {
    if (!text) Fail(Fault::kBadArgument, "text");
    const PlanOp* o = FindOp(op);
    if (!o) Fail(Fault::kNoEntity, "operation " + std::to_string(op));
    auto it = o->attrs.find(attr);
    // An attribute that was never set is an ordinary answer: the call returns 1 with an empty text
    // and reports no fault.
    if (it == o->attrs.end()) return 1;
    // The caller's buffer must have room for 256 bytes.
    CopyText(text, it->second, 256);
    return 0;
  });
}

OSTREL_API int cvxCmOpSetAttr2(int op, int attr, int type, const char* text) {
  using namespace ostrel::model;
  return Guard("cvxCmOpSetAttr2", 1, [&] {
    if (!text) Fail(Fault::kBadArgument, "text");
    if (type != 2) Fail(Fault::kBadArgument, "attribute type " + std::to_string(type));
    if (!FindOp(op)) Fail(Fault::kNoEntity, "operation " + std::to_string(op));
    // Keeps at most 255 bytes, which with the terminator fit the 256 that cvxCmOpGetAttr2 copies
    // out. A text of 300 bytes loses its last 45.
    const std::string value(text, strnlen(text, 255));
    Store& s = TheStore();
    Store::Op step(s, "CmOpAttr", false);
    s.UpdateMeta([&](Meta& m) {
      // The operation is looked up again by id because the change must go into the Meta passed in;
      // FindOp gives only a const view.
      for (PlanOp& o : m.planOps)
        if (o.id == op) o.attrs[attr] = value;
    });
    step.Commit();
    return 0;
  });
}

}  // extern "C"

namespace ostrel {

int AddPlanOperation(const std::string& name, const std::string& note, int* id, std::string* err) {
  using namespace ostrel::model;
  if (id) *id = 0;
  return ControlCall("AddPlanOperation", err, [&] {
    const std::string& plan = geom::PlanName();
    if (plan.empty()) Fail(Fault::kBadArgument, "no machining plan is open");
    if (name.empty() || name.size() > 255 || note.size() > 255)
      Fail(Fault::kBadArgument, "an operation's name and note have 1 to 255 characters");
    Store& s = TheStore();
    Store::Op step(s, "CmOpAdd", false);
    int made = 0;
    s.UpdateMeta([&](Meta& m) {
      // The number comes from a counter kept in the same metadata as the operations: at 7, the new
      // operation gets 7 and the counter moves to 8.
      made = m.nextPlanOp++;
      m.planOps.push_back(PlanOp{made, plan, {{kNameAttr, name}, {kNoteAttr, note}}});
    });
    step.Commit();
    // Handed out only after the commit, so a failed call leaves the id at 0.
    if (id) *id = made;
  });
}

}  // namespace ostrel
