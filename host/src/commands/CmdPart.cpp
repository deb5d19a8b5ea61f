// Part family: extraction of entities into a component part.
#include "commands/CmdKernel.h"
#include "model/Guard.h"
#include "model/OpenParts.h"

namespace ostrel::commands {
namespace {

using model::Id;

int RunCompExtract(const CmdInput& in) {
  std::vector<Id> ids = in.Entities(1);
  const Id datum = in.Entity(2, {model::kDatum});
  std::string name = in.Text(4);
  int mode = static_cast<int>(in.NumberOr(21, 2.0));
  for (int f : {18, 3, 22, 23, 24, 25, 26}) in.NumberOr(f, 0.0);
  // The name becomes a file name beside the active part: no folders in it.
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..")
    Fail(Reason::kBadValue, "component name \"" + name + "\"");
  if (mode != 1 && mode != 2) Fail(Reason::kBadValue, "mode " + std::to_string(mode));
  if (ids.empty()) Fail(Reason::kMissingField, "field 1");
  // The component is a further open part, in the datum's frame; the active part stays as it is.
  try {
    model::ExtractToPart(ids, model::TheStore().Find(datum)->frame, name);
  } catch (const model::ModelError& e) {
    Fail(e.fault() == model::Fault::kNameTaken ? Reason::kBadValue : Reason::kKernelFailure, e.what());
  }
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"CdCompExtract", "part", RunCompExtract,
     "1 ent entities; 2 ent datum; 4 txt component name; 21 num mode; 18, 3, 22..26 num"},
});

}  // namespace
}  // namespace ostrel::commands
