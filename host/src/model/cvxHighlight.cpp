// Highlighted entities: display state of the session, outside the part's undo.
#include <algorithm>
#include <string>
#include <vector>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/part.h"

using namespace ostrel::model;

namespace {
// Keeps one process-wide list of highlighted entity ids, in the order they were highlighted and
// without duplicates. Ids are checked when added and filtered again when read, because an entity
// can vanish in between.
std::vector<int>& Highlighted() {
  static std::vector<int> ids;
  return ids;
}
}  // namespace

extern "C" {

int cvxEntHighlight(int id) {
  return Guard("cvxEntHighlight", 1, [&] {
    NeedEntity(id);
    std::vector<int>& h = Highlighted();
    if (std::find(h.begin(), h.end(), id) == h.end()) h.push_back(id);
    ostrelLog("display", ("highlight " + std::to_string(id)).c_str());
    return 0;
  });
}

void cvxEntUnhighlightAll(void) {
  Highlighted().clear();
  ostrelLog("display", "unhighlight all");
}

}  // extern "C"

namespace ostrel {
std::vector<int> HighlightedEntities() {
  std::vector<int> out;
  // An id the store no longer finds is skipped but stays in the list, so it shows up again if the
  // entity comes back.
  for (int id : Highlighted())
    if (TheStore().Find(id)) out.push_back(id);
  return out;
}
// Empties the list as cvxEntUnhighlightAll does, but writes nothing to the display log.
void ClearHighlights() { Highlighted().clear(); }
}  // namespace ostrel
