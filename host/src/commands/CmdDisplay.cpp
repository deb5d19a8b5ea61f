// Display family: transparency toggled for listed entities (around captures), and the
// display commands sent as strings: blanking of everything, triads, list refreshes.
#include "commands/HostStrings.h"

#include "commands/CmdKernel.h"
#include "ostrel/view.h"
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
        std::erase_if(x.items.mut(), [](const model::AtItem& i) { return i.name == kWasItem; });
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

// Every entity that has a visibility of its own (faces and edges follow their shape).
std::vector<model::Id> OwnVisibility(const model::Store& s) {
  std::vector<model::Id> ids;
  for (const auto& [id, e] : s.All())
    if (!e->owner) ids.push_back(id);
  return ids;
}

// Shows every blanked entity, also those the user blanked.
void UnBlankAll() {
  model::Store& s = TheStore();
  model::Store::Op op(s, "UnBlankAll", false);
  for (model::Id id : OwnVisibility(s))
    if (s.Find(id)->blanked) s.Update(id, [](model::Entity& x) { x.blanked = false; });
  op.Commit();
}

// Shown entities become blanked and blanked ones shown: after blanking a set from a fully shown
// part, only that set stays shown.
void SwapVisibility() {
  model::Store& s = TheStore();
  model::Store::Op op(s, "SwapVis", false);
  for (model::Id id : OwnVisibility(s)) s.Update(id, [](model::Entity& x) { x.blanked = !x.blanked; });
  op.Commit();
}

struct DisplayString {
  const char* name;
  void (*run)();
};

const DisplayString kDisplayStrings[] = {
    {"CdUnBlankAll", UnBlankAll},
    {"CdSwapVis", SwapVisibility},
    {"CdVFrmTriadDisp", [] { ostrel::ToggleTriad(VX_TRIAD_FRAME); }},
    {"CdVCpsTriadDisp", [] { ostrel::ToggleTriad(VX_TRIAD_COMPASS); }},
    // The layer list and point snapping are not drawn here: recording the run is all of it.
    {"CdLyrListRegen", [] {}},
    {"PntSnpOff", [] {}},
};

}  // namespace

bool RunDisplayString(const std::string& name) {
  for (const DisplayString& d : kDisplayStrings) {
    if (name != d.name) continue;
    d.run();
    return true;
  }
  return false;
}

}  // namespace ostrel::commands
