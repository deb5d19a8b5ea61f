/*
 * Draws flat triangles, lines and square dots into an RGB byte array and turns the finished
 * picture into a BMP. The drawing calls end in Plot, which blends one pixel without a bounds
 * check, so its callers clip to the picture first. The depth buffer is shared: opaque triangles
 * write it, triangles and lines test against it, and squares ignore it. Order therefore matters:
 * opaque triangles must be drawn before the lines and translucent triangles they are meant to
 * hide.
 */
#include "capture/Raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/savefile.h"

namespace ostrel::capture {

// Depth starts at minus infinity so that the first triangle or line at a pixel passes the test.
// The sizes use the parameters because w_ and h_ are declared after the buffers and are not yet
// set here.
Canvas::Canvas(int width, int height, Rgb bg)
    : rgb_((size_t)width * height * 3),
      depth_((size_t)width * height, -std::numeric_limits<float>::infinity()),
      w_(width),
      h_(height) {
  for (size_t i = 0; i < rgb_.size(); i += 3) {
    rgb_[i] = bg.r;
    rgb_[i + 1] = bg.g;
    rgb_[i + 2] = bg.b;
  }
}

Rgb Canvas::At(int x, int y) const {
  const unsigned char* p = &rgb_[((size_t)y * w_ + x) * 3];
  return Rgb{p[0], p[1], p[2]};
}

// Needs x and y inside the picture. Below full alpha the old colour shows through: 200 under 100
// at alpha 0.25 gives 200 * 0.75 + 100 * 0.25 = 175.
void Canvas::Plot(int x, int y, Rgb c, float alpha) {
  unsigned char* p = &rgb_[((size_t)y * w_ + x) * 3];
  if (alpha >= 1.0f) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    return;
  }
  auto mix = [alpha](unsigned char dst, unsigned char src) {
    return (unsigned char)std::lround(dst * (1.0f - alpha) + src * alpha);
  };
  p[0] = mix(p[0], c.r);
  p[1] = mix(p[1], c.g);
  p[2] = mix(p[2], c.b);
}

void Canvas::Triangle(const ScreenPt p[3], Rgb color, float alpha) {
  // Twice the signed area. Its sign cancels in the weights below, so both windings are filled, and
  // a near-zero value is dropped before it can become a divisor.
  double area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
  if (std::fabs(area) < 1e-12) return;
  int x0 = std::max(0, (int)std::floor(std::min({p[0].x, p[1].x, p[2].x})));
  int x1 = std::min(w_ - 1, (int)std::ceil(std::max({p[0].x, p[1].x, p[2].x})));
  int y0 = std::max(0, (int)std::floor(std::min({p[0].y, p[1].y, p[2].y})));
  int y1 = std::min(h_ - 1, (int)std::ceil(std::max({p[0].y, p[1].y, p[2].y})));
  bool opaque = alpha >= 1.0f;
  for (int y = y0; y <= y1; ++y) {
    double cy = y + 0.5;
    for (int x = x0; x <= x1; ++x) {
      double cx = x + 0.5;
      // Barycentric weights; a pixel centre on a shared edge goes to both triangles, so
      // meshes show no cracks.
      double w0 = ((p[1].x - cx) * (p[2].y - cy) - (p[2].x - cx) * (p[1].y - cy)) / area;
      double w1 = ((p[2].x - cx) * (p[0].y - cy) - (p[0].x - cx) * (p[2].y - cy)) / area;
      double w2 = 1.0 - w0 - w1;
      if (w0 < -1e-9 || w1 < -1e-9 || w2 < -1e-9) continue;
      float d = (float)(w0 * p[0].depth + w1 * p[1].depth + w2 * p[2].depth);
      float& zb = depth_[(size_t)y * w_ + x];
      // Equal depth passes, so of two coplanar triangles the later one wins.
      if (d < zb) continue;
      if (opaque) zb = d;
      Plot(x, y, color, alpha);
    }
  }
}

// Takes one sample per pixel along the longer axis: from (0,0) to (10,4) there are 10 steps and y
// grows by 0.4 each. Depth is tested but not written, so lines do not hide each other.
void Canvas::Line(const ScreenPt& a, const ScreenPt& b, Rgb color, float alpha, double bias) {
  double dx = b.x - a.x, dy = b.y - a.y;
  int steps = std::max(1, (int)std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
  for (int i = 0; i <= steps; ++i) {
    double t = (double)i / steps;
    int x = (int)std::floor(a.x + dx * t), y = (int)std::floor(a.y + dy * t);
    if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
    double d = a.depth + (b.depth - a.depth) * t;
    if (d + bias < depth_[(size_t)y * w_ + x]) continue;
    Plot(x, y, color, alpha);
  }
}

void Canvas::OverlayLine(double x0, double y0, double x1, double y1, Rgb color) {
  double inf = std::numeric_limits<double>::infinity();
  // Infinity at both ends makes the interpolated depth NaN, and comparisons with NaN are false, so
  // Line's depth skip does not fire. Turning that test round would hide overlays.
  Line(ScreenPt{x0, y0, inf}, ScreenPt{x1, y1, inf}, color, 1.0f, 0.0);
}

// The side is 2 * half + 1 pixels, so half 3 covers 7 by 7 around the centre pixel.
void Canvas::Square(double cx, double cy, int half, Rgb color, bool hollow) {
  int x0 = (int)std::floor(cx) - half, y0 = (int)std::floor(cy) - half;
  for (int y = y0; y <= y0 + 2 * half; ++y)
    for (int x = x0; x <= x0 + 2 * half; ++x) {
      if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
      bool rim = x == x0 || y == y0 || x == x0 + 2 * half || y == y0 + 2 * half;
      if (!hollow || rim) Plot(x, y, color, 1.0f);
    }
}

namespace {

void Put16(std::vector<unsigned char>& b, unsigned v) {
  b.push_back(v & 0xff);
  b.push_back((v >> 8) & 0xff);
}
void Put32(std::vector<unsigned char>& b, unsigned v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}

}  // namespace

bool WriteBmp(const Canvas& c, const std::string& path, std::string* err) {
  const int w = c.Width(), h = c.Height();
  // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives
  // 16.
  const unsigned rowBytes = (unsigned)((w * 3 + 3) & ~3);
  const unsigned dataBytes = rowBytes * (unsigned)h;
  std::vector<unsigned char> out;
  out.reserve(54 + dataBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + dataBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, (unsigned)w);
  Put32(out, (unsigned)h);  // positive height: rows bottom up
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // no compression
  Put32(out, dataBytes);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  const std::vector<unsigned char>& px = c.Pixels();
  for (int y = h - 1; y >= 0; --y) {
    const unsigned char* row = &px[(size_t)y * w * 3];
    for (int x = 0; x < w; ++x) {
      out.push_back(row[x * 3 + 2]);  // BMP keeps blue, green, red
      out.push_back(row[x * 3 + 1]);
      out.push_back(row[x * 3]);
    }
    for (unsigned pad = w * 3; pad < rowBytes; ++pad) out.push_back(0);
  }

  std::string cause;
  if (!platform::SaveWhole(path, out.data(), out.size(), &cause)) {
    if (err) *err = "cannot write " + path + ": " + cause;
    return false;
  }
  return true;
}

}  // namespace ostrel::capture
