// The view switches, the settings dialog, help, the about box and exit.
#include "app/UMain.h"

void TMainFm::M_ToolClick() {}

void TMainFm::M_StatusClick() {}

void TMainFm::M_StayOnTopClick() {}

void TMainFm::M_SetClick() {}

void TMainFm::M_HelpOpenClick() {}

void TMainFm::M_AboutClick() {}

void TMainFm::M_ExitClick() { close(); }
