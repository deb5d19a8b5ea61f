// Form values of the electrode plug-in that are kept from one run of the host to the next,
// in the settings section "Elec".
#pragma once

// Restores the kept values into their form variables (a missing value leaves the variable as
// it is) and resets the add-electrode command's stored name to "E01".
void LoadElecFormSettings();
// Writes every kept value, changed or not.
void SaveElecFormSettings();
