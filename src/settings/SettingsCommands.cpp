// Applying the settings file at start-up and keeping the geometry at close.
#include "app/UMain.h"

void TMainFm::LoadSettings() {}
void TMainFm::SaveFormGeometry() {}
