#pragma once
// The libX11 and MIT-SHM calls the shared-image present path makes, as a table: the real one
// points into the libraries SDL's X11 driver already loaded (the game links neither), a test's
// into a fake display. Include only where X11's names are wanted: its headers define macros
// such as None, Bool and Status.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace eng::backend {

struct X11Calls {
    Display* (*openDisplay)(const char* name) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    GC (*createGC)(Display*, Drawable, unsigned long mask, XGCValues*) = nullptr;
    int (*freeGC)(Display*, GC) = nullptr;
    int (*sync)(Display*, Bool discard) = nullptr;
    int (*flush)(Display*) = nullptr;
    Bool (*checkTypedEvent)(Display*, int type, XEvent*) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
    Bool (*shmQueryExtension)(Display*) = nullptr;
    int (*shmGetEventBase)(Display*) = nullptr;
    Bool (*shmAttach)(Display*, XShmSegmentInfo*) = nullptr;
    Bool (*shmDetach)(Display*, XShmSegmentInfo*) = nullptr;
    XImage* (*shmCreateImage)(Display*, Visual*, unsigned depth, int format, char* data, XShmSegmentInfo*,
                              unsigned width, unsigned height) = nullptr;
    Bool (*shmPutImage)(Display*, Drawable, GC, XImage*, int srcX, int srcY, int dstX, int dstY,
                        unsigned width, unsigned height, Bool sendEvent) = nullptr;
    // Whether the connection is a local socket: only there is a shared segment the server's too.
    bool (*isLocal)(Display*) = nullptr;

    // The calls of libX11 and libXext as already loaded into the process; null when either is
    // not loaded or lacks one of them.
    static const X11Calls* loaded();
};

} // namespace eng::backend
