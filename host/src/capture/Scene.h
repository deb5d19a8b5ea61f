// What the display shows, as world-space primitives: the facets of shown faces, the
// polylines of shown edges and curves, and markers for points and annotations.
#pragma once

#include <vector>

#include <gp_Pnt.hxx>

#include "model/Store.h"

namespace ostrel::capture {

struct Rgb {
  unsigned char r = 0, g = 0, b = 0;
};

struct Facet {
  gp_Pnt p[3];
  Rgb color;
  float alpha = 1.0f;  // 1 opaque
};

struct Polyline {
  std::vector<gp_Pnt> pts;
  Rgb color;
  float alpha = 1.0f;
  bool dashDot = false;  // a centre line (line style 3)
  int width = 1;         // pixels across
};

struct Marker {
  gp_Pnt p;
  Rgb color;
  bool annotation = false;  // label, dimension or balloon: drawn as a small frame
};

struct Scene {
  std::vector<Facet> facets;
  std::vector<Polyline> lines;
  std::vector<Marker> markers;

  template <class F>
  void ForEachPoint(F&& f) const {
    for (const Facet& t : facets)
      for (const gp_Pnt& p : t.p) f(p);
    for (const Polyline& l : lines)
      for (const gp_Pnt& p : l.pts) f(p);
    for (const Marker& m : markers) f(m.p);
  }
};

// A label or dimension (class 77) with its lines, arrows and text.
void AddDimension(const model::Store& s, const model::Entity& e, Scene& out);

// The shown entities of the part in id order; annotations only when asked.
Scene BuildScene(const model::Store& s, bool annotations);

}  // namespace ostrel::capture
