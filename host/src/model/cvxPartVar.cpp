// Part variables: named values with their expression texts, kept among the part's items under
// a prefix no attribute item name takes, so that they are saved, reloaded and undone with them.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/DrivenBlocks.h"
#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/part.h"

using namespace ostrel::model;

namespace {

// cvxPartIns tests for the same five characters when it carries variables over, so the two must
// change together.
const char kPrefix[] = "$var:";

std::string VarName(const char* name, size_t size) {
  if (!name) Fail(Fault::kBadArgument, "variable name");
  std::string n(name, strnlen(name, size));
  if (n.empty()) Fail(Fault::kBadArgument, "variable without a name");
  // The limit applies to the bare name; the stored key is longer by the prefix.
  if (n.size() > 31) Fail(Fault::kNameTooLong, n);
  return kPrefix + n;
}

}  // namespace

extern "C" {

int cvxPartVarGet(const char* name, svxPartVar* var) {
  return Guard("cvxPartVarGet", 1, [&] {
    if (!var) Fail(Fault::kBadArgument, "variable record");
    // The bound of 256 lies well above the 31 characters accepted, so an overlong name is refused
    // and not silently cut.
    const std::string key = VarName(name, 256);
    for (const AtItem& it : TheStore().meta().partItems)
      if (it.name == key) {
        // Done only on a match, so an unknown name leaves the caller's record untouched.
        std::memset(var, 0, sizeof *var);
        // sizeof counts the terminator too, so 6 - 1 = 5 characters are dropped and "$var:width"
        // reads back as "width".
        CopyText(var->name, key.substr(sizeof kPrefix - 1), sizeof var->name);
        var->value = it.num;
        CopyText(var->expr, it.text, sizeof var->expr);
        return 0;
      }
    // An unknown variable is an ordinary answer: it returns 1 without raising a fault.
    return 1;
  });
}

int cvxPartVarSet(int count, const svxPartVar* vars, int /*flag*/) {
  return Guard("cvxPartVarSet", 1, [&] {
    if (count < 0 || (count > 0 && !vars)) Fail(Fault::kBadArgument, "variable records");
    std::vector<AtItem> items;
    // All records are checked and converted before the operation opens, so one bad name leaves
    // every variable as it was.
    for (int i = 0; i < count; ++i)
      items.push_back(AtItem{VarName(vars[i].name, sizeof vars[i].name), VX_ITEM_REAL,
                             std::string(vars[i].expr, strnlen(vars[i].expr, sizeof vars[i].expr)),
                             vars[i].value});
    Store& s = TheStore();
    Store::Op op(s, "PartVar", false);
    s.UpdateMeta([&](Meta& m) {
      for (AtItem& it : items) {
        // The search also sees items added earlier in this loop, so a name given twice ends up
        // once, with the later value.
        auto old = std::find_if(m.partItems.begin(), m.partItems.end(),
                                [&](const AtItem& x) { return x.name == it.name; });
        if (old != m.partItems.end())
          *old = std::move(it);
        else
          m.partItems.push_back(std::move(it));
      }
    });
    RebuildDrivenBlocks(s);
    op.Commit();
    return 0;
  });
}

}  // extern "C"
