// The off-screen capture of the current view ("CdCgCapture"): the shown model drawn flat-shaded
// with its edges into a 24-bit BMP.
#pragma once

#include <string>

#include "capture/Raster.h"
#include "view/ViewState.h"

namespace ostrel::capture {

struct CaptureRequest {
  std::string path;  // Windows ("C:\temp\isoView.bmp") or local path
  int width = 0;     // pixels; 0 takes the graphics window's size
  int height = 0;
};

enum class CaptureError { kNone, kBadPath, kBadSize, kWriteFailed };

// The largest side a capture may have.
constexpr int kMaxCaptureSide = 8192;  // a picture this big already takes ~470 MB to draw

// Background of every capture.
constexpr Rgb kBackground{236, 240, 245};

// Draws the view as the window shows it, fitted into a picture of the given size.
Canvas Render(const model::Store& s, const view::View& v, const view::Window& window, int width,
              int height);

// Renders the current view of the active part and writes it. kNone on success; err receives
// the reason otherwise, and no file is left at the path.
CaptureError RunCapture(const CaptureRequest& req, std::string* err);

}  // namespace ostrel::capture
