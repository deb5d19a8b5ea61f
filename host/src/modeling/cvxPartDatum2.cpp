// The preview datum plane: drawn while a command shows its echo, gone when the echo ends.
#include <cstdio>
#include <string>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "model/Store.h"
#include "ostrel/modeling.h"
#include "session/host_internal.h"

using namespace ostrel::model;

extern "C" {

int cvxPartDatum2(const svxMatrix* frame, int style, int flag) {
  (void)style;
  (void)flag;
  return Guard("cvxPartDatum2", 1, [&] {
    if (!frame) Fail(Fault::kBadArgument, "frame");
    Store& s = TheStore();
    // Outside an echo nothing would take the plane away again: a preview must not become part
    // of the model, so the call draws nothing there.
    if (s.EchoDepth() == 0) Fail(Fault::kBadArgument, "a preview datum outside an echo");
    Entity e;
    e.cls = kDatum;
    e.frame.Transform(ToTrsf(*frame));
    const gp_Pnt o = e.frame.Location();
    const gp_Dir n = e.frame.Direction();
    Store::Op op(s, "Datum", false);  // a preview is no operation of the part's history
    s.AddEntity(std::move(e));
    op.Commit();
    char line[160];
    // + 0.0: no "-0" in the log
    std::snprintf(line, sizeof line, "preview datum at (%g, %g, %g) normal (%g, %g, %g)", o.X() + 0.0,
                  o.Y() + 0.0, o.Z() + 0.0, n.X() + 0.0, n.Y() + 0.0, n.Z() + 0.0);
    ostrel::AppendLog("model", line);
    return 0;
  });
}

}  // extern "C"
