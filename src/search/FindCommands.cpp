// Find and find next across the entries.
#include "app/UMain.h"

void TMainFm::M_FindStartClick() {}

void TMainFm::M_FindNextClick() {}
