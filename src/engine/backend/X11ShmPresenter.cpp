#include "engine/backend/X11ShmPresenter.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include "engine/backend/X11Calls.h"

namespace eng::backend {

namespace {
template <typename F> bool find(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

bool localSocket(Display* d) {
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    return getsockname(ConnectionNumber(d), reinterpret_cast<sockaddr*>(&a), &n) == 0 &&
           a.ss_family == AF_UNIX;
}

// X errors reach one handler for the whole process, whichever connection they came on; while a
// trap stands, the errors of the watched connection are noted and those of others (SDL's) go on
// to the handler before it.
struct ErrorTrap {
    static inline Display* watched = nullptr;
    static inline int (*before)(Display*, XErrorEvent*) = nullptr;
    static inline int code = 0;
    const X11Calls& x;
    Display* wasWatched;
    int (*wasBefore)(Display*, XErrorEvent*);
    int (*replaced)(Display*, XErrorEvent*);
    ErrorTrap(const X11Calls& calls, Display* d) : x(calls), wasWatched(watched), wasBefore(before) {
        watched = d;
        code = 0;
        replaced = x.setErrorHandler(&ErrorTrap::handle);
        if (replaced != &ErrorTrap::handle) before = replaced;
    }
    ~ErrorTrap() {
        x.setErrorHandler(replaced);
        watched = wasWatched;
        before = wasBefore;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    static int handle(Display* d, XErrorEvent* e) {
        if (d == watched) {
            if (code == 0) code = e->error_code;
            return 0;
        }
        return before ? before(d, e) : 0;
    }
};
} // namespace

const X11Calls* X11Calls::loaded() {
    static const X11Calls* calls = []() -> const X11Calls* {
        // Only as SDL's X11 driver loaded them: this path never brings a library of its own.
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        void* xext = dlopen("libXext.so.6", RTLD_LAZY | RTLD_NOLOAD);
        static X11Calls c;
        const bool ok =
            x11 && xext && find(x11, "XOpenDisplay", c.openDisplay) &&
            find(x11, "XCloseDisplay", c.closeDisplay) &&
            find(x11, "XGetWindowAttributes", c.getWindowAttributes) && find(x11, "XCreateGC", c.createGC) &&
            find(x11, "XFreeGC", c.freeGC) && find(x11, "XSync", c.sync) && find(x11, "XFlush", c.flush) &&
            find(x11, "XCheckTypedEvent", c.checkTypedEvent) &&
            find(x11, "XSetErrorHandler", c.setErrorHandler) &&
            find(xext, "XShmQueryExtension", c.shmQueryExtension) &&
            find(xext, "XShmGetEventBase", c.shmGetEventBase) && find(xext, "XShmAttach", c.shmAttach) &&
            find(xext, "XShmDetach", c.shmDetach) && find(xext, "XShmCreateImage", c.shmCreateImage) &&
            find(xext, "XShmPutImage", c.shmPutImage);
        c.isLocal = &localSocket;
        return ok ? &c : nullptr;
    }();
    return calls;
}

struct X11ShmPresenter::Impl {
    const X11Calls& x;
    Display* dpy = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int completion = 0; // the event type of a finished put
    XShmSegmentInfo shm{};
    XImage* image = nullptr;
    bool attached = false;
    Ref<Texture> frame;
    bool pending = false; // a put whose completion has not been seen
    bool broken = false;
    std::string why;
    unsigned long presents = 0, roundTrips = 0;
    std::vector<FrameDamage::Box> put; // a present's boxes, clipped (the list kept from frame to frame)

    explicit Impl(const X11Calls& calls) : x(calls) {}
    ~Impl() {
        if (!dpy) return;
        wait();
        release();
        ErrorTrap trap(x, dpy); // closing syncs: a late error is this connection's to drop
        if (gc) x.freeGC(dpy, gc);
        x.closeDisplay(dpy);
    }

    bool fail(std::string what) {
        if (!broken) why = std::move(what);
        broken = true;
        return false;
    }

    // Until the last put's completion is in; a round trip only when it has not arrived yet.
    // The trap's error (a put the server refused) means no event will come: the sync saw to it.
    bool wait() {
        if (!pending) return !broken;
        pending = false;
        ErrorTrap trap(x, dpy);
        XEvent e;
        if (!x.checkTypedEvent(dpy, completion, &e)) {
            ++roundTrips;
            x.sync(dpy, False);
            x.checkTypedEvent(dpy, completion, &e);
        }
        if (ErrorTrap::code != 0)
            return fail("the display refused a put (X error " + std::to_string(ErrorTrap::code) + ")");
        return !broken;
    }

    void release() {
        frame = nullptr;
        // The server keeps its own mapping until it has taken the detach; the segment, already
        // marked for removal, goes when both have let go.
        if (attached) x.shmDetach(dpy, &shm);
        attached = false;
        if (shm.shmaddr && shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
        shm = XShmSegmentInfo{};
        if (image) {
            image->data = nullptr;
            XDestroyImage(image);
            image = nullptr;
        }
    }

    bool make(int w, int h) {
        image =
            x.shmCreateImage(dpy, visual, unsigned(depth), ZPixmap, nullptr, &shm, unsigned(w), unsigned(h));
        if (!image) return fail("no shared image of " + std::to_string(w) + "x" + std::to_string(h));
        const bool ownOrder = (image->byte_order == LSBFirst) == (std::endian::native == std::endian::little);
        if (image->bits_per_pixel != 32 || image->bytes_per_line != w * 4 || image->red_mask != 0xff0000 ||
            image->green_mask != 0xff00 || image->blue_mask != 0xff || !ownOrder)
            return fail("the window's pixels are not 32-bit XRGB rows (" +
                        std::to_string(image->bits_per_pixel) + " bits a pixel)");
        shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
        if (shm.shmid < 0) return fail(std::string("no shared memory segment: ") + std::strerror(errno));
        shm.shmaddr = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        if (shm.shmaddr == reinterpret_cast<char*>(-1)) {
            shmctl(shm.shmid, IPC_RMID, nullptr);
            return fail(std::string("the shared memory segment cannot be mapped: ") + std::strerror(errno));
        }
        image->data = shm.shmaddr;
        {
            ErrorTrap trap(x, dpy);
            x.shmAttach(dpy, &shm);
            x.sync(dpy, False);
            attached = ErrorTrap::code == 0;
        }
        // Gone from the system once both sides let go, even if the game does not end well.
        shmctl(shm.shmid, IPC_RMID, nullptr);
        if (!attached)
            return fail(
                "the display refused the shared memory segment (a display of another machine or user)");
        frame = Texture::wrap(reinterpret_cast<uint32_t*>(shm.shmaddr), w, h);
        if (!frame) return fail("no frame of " + std::to_string(w) + "x" + std::to_string(h));
        return true;
    }
};

X11ShmPresenter::X11ShmPresenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11ShmPresenter::~X11ShmPresenter() = default;

std::unique_ptr<X11ShmPresenter> X11ShmPresenter::open(SDL_Window* window, std::string& why) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        why = "not an X11 window";
        return nullptr;
    }
    const X11Calls* x = X11Calls::loaded();
    if (!x) {
        why = "libX11 and libXext are not loaded";
        return nullptr;
    }
    return open(*x, DisplayString(info.info.x11.display), info.info.x11.window, why);
}

std::unique_ptr<X11ShmPresenter> X11ShmPresenter::open(const X11Calls& x, const char* displayName,
                                                       unsigned long window, std::string& why) {
    auto impl = std::make_unique<Impl>(x);
    // A connection of its own: the completion events come on it, where SDL's event loop does
    // not take them away.
    impl->dpy = x.openDisplay(displayName);
    if (!impl->dpy) {
        why = std::string("the display ") + (displayName ? displayName : "") + " cannot be opened again";
        return nullptr;
    }
    if (!x.isLocal(impl->dpy)) {
        why = "the display is reached over the network";
        return nullptr;
    }
    if (!x.shmQueryExtension(impl->dpy)) {
        why = "the display has no MIT-SHM extension";
        return nullptr;
    }
    XWindowAttributes attrs{};
    {
        ErrorTrap trap(x, impl->dpy);
        if (!x.getWindowAttributes(impl->dpy, Window(window), &attrs) || ErrorTrap::code != 0 ||
            !attrs.visual) {
            why = "the window cannot be reached from a second connection";
            return nullptr;
        }
    }
    impl->window = Window(window);
    impl->visual = attrs.visual;
    impl->depth = attrs.depth;
    impl->completion = x.shmGetEventBase(impl->dpy) + ShmCompletion;
    XGCValues values{};
    values.graphics_exposures = False;
    impl->gc = x.createGC(impl->dpy, impl->window, GCGraphicsExposures, &values);
    // An image of the window's present size tells at once whether the server takes the segment.
    if (!impl->gc || !impl->make(std::max(1, attrs.width), std::max(1, attrs.height))) {
        why = impl->gc ? impl->why : "no graphics context";
        return nullptr;
    }
    return std::unique_ptr<X11ShmPresenter>(new X11ShmPresenter(std::move(impl)));
}

Ref<Texture> X11ShmPresenter::frame(int w, int h) {
    Impl& m = *impl_;
    if (m.broken || w <= 0 || h <= 0 || !m.wait()) return nullptr;
    if (m.frame && m.frame->getPixelsWide() == w && m.frame->getPixelsHigh() == h) return m.frame;
    m.release();
    if (!m.make(w, h)) return nullptr;
    return m.frame;
}

bool X11ShmPresenter::present(const Texture& frame, const std::vector<FrameDamage::Box>& boxes) {
    Impl& m = *impl_;
    if (m.broken || !m.frame || !m.wait()) return false;
    const int w = m.frame->getPixelsWide(), h = m.frame->getPixelsHigh();
    const bool inPlace = frame.data() == m.frame->data();
    std::vector<FrameDamage::Box>& put = m.put;
    put.clear();
    for (const auto& b0 : boxes) {
        FrameDamage::Box b{std::max(0, b0.x0), std::max(0, b0.y0),
                           std::min({w, b0.x1, frame.getPixelsWide()}),
                           std::min({h, b0.y1, frame.getPixelsHigh()})};
        if (b.empty()) continue;
        if (!inPlace)
            for (int y = b.y0; y < b.y1; ++y)
                std::memcpy(m.frame->data() + size_t(y) * size_t(w) + size_t(b.x0),
                            frame.data() + size_t(y) * size_t(frame.getPixelsWide()) + size_t(b.x0),
                            size_t(b.x1 - b.x0) * 4);
        put.push_back(b);
    }
    if (put.empty()) return true;
    ErrorTrap trap(m.x, m.dpy);
    // The server takes a client's requests in order: the last put's completion tells of all.
    for (size_t i = 0; i < put.size(); ++i) {
        const auto& b = put[i];
        m.x.shmPutImage(m.dpy, m.window, m.gc, m.image, b.x0, b.y0, b.x0, b.y0, unsigned(b.x1 - b.x0),
                        unsigned(b.y1 - b.y0), i + 1 == put.size() ? True : False);
    }
    m.x.flush(m.dpy);
    m.pending = true;
    ++m.presents;
    if (ErrorTrap::code != 0)
        return m.fail("the display refused a put (X error " + std::to_string(ErrorTrap::code) + ")");
    return true;
}

bool X11ShmPresenter::failed() const {
    return impl_->broken;
}
const std::string& X11ShmPresenter::why() const {
    return impl_->why;
}
unsigned long X11ShmPresenter::presents() const {
    return impl_->presents;
}
unsigned long X11ShmPresenter::roundTrips() const {
    return impl_->roundTrips;
}

} // namespace eng::backend
