#pragma once
// Widths asked for in the layout that some platforms' controls cannot show
// whole (GTK's spin button and date picker are wider than 65 and 85 pixels).

class wxWindow;

// Widens `window` to its best width when the width it was created with is
// smaller; leaves it as it is otherwise. The height stays the default.
void WidenToBestWidth(wxWindow* window);
