// The chain pick: a picked curve brings the curves that continue it end to end.
#include <cmath>
#include <deque>
#include <vector>

#include "form/forms.h"
#include "ostrel/part.h"
#include "ostrel/session.h"

namespace ostrel {

namespace {

// Ends closer than this on every axis meet (mm): the host's working tolerance.
constexpr double kMeet = 0.01;

bool Meet(const svxPoint& a, const svxPoint& b) {
  return std::fabs(a.x - b.x) <= kMeet && std::fabs(a.y - b.y) <= kMeet && std::fabs(a.z - b.z) <= kMeet;
}

bool Shown(int id) {
  if (cvxEntIsBlanked(id)) return false;
  char layer[32] = "";
  int s1 = 1, s2 = 0;
  return cvxEntLayer(id, layer) != 0 || cvxLayerStateGet(layer, &s1, &s2) != 0 || (s1 != 0 && s2 == 0);
}

struct Ends {
  int id;
  svxPoint s, e;
};

}  // namespace

std::vector<int> CurveChainOf(int idCurve) {
  int n = 0;
  int* ids = nullptr;
  if (cvxPartInqCurves(&n, &ids) != 0) return {};
  std::vector<Ends> curves;
  int seed = -1;
  for (int i = 0; i < n; ++i) {
    Ends c{ids[i], {}, {}};
    if (!Shown(ids[i]) || cvxEntEndPnt(ids[i], &c.s, &c.e) != 0) continue;
    if (ids[i] == idCurve) seed = static_cast<int>(curves.size());
    curves.push_back(c);
  }
  cvxMemFree(ids);
  if (seed < 0) return {};
  std::vector<char> used(curves.size(), 0);
  used[seed] = 1;
  std::deque<int> chain{curves[seed].id};
  // Grows one free end until it meets no unused curve or more than one.
  auto grow = [&](svxPoint end, bool front) {
    if (Meet(curves[seed].s, curves[seed].e)) return;  // closed on itself
    for (;;) {
      int next = -1, meets = 0;
      bool atStart = false;
      for (size_t j = 0; j < curves.size(); ++j) {
        const bool s = Meet(curves[j].s, end), e = Meet(curves[j].e, end);
        if ((!s && !e) || used[j]) continue;
        ++meets;
        next = static_cast<int>(j);
        atStart = s;
      }
      if (meets != 1) return;
      used[next] = 1;
      if (front) chain.push_front(curves[next].id); else chain.push_back(curves[next].id);
      end = atStart ? curves[next].e : curves[next].s;
    }
  };
  grow(curves[seed].e, false);
  grow(curves[seed].s, true);
  return {chain.begin(), chain.end()};
}

}  // namespace ostrel
