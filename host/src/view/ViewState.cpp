/*
 * Holds the current view, the window size and two triad flags in one static state, and works out
 * how model entities are displayed. Views start from standard axes or a frame matrix; a named view
 * is turned into a matrix, written as text into the part's items, and rebuilt from that text when
 * found. Fitting projects the scene's points through the current view, then moves its centre and
 * scale. Colour and transparency fall back from an entity to its owner, while an owner's layer
 * takes precedence over the entity's own.
 */
#include "view/ViewState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "capture/Scene.h"
#include "ostrel/view.h"

namespace ostrel::view {

namespace {

struct State {
  View view;
  Window window;
  bool triads[2] = {true, true};
};

State& S() {
  // Starts from the same isometric view that Reset sets. The dereference relies on StandardAxes
  // having a case for VX_VIEW_ISO.
  static State st = [] {
    State s;
    s.view = *StandardAxes(VX_VIEW_ISO);
    return s;
  }();
  return st;
}

// Named views share the part's item list with other items, and this prefix tells them apart.
const char kViewItemPrefix[] = "$view:";
const char kTransparencyItem[] = "$transparency";

// A 2D box of view coordinates.
struct Bnd2 {
  bool empty = true;
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  void Add(double u, double v) {
    // The first point sets both limits, so the initial zeros do not pull the origin in: u values 5
    // and 8 give 5..8, not 0..8.
    if (empty) {
      u0 = u1 = u;
      v0 = v1 = v;
      empty = false;
      return;
    }
    u0 = std::min(u0, u);
    u1 = std::max(u1, u);
    v0 = std::min(v0, v);
    v1 = std::max(v1, v);
  }
};

// Takes the axes as given; callers must pass a right-handed, perpendicular set.
View Axes(gp_Dir x, gp_Dir y, gp_Dir z) {
  View v;
  v.x = x;
  v.y = y;
  v.z = z;
  return v;
}

}  // namespace

// The axes are unit vectors, so dot products give coordinates. With default axes and centre
// (10,0,0), the point (12,3,0) becomes (2,3,0).
gp_XYZ View::ToView(const gp_Pnt& p) const {
  gp_XYZ d = p.XYZ() - centre.XYZ();
  return gp_XYZ(d.Dot(x.XYZ()), d.Dot(y.XYZ()), d.Dot(z.XYZ()));
}

View& Current() { return S().view; }
Window& TheWindow() { return S().window; }

bool TriadShown(int triad) { return triad >= 0 && triad <= 1 && S().triads[triad]; }
void SetTriad(int triad, bool shown) {
  if (triad >= 0 && triad <= 1) S().triads[triad] = shown;
}

void Reset() { S() = State{*StandardAxes(VX_VIEW_ISO), Window{}, {true, true}}; }

// Sets only the axes. Centre and scale keep View's defaults, so a caller that wants the current
// ones must copy them in.
std::optional<View> StandardAxes(int number) {
  switch (number) {
    case VX_VIEW_FRONT: return Axes({1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    case VX_VIEW_BACK: return Axes({-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    case VX_VIEW_TOP: return Axes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    case VX_VIEW_BOTTOM: return Axes({1, 0, 0}, {0, -1, 0}, {0, 0, -1});
    case VX_VIEW_LEFT: return Axes({0, -1, 0}, {0, 0, 1}, {-1, 0, 0});
    case VX_VIEW_RIGHT: return Axes({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    case VX_VIEW_ISO: {
      // The two vectors are perpendicular (1 - 1 + 0 = 0), and z cross x is (-1,1,2) before
      // normalising, so world Z points up the screen.
      gp_Dir z(1, -1, 1), x(1, 1, 0);
      return Axes(x, z.Crossed(x), z);
    }
    default: return std::nullopt;
  }
}

// z keeps its direction and x is adjusted to it; the matrix's y column is ignored and rebuilt. The
// scale is passed on unchecked.
std::optional<View> FromMatrix(const svxMatrix& m, double scale) {
  gp_XYZ x(m.xx[0][0], m.xx[1][0], m.xx[2][0]);
  gp_XYZ z(m.xx[0][2], m.xx[1][2], m.xx[2][2]);
  const double eps = 1e-9;
  if (z.Modulus() < eps) return std::nullopt;
  z.Normalize();
  // Removes the part of x that lies along z, which needs z at unit length: z (0,0,1) and x (1,0,1)
  // leave (1,0,0). An x parallel to z leaves nothing and is refused below.
  x -= z * x.Dot(z);
  if (x.Modulus() < eps) return std::nullopt;
  x.Normalize();
  View v;
  v.x = gp_Dir(x);
  v.z = gp_Dir(z);
  v.y = gp_Dir(z.Crossed(x));
  v.centre = gp_Pnt(m.xx[0][3], m.xx[1][3], m.xx[2][3]);
  v.scale = scale;
  return v;
}

void ToMatrix(const View& v, svxMatrix* m) {
  const gp_Dir* axes[3] = {&v.x, &v.y, &v.z};
  for (int j = 0; j < 3; ++j) {
    m->xx[0][j] = axes[j]->X();
    m->xx[1][j] = axes[j]->Y();
    m->xx[2][j] = axes[j]->Z();
  }
  m->xx[0][3] = v.centre.X();
  m->xx[1][3] = v.centre.Y();
  m->xx[2][3] = v.centre.Z();
  // The comparison is exact, so the flag is set only for unrotated axes with the centre at the
  // origin.
  bool world = true;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) world = world && m->xx[i][j] == (i == j ? 1.0 : 0.0);
  m->identity = world ? 1 : 0;
}

bool LayerShown(const model::Store& s, int layer) {
  const auto& layers = s.meta().layers;
  // A layer number outside the table counts as shown.
  if (layer < 0 || layer >= (int)layers.size()) return true;
  return layers[layer].state1 != 0 && layers[layer].state2 == 0;
}

// An owned entity follows its owner's layer. Its own layer counts only when it has no owner or the
// owner is not in the store.
bool IsShown(const model::Store& s, const model::Entity& e) {
  if (s.IsBlanked(e)) return false;
  int layer = e.layer;
  if (e.owner) {
    if (model::EntPtr o = s.Find(e.owner)) layer = o->layer;
  }
  return LayerShown(s, layer);
}

// An entity's own index colour wins over its owner's RGB; only a negative index passes the
// question up the owner chain.
void DrawRgb(const model::Store& s, const model::Entity& e, unsigned char rgb[3]) {
  if (e.hasRgb) {
    std::copy(e.rgb, e.rgb + 3, rgb);
    return;
  }
  if (e.color < 0 && e.owner) {
    if (model::EntPtr o = s.Find(e.owner)) return DrawRgb(s, *o, rgb);
  }
  model::PaletteRgb(s.ColorOf(e), rgb);
}

// An item holding 0 also ends the search, which lets an opaque face override a transparent owner.
int Transparency(const model::Store& s, const model::Entity& e) {
  if (const model::AtItem* it = e.FindItem(kTransparencyItem))
    return std::clamp((int)std::lround(it->num), 0, 100);
  if (e.owner) {
    if (model::EntPtr o = s.Find(e.owner)) return Transparency(s, *o);
  }
  return 0;
}

// Old items are erased before the new one is added, so an entity holds at most one transparency
// item.
void SetTransparency(model::Store& s, model::Id id, int percent) {
  percent = std::clamp(percent, 0, 100);
  s.Update(id, [&](model::Entity& e) {
    auto& items = e.items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const model::AtItem& i) { return i.name == kTransparencyItem; }),
                items.end());
    // Kept even at 0, so an opaque face can stand in a transparent shape.
    items.push_back(model::AtItem{kTransparencyItem, 2, {}, (double)percent});
  });
}

int OwnTransparency(const model::Entity& e) {
  const model::AtItem* it = e.FindItem(kTransparencyItem);
  return it ? std::clamp((int)std::lround(it->num), 0, 100) : -1;
}

// Accepts what OwnTransparency returned: -1 removes the item, so the entity inherits again,
// whereas 0 would pin it opaque.
void SetOwnTransparency(model::Store& s, model::Id id, int percent) {
  if (percent >= 0) return SetTransparency(s, id, percent);
  s.Update(id, [&](model::Entity& e) {
    std::erase_if(e.items.mut(), [](const model::AtItem& i) { return i.name == kTransparencyItem; });
  });
}

bool ZoomAll(bool dims) {
  capture::Scene scene = capture::BuildScene(model::TheStore(), dims);
  View& v = Current();
  Bnd2 b;
  scene.ForEachPoint([&](const gp_Pnt& p) {
    gp_XYZ q = v.ToView(p);
    b.Add(q.X(), q.Y());
  });
  // Nothing has been written yet, so an empty scene leaves the view untouched.
  if (b.empty) return false;
  // Fit the window's area, with a rim so edges do not touch the border.
  const Window& w = TheWindow();
  // The scale spans the shorter side, so each extent is converted to it. In a 1280 by 1024 window,
  // a box 250 wide and 100 high needs max(200, 100) = 200, and the scale becomes 216 with the rim.
  double shorter = std::min(w.width, w.height);
  double need = std::max((b.u1 - b.u0) * shorter / w.width, (b.v1 - b.v0) * shorter / w.height);
  // The box is measured from the old centre, so its midpoint is the shift to add.
  v.centre.ChangeCoord() += v.x.XYZ() * ((b.u0 + b.u1) / 2) + v.y.XYZ() * ((b.v0 + b.v1) / 2);
  // A single point has no extent; the view centres on it and keeps its scale.
  if (need > 1e-9) v.scale = need * 1.08;
  return true;
}

void StoreNamed(model::Store& s, const std::string& name, const View& v) {
  svxMatrix m;
  ToMatrix(v, &m);
  std::ostringstream text;
  // 17 significant digits let each double read back exactly.
  text.precision(17);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) text << m.xx[i][j] << ' ';
  text << v.scale;
  std::string key = kViewItemPrefix + name;
  s.UpdateMeta([&](model::Meta& meta) {
    auto& items = meta.partItems;
    // A view stored again under the same name replaces its item in place, so its position in
    // NamedViews does not change.
    auto it = std::find_if(items.begin(), items.end(),
                           [&](const model::AtItem& i) { return i.name == key; });
    model::AtItem item{key, 0, text.str(), 0.0};
    if (it == items.end())
      items.push_back(item);
    else
      *it = item;
  });
}

std::optional<View> FindNamed(const model::Store& s, const std::string& name) {
  std::string key = kViewItemPrefix + name;
  for (const model::AtItem& i : s.meta().partItems) {
    if (i.name != key) continue;
    std::istringstream in(i.text);
    svxMatrix m{};
    double scale = 0;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) in >> m.xx[r][c];
    in >> scale;
    // Text with fewer than thirteen readable numbers (twelve for the frame, one for the scale)
    // counts as no view.
    if (!in) return std::nullopt;
    return FromMatrix(m, scale);
  }
  return std::nullopt;
}

std::vector<std::string> NamedViews(const model::Store& s) {
  std::vector<std::string> names;
  const std::string prefix = kViewItemPrefix;
  for (const model::AtItem& i : s.meta().partItems)
    if (i.name.compare(0, prefix.size(), prefix) == 0) names.push_back(i.name.substr(prefix.size()));
  return names;
}

}  // namespace ostrel::view
