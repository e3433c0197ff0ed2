#include "gui/font_loading.h"

#include <wx/defs.h>

#ifdef __WXGTK__
#include <pango/pangocairo.h>
#endif

void StartFontLoading() {
#ifdef __WXGTK__
    // The default font map is the one GTK's widgets use; creating it starts
    // the font configuration thread and returns at once.
    pango_cairo_font_map_get_default();
#endif
}
