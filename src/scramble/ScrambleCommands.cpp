// Saving and opening scrambled files.
#include "app/UMain.h"

void TMainFm::M_AngOpenClick() {}

void TMainFm::M_AngSaveClick() {}
