// The recent-files menu.
#include "app/UMain.h"

void TMainFm::M_FileClick() {}
void TMainFm::UpdateHistory() {}
void TMainFm::HistMenuClick(int) {}
void TMainFm::HisMenDeleteClick() {}
