#pragma once
// An early start for the toolkit's font set-up, so that the first window does
// not wait for it.

// Starts reading the system's font configuration in the background: under
// GTK the text library (Pango) reads it in a thread of its own, started when
// its font map is first asked for, and the first text measured waits for that
// thread. Asked for at the start of the application's initialisation, the
// reading runs beside the building of the first dialog. Elsewhere (Windows)
// nothing to do.
void StartFontLoading();
