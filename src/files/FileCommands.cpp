// New, open, save, save as, reload and closing.
#include "app/UMain.h"

void TMainFm::M_NewClick() {}
void TMainFm::M_OpenClick() {}
void TMainFm::M_SaveClick() {}
void TMainFm::M_SaveAsClick() {}
void TMainFm::ReloadFile() {}
bool TMainFm::askUnsavedChanges() { return true; }
bool TMainFm::FormClose() { return true; }
