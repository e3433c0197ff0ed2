// Program entry of the configuration tool. On Windows the toolkit's
// application macro provides the GUI entry point (WinMain), which hands its
// four arguments to wxEntry; elsewhere it provides main().

#include "plintar_app.h"

wxIMPLEMENT_APP(PlintarApp);
