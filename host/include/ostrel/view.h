// The graphics view of the host: the current view frame and scale, standard and named views,
// zoom to all, the window size and the triads; and the off-screen capture of the view.
//
// The view frame: column 0 is the screen's right, column 1 its up, column 2 points from the
// model towards the viewer (the viewing direction reversed); column 3 is the view centre (mm).
// The scale is the length in mm that the graphics window shows across its shorter side, so a
// larger scale shows more of the model.
#pragma once

#include "ostrel/types.h"

#ifdef __cplusplus
#include <string>
#include <vector>
extern "C" {
#endif

// Standard views of cvxViewStd.
enum {
  VX_VIEW_FRONT = 0,   // seen from -Y, Z up
  VX_VIEW_BACK = 1,    // seen from +Y, Z up
  VX_VIEW_TOP = 2,     // seen from +Z, Y up
  VX_VIEW_BOTTOM = 3,  // seen from -Z, Y down
  VX_VIEW_LEFT = 4,    // seen from -X, Z up
  VX_VIEW_RIGHT = 5,   // seen from +X, Z up
  VX_VIEW_ISO = 6      // seen from (+1, -1, +1), Z up on screen
};

// Triads of cvxVisDispStatusGet.
enum { VX_TRIAD_FRAME = 0, VX_TRIAD_COMPASS = 1 };

// out frame (may be null), out scale (mm, may be null). Returns 0.
OSTREL_API int cvxViewGet(svxMatrix* frame, double* scale);
// Sets the view. The frame's axes are made orthonormal (Z kept, X straightened, Y = Z x X);
// a scale <= 0 keeps the current one. Returns 0, or 1 (view unchanged) for degenerate axes.
OSTREL_API int cvxViewSet(const svxMatrix* frame, double scale);
// One of the standard views VX_VIEW_..., about the current view centre; scale as cvxViewSet.
// Returns 0, or 1 (view unchanged) for an unknown number.
OSTREL_API int cvxViewStd(int view, double scale);
// Moves the view centre to the point (mm). Returns 0, or 1 for a null point.
OSTREL_API int cvxViewOrigin(const svxPoint* centre);
// Sets the scale (mm across the window's shorter side). Returns 0, or 1 for extent <= 0.
OSTREL_API int cvxViewExtent(double extent);
// Centres and scales the view on every shown entity (not blanked, on a shown layer): shapes,
// curves and points; the second form also counts labels, dimensions and balloons.
// An empty display leaves the view as it is. Returns 0.
OSTREL_API int cvxDispZoomAll(int redraw);
OSTREL_API int cvxDispZoomAllIncludeDim(int redraw);
// Size of the graphics window in pixels: (0, 1, out x, out y, out width, out height); any
// output may be null. The window sits at (0, 0). Returns 0.
OSTREL_API int cvxDispWindowRectGet(int window, int pixels, int* x, int* y, int* width,
                                    int* height);
// Transparency of entities in percent (0 opaque .. 100 invisible; clamped); a face without one
// of its own takes its shape's. One undo step. Returns 0, or 1 (nothing changed) when an id
// names nothing.
OSTREL_API int cvxEntTransSet(int count, const int* ids, int percent);
// Transparency of one entity (its shape's for a face without its own); -1 for an unknown id.
OSTREL_API int cvxEntTransGet(int id);
// Non-zero while the triad is shown (VX_TRIAD_FRAME, VX_TRIAD_COMPASS); both start shown.
OSTREL_API int cvxVisDispStatusGet(int triad);

#ifdef __cplusplus
}  // extern "C"

inline int cvxEntTransSet(int id, int percent) { return cvxEntTransSet(1, &id, percent); }

namespace ostrel {

// The view of a new session: isometric about the world origin, scale 100, window 1280 x 1024,
// triads shown.
OSTREL_API void ResetView();
// The graphics window size in pixels (the default size of a capture); 1 .. 8192 per side.
OSTREL_API bool SetWindowSize(int width, int height);
// Switches a triad (the host commands "!CdVFrmTriadDisp" and "!CdVCpsTriadDisp").
OSTREL_API void ToggleTriad(int triad);
// Sets the view stored in the part under the name ("CdViewSto"); false when there is none.
OSTREL_API bool RestoreNamedView(const std::string& name);
// The names of the views stored in the part, in the order first stored.
OSTREL_API std::vector<std::string> NamedViewNames();
// Writes the current view as a 24-bit BMP of width x height pixels (0, 0: the window size)
// to a Windows or local path. 0 on success; err receives the reason otherwise.
OSTREL_API int CaptureViewToFile(const std::string& path, int width, int height,
                                 std::string* err = nullptr);

}  // namespace ostrel
#endif
