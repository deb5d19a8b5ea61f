// cvxView… and the view side of cvxDisp…: thin shims over the view state.
#include "capture/Capture.h"
#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/view.h"
#include "view/ViewState.h"

using namespace ostrel;

extern "C" {

// Either pointer may be null when the caller wants only the other value.
int cvxViewGet(svxMatrix* frame, double* scale) {
  return model::Guard("cvxViewGet", 1, [&] {
    const view::View& v = view::Current();
    if (frame) view::ToMatrix(v, frame);
    if (scale) *scale = v.scale;
    return 0;
  });
}

// A scale of 0 or less keeps the current one: with 80 in use, passing 0 leaves 80. The view is
// assigned only after both checks, so a refused frame changes nothing.
int cvxViewSet(const svxMatrix* frame, double scale) {
  return model::Guard("cvxViewSet", 1, [&] {
    if (!frame) model::Fail(model::Fault::kBadArgument, "no frame");
    auto v = view::FromMatrix(*frame, scale > 0 ? scale : view::Current().scale);
    if (!v) model::Fail(model::Fault::kBadArgument, "degenerate view frame");
    view::Current() = *v;
    return 0;
  });
}

int cvxViewStd(int number, double scale) {
  return model::Guard("cvxViewStd", 1, [&] {
    auto v = view::StandardAxes(number);
    if (!v) model::Fail(model::Fault::kBadArgument, "no standard view " + std::to_string(number));
    view::View& cur = view::Current();
    // StandardAxes returns a view centred on the origin with the default scale. Both are replaced
    // before the assignment, so only the direction of view changes unless a scale is given.
    v->centre = cur.centre;
    v->scale = scale > 0 ? scale : cur.scale;
    cur = *v;
    return 0;
  });
}

int cvxViewOrigin(const svxPoint* centre) {
  return model::Guard("cvxViewOrigin", 1, [&] {
    if (!centre) model::Fail(model::Fault::kBadArgument, "no point");
    view::Current().centre = model::ToPnt(*centre);
    return 0;
  });
}

int cvxViewExtent(double extent) {
  return model::Guard("cvxViewExtent", 1, [&] {
    // Written as a negation so that NaN is refused too, since any comparison with NaN is false.
    if (!(extent > 0)) model::Fail(model::Fault::kBadArgument, "extent must be positive");
    view::Current().scale = extent;
    return 0;
  });
}

// An empty scene is not an error: ZoomAll's false is dropped, the view stays and the result is 0.
int cvxDispZoomAll(int redraw) {
  return model::Guard("cvxDispZoomAll", 1, [&] {
    view::ZoomAll(false);
    return 0;
  });
}

int cvxDispZoomAllIncludeDim(int redraw) {
  return model::Guard("cvxDispZoomAllIncludeDim", 1, [&] {
    view::ZoomAll(true);
    return 0;
  });
}

// The window's corner is reported as (0, 0) whatever window is asked for. Null outputs are
// skipped.
int cvxDispWindowRectGet(int window, int pixels, int* x, int* y, int* width, int* height) {
  return model::Guard("cvxDispWindowRectGet", 1, [&] {
    if (x) *x = 0;
    if (y) *y = 0;
    if (width) *width = view::TheWindow().width;
    if (height) *height = view::TheWindow().height;
    return 0;
  });
}

int cvxEntTransSet(int count, const int* ids, int percent) {
  return model::Guard("cvxEntTransSet", 1, [&] {
    model::Store& s = model::TheStore();
    // A count of 0 may come with a null array.
    if (count < 0 || (count > 0 && !ids)) model::Fail(model::Fault::kBadArgument, "no ids");
    // Checks every id before the operation opens, so one unknown id fails the call with no
    // transparency changed.
    for (int i = 0; i < count; ++i)
      if (!s.Find(ids[i])) model::Fail(model::Fault::kNoEntity, "id " + std::to_string(ids[i]));
    model::Store::Op op(s, "Transparency", false);
    for (int i = 0; i < count; ++i) view::SetTransparency(s, ids[i], percent);
    op.Commit();
    return 0;
  });
}

// Gives the effective value, inherited from the owner when the entity has none. -1 means an
// unknown id or a failure, while 0 means opaque.
int cvxEntTransGet(int id) {
  return model::Guard("cvxEntTransGet", -1, [&] {
    model::EntPtr e = model::TheStore().Find(id);
    return e ? view::Transparency(model::TheStore(), *e) : -1;
  });
}

// An unknown triad number reads as hidden, the same 0 as a failure.
int cvxVisDispStatusGet(int triad) {
  return model::Guard("cvxVisDispStatusGet", 0, [&] { return view::TriadShown(triad) ? 1 : 0; });
}

}  // extern "C"

namespace ostrel {

void ResetView() {
  model::GuardVoid("ResetView", [] { view::Reset(); });
}

// A refused size leaves the window as it was. The view is not refitted, but the new proportions
// count in the next zoom.
bool SetWindowSize(int width, int height) {
  if (width < 1 || height < 1 || width > capture::kMaxCaptureSide ||
      height > capture::kMaxCaptureSide)
    return false;
  view::TheWindow() = view::Window{width, height};
  return true;
}

// A number other than 0 or 1 does nothing, because SetTriad ignores it.
void ToggleTriad(int triad) { view::SetTriad(triad, !view::TriadShown(triad)); }

// False covers a name not found, stored text that gives no valid view, and a failure; the current
// view is kept in each case.
bool RestoreNamedView(const std::string& name) {
  return model::Guard("RestoreNamedView", false, [&] {
    auto v = view::FindNamed(model::TheStore(), name);
    if (!v) return false;
    view::Current() = *v;
    return true;
  });
}

std::vector<std::string> NamedViewNames() {
  return model::Guard("NamedViewNames", std::vector<std::string>{}, [] { return view::NamedViews(model::TheStore()); });
}

// Returns 0 on success and 1 on failure. The capture's reason is logged even when err is null.
int CaptureViewToFile(const std::string& path, int width, int height, std::string* err) {
  return model::Guard("CaptureViewToFile", 1, [&] {
    capture::CaptureRequest req{path, width, height};
    std::string why;
    if (capture::RunCapture(req, &why) == capture::CaptureError::kNone) return 0;
    model::LogFailure("CaptureViewToFile", why);
    if (err) *err = why;
    return 1;
  });
}

}  // namespace ostrel
