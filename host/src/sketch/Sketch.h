// Sketches: a frame in the part whose profiles the text and inlay commands write and read.
// A sketch entity keeps its frame and its profile loops (closed wires in world coordinates).
#pragma once

#include <string>

#include <TopoDS_Shape.hxx>
#include <gp_Ax3.hxx>

#include "model/Store.h"

namespace ostrel::sketch {

// The sketch that profile commands write into; 0 when none is active (or it was erased).
model::Id ActiveSketch();
// The sketch's entity; fails unless id names a sketch.
model::EntPtr NeedSketch(model::Id id);
// Adds the loops (wires) to the sketch's profile, inside the caller's operation.
void AddProfile(model::Id sketch, const TopoDS_Shape& loops);

// The installed font file behind one of the host's font names; empty when the name is none of
// the host's fonts or its font is not installed here.
std::string FontFile(const std::string& hostFontName);
// The host's font names whose fonts are installed, in the order the font list shows them.
std::vector<std::string> HostFonts();

}  // namespace ostrel::sketch
