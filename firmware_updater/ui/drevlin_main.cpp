// Process entry of drevlin, the firmware updater: the toolkit's entry code
// creates DrevlinApp and runs its OnInit.

#include "drevlin_app.h"

wxIMPLEMENT_APP(DrevlinApp);
