// Part-level state beside the store: the active file and the display switch.
#pragma once

#include <string>

namespace ostrel::model {

struct PartSession {
  std::string partName = "Part1";  // name of an unsaved part (without extension)
  std::string path;                // local path of the active part file; empty while unsaved
  int dispOn = 1;                  // display updates on (1) or suspended (0)
  int redraws = 0;                 // cvxDispRedraw calls since the session began
};

PartSession& ThePart();

}  // namespace ostrel::model
