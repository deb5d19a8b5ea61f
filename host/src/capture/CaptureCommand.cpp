// Host commands of the view family: the capture of the current view and stored views.
#include <cmath>

#include "capture/Capture.h"
#include "commands/CommandTable.h"
#include "view/ViewState.h"

namespace ostrel::capture {

namespace {

using commands::CmdInput;
using commands::Reason;

// A size field: absent or 0 takes the window's size; otherwise a whole number of pixels.
int SizeField(const CmdInput& in, int field) {
  double v = in.NumberOr(field, 0.0);
  if (!std::isfinite(v) || v < 0 || v > kMaxCaptureSide)
    commands::Fail(Reason::kBadValue, "field " + std::to_string(field) + ": size " + std::to_string(v));
  return (int)std::lround(v);
}

// 1: text path; 2: number width; 3: number height (pixels); 4, 5: not read.
int RunCgCapture(const CmdInput& in) {
  CaptureRequest req{in.Text(1), SizeField(in, 2), SizeField(in, 3)};
  if (req.path.empty()) commands::Fail(Reason::kBadValue, "field 1: empty path");
  std::string why;
  switch (RunCapture(req, &why)) {
    case CaptureError::kNone: return 0;
    case CaptureError::kBadPath:
    case CaptureError::kBadSize: commands::Fail(Reason::kBadValue, why);
    case CaptureError::kWriteFailed: commands::Fail(Reason::kFileError, why);
  }
  return 0;
}

// 1: text view name; 2, 3: not read. A name stored again takes the current view.
int RunViewSto(const CmdInput& in) {
  std::string name = in.Text(1);
  if (name.empty()) commands::Fail(Reason::kBadValue, "field 1: empty view name");
  view::StoreNamed(model::TheStore(), name, view::Current());
  return 0;
}

const bool kRows = commands::RegisterCommands({
    {"CdCgCapture", "view", RunCgCapture, "1 txt path; 2 num width; 3 num height", false},
    {"CdViewSto", "view", RunViewSto, "1 txt view name", false},
});

}  // namespace

}  // namespace ostrel::capture
