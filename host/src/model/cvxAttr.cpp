// Attribute items of shells and of the part.
#include <cmath>
#include <cstring>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/part.h"

using namespace ostrel::model;

namespace {

// Reads a record as the plug-ins fill it: the fixed buffers need not be terminated.
AtItem FromRecord(const svxAtItem& r) {
  AtItem it;
  // strnlen stops at the buffer's end, so a name that fills it without a terminator is read whole
  // and no further.
  it.name.assign(r.name, strnlen(r.name, sizeof r.name));
  if (it.name.empty()) Fail(Fault::kBadArgument, "item without a name");
  // Too long a name is refused, not cut: 63 bytes pass, 64 fail.
  if (it.name.size() > 63) Fail(Fault::kNameTooLong, it.name);
  it.kind = r.kind;
  if (it.kind != VX_ITEM_TEXT && it.kind != VX_ITEM_INT && it.kind != VX_ITEM_REAL)
    Fail(Fault::kBadArgument, "item kind " + std::to_string(r.kind));
  if (it.kind == VX_ITEM_TEXT) it.text.assign(r.text, strnlen(r.text, sizeof r.text));
  // An integer item drops its fraction toward zero (2.9 gives 2, -2.9 gives -2); a text item
  // stores 0.0 whatever number the caller left there.
  it.num = it.kind == VX_ITEM_INT ? std::trunc(r.num) : (it.kind == VX_ITEM_REAL ? r.num : 0.0);
  return it;
}

// Leaves r->name alone: the getters have just used it as the search key.
void ToRecord(const AtItem& it, svxAtItem* r) {
  r->kind = it.kind;
  r->num = it.num;
  CopyText(r->text, it.text, sizeof r->text);
}

// The name is the key. A match is overwritten in place, kind included, and keeps its position;
// otherwise the item goes to the end.
void SetItem(std::vector<AtItem>& items, AtItem it) {
  for (auto& x : items)
    if (x.name == it.name) {
      x = std::move(it);
      return;
    }
  items.push_back(std::move(it));
}

std::string ItemName(const svxAtItem* r) {
  if (!r) Fail(Fault::kBadArgument, "item record");
  std::string n(r->name, strnlen(r->name, sizeof r->name));
  if (n.empty()) Fail(Fault::kBadArgument, "item without a name");
  return n;
}

}  // namespace

extern "C" {

int cvxShellAtItemGet(int shell, int reserved, svxAtItem* item) {
  return Guard("cvxShellAtItemGet", 1, [&] {
    std::string n = ItemName(item);
    EntPtr e = NeedEntity(NeedShape(shell));
    const AtItem* it = e->FindItem(n);
    if (!it) return 1;
    // e must outlive this use, as it shares ownership of the record that holds the item.
    ToRecord(*it, item);
    return 0;
  });
}

int cvxShellAtItemSet(int shell, int reserved, const svxAtItem* item) {
  return Guard("cvxShellAtItemSet", 1, [&] {
    if (!item) Fail(Fault::kBadArgument, "item record");
    // The record is parsed and the shape resolved before the scope opens, so bad input fails with
    // nothing to take back.
    AtItem it = FromRecord(*item);
    Id sid = NeedShape(shell);
    Store& s = TheStore();
    Store::Op op(s, "Attribute", false);
    s.Update(sid, [&](Entity& e) { SetItem(e.items.mut(), it); });
    op.Commit();
    return 0;
  });
}

int cvxPartAtItemGet(int reserved, svxAtItem* item) {
  return Guard("cvxPartAtItemGet", 1, [&] {
    std::string n = ItemName(item);
    for (const auto& it : TheStore().meta().partItems)
      if (it.name == n) {
        ToRecord(it, item);
        return 0;
      }
    // A miss empties the text but leaves kind and number as the caller had them.
    item->text[0] = '\0';
    return 1;
  });
}

int cvxPartAtItemSet(int reserved, const svxAtItem* item) {
  return Guard("cvxPartAtItemSet", 1, [&] {
    if (!item) Fail(Fault::kBadArgument, "item record");
    AtItem it = FromRecord(*item);
    Store& s = TheStore();
    Store::Op op(s, "Attribute", false);
    // Part items live in Meta, so undo restores them with the layers and plan operations.
    s.UpdateMeta([&](Meta& m) { SetItem(m.partItems, it); });
    op.Commit();
    return 0;
  });
}

}  // extern "C"
