/* Loaded into a program with LD_PRELOAD, ends it (with status 0) the moment
 * it maps its first top-level window, so that a profiler's run covers exactly
 * the start-up up to the first window (scripts/startup_profile.sh). Windows
 * mapped inside others are let through. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

static int IsTopLevel(Display* display, Window window) {
    Window root = 0, parent = 0, *children = NULL;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return parent == root;
}

typedef int (*MapFunction)(Display*, Window);

static int EndOrMap(const char* name, Display* display, Window window) {
    if (IsTopLevel(display, window)) _exit(0);
    MapFunction map = (MapFunction)dlsym(RTLD_NEXT, name);
    return map ? map(display, window) : 0;
}

int XMapWindow(Display* display, Window window) {
    return EndOrMap("XMapWindow", display, window);
}

int XMapRaised(Display* display, Window window) {
    return EndOrMap("XMapRaised", display, window);
}
