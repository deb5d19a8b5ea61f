// Copy family: picked faces copied in place as new sheets.
#include <gp_Trsf.hxx>

#include "commands/CmdKernel.h"
#include "model/Kernel.h"

namespace ostrel::commands {
namespace {

// One new sheet per connected group of the faces of one shape, carrying the faces' colours.
int RunAllCopy(const CmdInput& in) {
  const std::vector<model::Id> faces = in.Entities(2, {model::kFace});
  in.NumberOr(46, 0.0);
  if (model::CopyEntities(faces, gp_Trsf()).empty()) Fail(Reason::kNothingMade, "no copy");
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"CdAllCopy", "copy", RunAllCopy,
     "2 ent faces (one sheet per connected group of one shape's faces); 38 record; 46 num"},
});

}  // namespace
}  // namespace ostrel::commands
