// Display family: transparency toggled for listed entities (around captures).
#include "commands/CmdKernel.h"
#include "view/ViewState.h"

namespace ostrel::commands {
namespace {

// What a toggled-off entity had, so the second toggle gives it back.
const char kWasItem[] = "$transparencyWas";
// An opaque entity toggles to this (percent).
constexpr int kToggledOn = 60;

using model::TheStore;

int RunTransToggle(const CmdInput& in) {
  model::Store& store = TheStore();
  for (model::Id id : in.Entities(1)) {
    model::EntPtr e = store.Find(id);
    int now = view::Transparency(store, *e);
    if (now > 0) {
      view::SetTransparency(store, id, 0);
      store.Update(id, [&](model::Entity& x) {
        x.items.push_back(model::AtItem{kWasItem, 2, {}, static_cast<double>(now)});
      });
      continue;
    }
    const model::AtItem* was = e->FindItem(kWasItem);
    int back = was ? static_cast<int>(was->num) : kToggledOn;
    store.Update(id, [&](model::Entity& x) {
      std::erase_if(x.items, [](const model::AtItem& i) { return i.name == kWasItem; });
    });
    view::SetTransparency(store, id, back);
  }
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"CdTransToggle", "display", RunTransToggle, "1 ent entities"},
});

}  // namespace
}  // namespace ostrel::commands
