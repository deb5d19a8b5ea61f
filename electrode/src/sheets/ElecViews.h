// Named views stored in the part for each electrode or jig, the layer number of a layer name,
// and the display state the view commands give back.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ElecRecord.h"
#include "ostrel/types.h"

// Stores the current view in the part under the name (at most 255 bytes, cut between
// characters; the name is never a format).
void StoreNamedView(const char* name);
// Shows only the ids: every entity shown, the ids hidden, the display swapped.
void ShowOnly(const std::vector<int>& ids);
// The whole number a layer name begins with (blanks skipped, an optional sign, digits; 0
// without one, clamped to the int range), less 100 once when it is above 100.
int LayerNumber(const char* layerName);
// "E0%d<suffix>" below 10, else "E%d<suffix>", of the layer's number.
std::string LayerViewName(const char* layerName, const char* suffix);

std::string ActiveLayerName();
std::vector<std::string> LayerNames();

// The active layer, every layer's state and the view, as a command found them.
struct LayerDisplay {
  std::string active;
  std::vector<std::pair<std::string, std::pair<int, int>>> layers;
  svxMatrix view{};
  double scale = 0;

  static LayerDisplay Note();
  void Restore() const;
};

// The frame and compass triads kept out of captured pictures: those shown are switched off for
// the object's life and back on at its end.
class HiddenTriads {
 public:
  HiddenTriads();
  ~HiddenTriads();
  HiddenTriads(const HiddenTriads&) = delete;
  HiddenTriads& operator=(const HiddenTriads&) = delete;

 private:
  void Toggle() const;
  bool frame_, compass_;
};

extern "C" {
// One isometric view per electrode, named after it, of the workpiece, the electrode and its
// jigs. Returns 0.
OSTREL_API int SaveElecViews(const std::vector<ElecInfo>& electrodes, const ElecInfo& workpiece);
// One isometric view per electrode, named "E0n_jig" after its layer, of the electrode and its
// jigs alone. Returns 0.
OSTREL_API int SaveJigViews(const std::vector<ElecInfo>& electrodes);
// A view "E0n_elec" per layer with shapes (the workpiece's layer aside) of that layer and the
// workpiece's. Returns 0.
OSTREL_API int KvElecView(int idData);
// A view "E0n_jig" per layer with shapes (the workpiece's layer aside) of that layer alone.
// Returns 0.
OSTREL_API int KvJigView(int idData);
// One undo step: the twelve lines of each listed jig electrode's reference box, on its layer.
OSTREL_API int KvJigViewBox(int idData);
}
