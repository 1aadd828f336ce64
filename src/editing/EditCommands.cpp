// The clipboard commands and word wrap of the two entry editors.
#include "app/UMain.h"

void TMainFm::M_EditClick() {}

void TMainFm::M_CutClick() {}

void TMainFm::M_CopyClick() {}

void TMainFm::M_PasteClick() {}

void TMainFm::M_SellectAllClick() {}

void TMainFm::M_WordwrapClick() {}
