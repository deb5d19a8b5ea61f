// The host's view state and the display facts the capture needs: what is shown, in which
// colour and transparency.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include "model/Store.h"
#include "ostrel/types.h"

namespace ostrel::view {

// An orthonormal right-handed view frame, its centre and scale (mm across the window's
// shorter side).
struct View {
  gp_Dir x{1, 0, 0};
  gp_Dir y{0, 1, 0};
  gp_Dir z{0, 0, 1};
  gp_Pnt centre{0, 0, 0};
  double scale = 100.0;

  // Coordinates of a world point in the frame: right, up, towards the viewer.
  gp_XYZ ToView(const gp_Pnt& p) const;
};

struct Window {
  int width = 1280;
  int height = 1024;
};

View& Current();
Window& TheWindow();
bool TriadShown(int triad);
void SetTriad(int triad, bool shown);
void Reset();

// The axes of a standard view (VX_VIEW_...); nullopt for an unknown number.
std::optional<View> StandardAxes(int number);
// A view from a frame record: axes made orthonormal; nullopt when they are degenerate.
std::optional<View> FromMatrix(const svxMatrix& m, double scale);
void ToMatrix(const View& v, svxMatrix* m);

// Shown: not blanked (itself or its shape) and on a layer whose state shows it.
bool IsShown(const model::Store& s, const model::Entity& e);
bool LayerShown(const model::Store& s, int layer);

// The RGB an entity is drawn in: its own RGB, else its index colour; a face without a colour
// of its own takes its shape's.
void DrawRgb(const model::Store& s, const model::Entity& e, unsigned char rgb[3]);

// Transparency in percent (0 opaque .. 100 invisible), kept as a display item of the entity;
// a face without its own takes its shape's.
int Transparency(const model::Store& s, const model::Entity& e);
// Changes an entity's transparency (inside a model operation).
void SetTransparency(model::Store& s, model::Id id, int percent);
// The transparency the entity holds itself (-1: none, it takes its shape's or is opaque), and
// its restore (inside a model operation); -1 takes the entity's own value away.
int OwnTransparency(const model::Entity& e);
void SetOwnTransparency(model::Store& s, model::Id id, int percent);

// Fits the view on the shown entities; dims adds labels, dimensions and balloons.
// False (view unchanged) when nothing is shown.
bool ZoomAll(bool dims);

// Named views, kept in the part (so saved with it and taken back by undo).
void StoreNamed(model::Store& s, const std::string& name, const View& v);  // inside an operation
std::optional<View> FindNamed(const model::Store& s, const std::string& name);
// The names of the stored views, in the order first stored.
std::vector<std::string> NamedViews(const model::Store& s);

}  // namespace ostrel::view
