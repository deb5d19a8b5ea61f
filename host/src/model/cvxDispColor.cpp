// Display colours of new entities and the palette's nearest colour.
#include <cstring>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/part.h"

using namespace ostrel::model;

extern "C" {

int cvxDispColorGet(int kind, int* color) {
  return Guard("cvxDispColorGet", 1, [&] {
    if ((kind != 1 && kind != 2) || !color) Fail(Fault::kBadArgument, "display colour kind " + std::to_string(kind));
    // The kind indexes dispColor directly, so the check above also keeps the access in bounds. A
    // negative slot means no colour was set, and the class default answers instead.
    int c = TheStore().dispColor[kind];
    *color = c >= 0 ? c : DefaultColor(kind == 1 ? kLine : kShape);
    return 0;
  });
}

// Writes the store's field without an Op, so the change makes no undo step.
int cvxDispColorSet(int kind, int color) {
  return Guard("cvxDispColorSet", 1, [&] {
    if ((kind != 1 && kind != 2) || color < 0) Fail(Fault::kBadArgument, "display colour " + std::to_string(color));
    TheStore().dispColor[kind] = color;
    return 0;
  });
}

int cvxColorNear(const unsigned char rgb[3]) {
  if (!rgb) return 0;
  int best = 0;
  long bestDist = -1;
  for (int i = 0; i < 16; ++i) {
    unsigned char p[3];
    PaletteRgb(i, p);
    long d = 0;
    for (int k = 0; k < 3; ++k) d += long(int(p[k]) - int(rgb[k])) * (int(p[k]) - int(rgb[k]));
    // bestDist -1 marks that nothing is chosen yet; the strict comparison keeps the lowest index
    // on a tie.
    if (bestDist < 0 || d < bestDist) bestDist = d, best = i;
  }
  return best;
}

int cvxDispRgbGet(int kind, unsigned char rgb[3]) {
  if (!rgb) return 1;
  int color = 0;
  if (cvxDispColorGet(kind, &color) != 0) return 1;
  PaletteRgb(color, rgb);
  return 0;
}

// What is kept is a palette index, so cvxDispRgbGet returns the nearest palette colour and not
// necessarily the one passed in.
int cvxDispRgbSet(int kind, const unsigned char rgb[3]) {
  if (!rgb) return 1;
  return cvxDispColorSet(kind, cvxColorNear(rgb));
}

// A negative index, which in a record means no colour of its own, is refused and rgb stays
// unchanged.
int cvxColorRGB(int color, unsigned char rgb[3]) {
  if (!rgb || color < 0) return 1;
  PaletteRgb(color, rgb);
  return 0;
}

}  // extern "C"
