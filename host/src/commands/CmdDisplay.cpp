// Display family: transparency toggled for listed entities (around captures).
#include "commands/CmdKernel.h"
#include "view/ViewState.h"

namespace ostrel::commands {
namespace {

// The transparency an entity held itself before the first of a pair of toggles (-1: none).
const char kWasItem[] = "$transparencyWas";
// An opaque entity toggles to this (percent).
constexpr int kToggledOn = 60;

using model::TheStore;

int RunTransToggle(const CmdInput& in) {
  model::Store& store = TheStore();
  for (model::Id id : in.Entities(1)) {
    model::EntPtr e = store.Find(id);
    // The calls come in pairs around a capture: the first remembers what the entity had, the
    // second gives exactly that back and leaves no trace of the round.
    if (const model::AtItem* was = e->FindItem(kWasItem)) {
      const int back = static_cast<int>(was->num);
      store.Update(id, [&](model::Entity& x) {
        std::erase_if(x.items, [](const model::AtItem& i) { return i.name == kWasItem; });
      });
      view::SetOwnTransparency(store, id, back);
      continue;
    }
    const int own = view::OwnTransparency(*e);
    store.Update(id, [&](model::Entity& x) {
      x.items.push_back(model::AtItem{kWasItem, 2, {}, static_cast<double>(own)});
    });
    view::SetTransparency(store, id, view::Transparency(store, *e) > 0 ? 0 : kToggledOn);
  }
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"CdTransToggle", "display", RunTransToggle, "1 ent entities", false},
});

}  // namespace
}  // namespace ostrel::commands
