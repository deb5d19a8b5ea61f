// A small software rasteriser: an RGB picture with a depth buffer, flat triangles, lines and
// dots in pixel coordinates (x right, y down; depth grows towards the viewer).
#pragma once

#include <string>
#include <vector>

#include "capture/Scene.h"

namespace ostrel::capture {

struct ScreenPt {
  double x, y, depth;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgb background);

  int Width() const { return w_; }
  int Height() const { return h_; }
  Rgb At(int x, int y) const;
  const std::vector<unsigned char>& Pixels() const { return rgb_; }  // rows top down, RGB

  // Opaque triangles write depth; translucent ones (alpha < 1) blend over what is nearer
  // than them without hiding what comes later.
  void Triangle(const ScreenPt p[3], Rgb color, float alpha);
  // A line drawn where it is not behind the depth buffer by more than bias.
  void Line(const ScreenPt& a, const ScreenPt& b, Rgb color, float alpha, double bias);
  // A line on top of everything (triads).
  void OverlayLine(double x0, double y0, double x1, double y1, Rgb color);
  void Square(double x, double y, int half, Rgb color, bool hollow);

 private:
  void Plot(int x, int y, Rgb c, float alpha);
  std::vector<unsigned char> rgb_;
  std::vector<float> depth_;
  int w_, h_;
};

// Writes the picture as an uncompressed 24-bit BMP to a local path: a temporary file beside it,
// then a rename, so a failed write leaves no picture behind. False with err on failure.
bool WriteBmp(const Canvas& c, const std::string& localPath, std::string* err);

}  // namespace ostrel::capture
