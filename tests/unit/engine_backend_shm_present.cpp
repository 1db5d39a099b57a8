// The MIT-SHM present path over a fake display server: when it waits for the server, what it
// puts, what makes it refuse a display, and a failure while running.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/ipc.h>
#include <sys/shm.h>

#include "engine/Texture.h"
#include "engine/backend/X11ShmPresenter.h"
// X11's headers last: they define None, Bool, Status, True and False as macros.
#include "engine/backend/X11Calls.h"

using namespace eng;
using namespace eng::backend;

namespace {

// A display server in memory. Requests are "sent" when flushed and carried out when the server
// gets to them: at once (a server with time to spare) or only at a sync (a busy one).
struct FakeServer {
    // What this display offers.
    bool opens = true, local = true, hasShm = true, refuseAttach = false, refusePut = false, quick = true;
    int bitsPerPixel = 32;
    int windowW = 40, windowH = 30;

    static constexpr int kEventBase = 70;
    XErrorHandler handler = nullptr;
    int syncs = 0, flushes = 0, detachedBusy = 0;
    std::vector<int> attached;     // segment ids the server holds
    std::vector<int> everAttached; // every id it was given
    struct Put {
        const uint32_t* pixels; // the image's pixels, read when the put is carried out
        int imageW, x, y, w, h;
        bool event;
    };
    std::vector<Put> unsent, sent;
    int completions = 0, errors = 0;
    std::vector<uint32_t> window = std::vector<uint32_t>(size_t(windowW) * size_t(windowH), 0);
    int putsCarriedOut = 0;

    void carryOut() {
        for (const Put& p : sent) {
            ++putsCarriedOut;
            if (refusePut) {
                ++errors;
                continue;
            }
            for (int y = p.y; y < p.y + p.h && y < windowH; ++y)
                for (int x = p.x; x < p.x + p.w && x < windowW; ++x)
                    window[size_t(y) * size_t(windowW) + size_t(x)] =
                        p.pixels[size_t(y) * size_t(p.imageW) + size_t(x)];
            if (p.event) ++completions;
        }
        sent.clear();
    }
    void deliverErrors(Display* d) {
        for (; errors > 0; --errors) {
            XErrorEvent e{};
            e.type = 0;
            e.display = d;
            e.error_code = BadDrawable;
            if (handler) handler(d, &e);
        }
    }
};

FakeServer* server = nullptr;
char displayToken;
Display* fakeDisplay() {
    return reinterpret_cast<Display*>(&displayToken);
}
Visual fakeVisual;

int destroyImage(XImage* image) {
    delete image;
    return 1;
}

X11Calls fakeCalls() {
    X11Calls c;
    c.openDisplay = [](const char*) { return server->opens ? fakeDisplay() : nullptr; };
    c.closeDisplay = [](Display*) { return 0; };
    c.getWindowAttributes = [](Display*, Window, XWindowAttributes* a) -> Status {
        *a = XWindowAttributes{};
        a->width = server->windowW;
        a->height = server->windowH;
        a->depth = 24;
        a->visual = &fakeVisual;
        return 1;
    };
    c.createGC = [](Display*, Drawable, unsigned long, XGCValues*) {
        return reinterpret_cast<GC>(&displayToken);
    };
    c.freeGC = [](Display*, GC) { return 0; };
    c.sync = [](Display* d, Bool) {
        ++server->syncs;
        server->sent.insert(server->sent.end(), server->unsent.begin(), server->unsent.end());
        server->unsent.clear();
        server->carryOut();
        server->deliverErrors(d);
        return 0;
    };
    c.flush = [](Display*) {
        ++server->flushes;
        server->sent.insert(server->sent.end(), server->unsent.begin(), server->unsent.end());
        server->unsent.clear();
        if (server->quick) server->carryOut();
        return 0;
    };
    c.checkTypedEvent = [](Display* d, int type, XEvent* e) -> Bool {
        server->deliverErrors(d); // what has come in, read
        if (type != FakeServer::kEventBase + ShmCompletion || server->completions == 0) return False;
        --server->completions;
        *e = XEvent{};
        e->type = type;
        return True;
    };
    c.setErrorHandler = [](XErrorHandler h) {
        XErrorHandler was = server->handler;
        server->handler = h;
        return was;
    };
    c.shmQueryExtension = [](Display*) -> Bool { return server->hasShm; };
    c.shmGetEventBase = [](Display*) { return FakeServer::kEventBase; };
    c.shmAttach = [](Display*, XShmSegmentInfo* s) -> Bool {
        server->everAttached.push_back(s->shmid);
        if (server->refuseAttach)
            ++server->errors;
        else
            server->attached.push_back(s->shmid);
        return True;
    };
    c.shmDetach = [](Display*, XShmSegmentInfo* s) -> Bool {
        if (!server->unsent.empty() || !server->sent.empty()) ++server->detachedBusy;
        std::erase(server->attached, s->shmid);
        return True;
    };
    c.shmCreateImage = [](Display*, Visual*, unsigned depth, int format, char* data, XShmSegmentInfo* s,
                          unsigned w, unsigned h) {
        auto* image = new XImage{};
        image->width = int(w);
        image->height = int(h);
        image->format = format;
        image->depth = int(depth);
        image->data = data;
        image->obdata = reinterpret_cast<char*>(s);
        image->byte_order = LSBFirst;
        image->bits_per_pixel = server->bitsPerPixel;
        image->bytes_per_line = int(w) * server->bitsPerPixel / 8;
        image->red_mask = 0xff0000;
        image->green_mask = 0xff00;
        image->blue_mask = 0xff;
        image->f.destroy_image = &destroyImage;
        return image;
    };
    c.shmPutImage = [](Display*, Drawable, GC, XImage* image, int sx, int sy, int dx, int dy, unsigned w,
                       unsigned h, Bool event) -> Bool {
        EXPECT_EQ(sx, dx);
        EXPECT_EQ(sy, dy);
        server->unsent.push_back({reinterpret_cast<const uint32_t*>(image->data), image->width, dx, dy,
                                  int(w), int(h), event == True});
        return True;
    };
    c.isLocal = [](Display*) { return server->local; };
    return c;
}

// A segment the system still holds (attached somewhere or not yet removed).
bool segmentExists(int id) {
    shmid_ds ds{};
    return shmctl(id, IPC_STAT, &ds) == 0;
}

class ShmPresent : public ::testing::Test {
  protected:
    void SetUp() override { server = &fake_; }
    void TearDown() override {
        presenter_.reset();
        server = nullptr;
    }
    std::unique_ptr<X11ShmPresenter> open() {
        std::string why;
        auto p = X11ShmPresenter::open(calls_, ":9", 0x400001, why);
        EXPECT_TRUE(p) << why;
        return p;
    }
    static void fill(Texture& t, uint32_t colour) {
        std::fill(t.data(), t.data() + t.getPixelsWide() * t.getPixelsHigh(), colour);
    }

    FakeServer fake_;
    X11Calls calls_ = fakeCalls();
    std::unique_ptr<X11ShmPresenter> presenter_;
};

// The image is the frame: composed into, then put where it changed, with one completion asked
// for the last put; the window then shows it there and nowhere else.
TEST_F(ShmPresent, PutsTheChangedBoxesOfTheImageAndAsksForOneCompletion) {
    presenter_ = open();
    Ref<Texture> f = presenter_->frame(40, 30);
    ASSERT_TRUE(f);
    fill(*f, 0xff102030);
    ASSERT_TRUE(presenter_->present(*f, {{0, 0, 40, 30}}));
    EXPECT_EQ(fake_.window[0], 0xff102030u);
    EXPECT_EQ(fake_.window[size_t(29) * 40 + 39], 0xff102030u);

    Ref<Texture> again = presenter_->frame(40, 30);
    EXPECT_EQ(again.get(), f.get()) << "the same image while the size stays";
    for (int y = 5; y < 10; ++y)
        for (int x = 2; x < 6; ++x)
            f->data()[y * 40 + x] = 0xffaa0000;
    for (int y = 20; y < 22; ++y)
        f->data()[y * 40 + 30] = 0xff00bb00;
    f->data()[0] = 0xff0000cc; // changed but not in a box: not shown yet
    const int putsBefore = fake_.putsCarriedOut;
    ASSERT_TRUE(presenter_->present(*f, {{2, 5, 6, 10}, {30, 20, 31, 22}, {50, 50, 60, 60}}));
    EXPECT_EQ(fake_.putsCarriedOut - putsBefore, 2) << "boxes outside the image are not put";
    EXPECT_EQ(fake_.completions, 1) << "only the last put asks for its completion";
    EXPECT_EQ(fake_.window[5 * 40 + 2], 0xffaa0000u);
    EXPECT_EQ(fake_.window[9 * 40 + 5], 0xffaa0000u);
    EXPECT_EQ(fake_.window[21 * 40 + 30], 0xff00bb00u);
    EXPECT_EQ(fake_.window[0], 0xff102030u);
    EXPECT_EQ(fake_.window[10 * 40 + 5], 0xff102030u);
    EXPECT_EQ(presenter_->presents(), 2u);
}

// A frame composed elsewhere (not the image) is copied into the image where it changed.
TEST_F(ShmPresent, AFrameComposedApartIsCopiedIntoTheImage) {
    presenter_ = open();
    ASSERT_TRUE(presenter_->frame(40, 30));
    Ref<Texture> apart = Texture::create(40, 30);
    fill(*apart, 0xff445566);
    ASSERT_TRUE(presenter_->present(*apart, {{10, 10, 20, 12}}));
    EXPECT_EQ(fake_.window[10 * 40 + 10], 0xff445566u);
    EXPECT_EQ(fake_.window[11 * 40 + 19], 0xff445566u);
    EXPECT_EQ(fake_.window[12 * 40 + 10], 0u);
    EXPECT_EQ(presenter_->frame(40, 30)->data()[10 * 40 + 10], 0xff445566u);
}

// The frame after a present is handed out only once the server has read the image: when the
// completion has come in by then no round trip is made, when not the presenter waits for it
// (and nothing else: a frame that presented nothing waits for nothing).
TEST_F(ShmPresent, TheNextFrameWaitsForTheServerToHaveReadTheLast) {
    struct Case {
        const char* name;
        bool quick;
        int roundTrips;
    } cases[] = {{"server done before the next frame", true, 0}, {"server still busy", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_ = FakeServer{};
        fake_.quick = c.quick;
        presenter_ = open();
        const int syncsAtStart = fake_.syncs;
        Ref<Texture> f = presenter_->frame(40, 30);
        fill(*f, 0xff000001);
        ASSERT_TRUE(presenter_->present(*f, {{0, 0, 40, 30}}));
        EXPECT_EQ(fake_.flushes, 1) << "sent at once";
        EXPECT_EQ(fake_.syncs, syncsAtStart) << "presenting never waits";
        ASSERT_TRUE(presenter_->frame(40, 30));
        EXPECT_TRUE(fake_.sent.empty() && fake_.unsent.empty())
            << "handed out while the server still reads it";
        EXPECT_EQ(fake_.window[0], 0xff000001u);
        EXPECT_EQ(fake_.syncs - syncsAtStart, c.roundTrips);
        EXPECT_EQ(presenter_->roundTrips(), unsigned(c.roundTrips));
        EXPECT_EQ(fake_.completions, 0) << "the completion was taken";
        ASSERT_TRUE(presenter_->frame(40, 30));
        EXPECT_EQ(fake_.syncs - syncsAtStart, c.roundTrips) << "nothing presented since: nothing to wait for";
        presenter_.reset();
    }
}

// A new window size makes a new image, after the last put was read out of the old one, and
// the old segment is let go.
TEST_F(ShmPresent, ANewSizeMakesANewImageAndLetsTheOldGo) {
    fake_.quick = false;
    presenter_ = open();
    Ref<Texture> f = presenter_->frame(40, 30);
    ASSERT_TRUE(f);
    ASSERT_EQ(fake_.attached.size(), 1u);
    const int oldId = fake_.attached[0];
    fill(*f, 0xff000002);
    ASSERT_TRUE(presenter_->present(*f, {{0, 0, 40, 30}}));
    Ref<Texture> bigger = presenter_->frame(64, 48);
    ASSERT_TRUE(bigger);
    EXPECT_EQ(bigger->getPixelsWide(), 64);
    EXPECT_EQ(bigger->getPixelsHigh(), 48);
    EXPECT_EQ(fake_.detachedBusy, 0) << "the old image let go while the server still read it";
    EXPECT_EQ(fake_.window[0], 0xff000002u);
    ASSERT_EQ(fake_.attached.size(), 1u);
    EXPECT_NE(fake_.attached[0], oldId);
    EXPECT_FALSE(segmentExists(oldId));
    fill(*bigger, 0xff000003);
    ASSERT_TRUE(presenter_->present(*bigger, {{0, 0, 64, 48}}));
    ASSERT_TRUE(presenter_->frame(64, 48));
    EXPECT_EQ(fake_.window[size_t(29) * 40 + 39], 0xff000003u);
    const int newId = fake_.attached[0];
    presenter_.reset();
    EXPECT_TRUE(fake_.attached.empty());
    EXPECT_FALSE(segmentExists(newId)) << "no segment outlives the presenter";
}

// Displays it cannot serve are refused with the reason, leaving no segment behind.
TEST_F(ShmPresent, ADisplayItCannotServeIsRefusedWithWhy) {
    struct Case {
        const char* name;
        std::function<void(FakeServer&)> set;
        const char* why;
    } cases[] = {
        {"the display does not open again", [](FakeServer& s) { s.opens = false; }, "cannot be opened"},
        {"a display over the network", [](FakeServer& s) { s.local = false; }, "over the network"},
        {"no MIT-SHM", [](FakeServer& s) { s.hasShm = false; }, "no MIT-SHM"},
        {"the server refuses the segment", [](FakeServer& s) { s.refuseAttach = true; },
         "refused the shared memory"},
        {"16-bit pixels", [](FakeServer& s) { s.bitsPerPixel = 16; }, "not 32-bit XRGB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_ = FakeServer{};
        c.set(fake_);
        std::string why;
        EXPECT_FALSE(X11ShmPresenter::open(calls_, ":9", 0x400001, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_TRUE(fake_.attached.empty());
        for (int id : fake_.everAttached)
            EXPECT_FALSE(segmentExists(id));
        EXPECT_EQ(fake_.handler, nullptr) << "the error handler before it is back";
    }
}

// A put the server refuses while running (the window gone) is seen at the next frame: no
// frame, the reason, and no wait for a completion that never comes.
TEST_F(ShmPresent, AFailedPutEndsThePresenterWithWhy) {
    presenter_ = open();
    Ref<Texture> f = presenter_->frame(40, 30);
    fake_.refusePut = true;
    fake_.quick = false;
    EXPECT_TRUE(presenter_->present(*f, {{0, 0, 40, 30}})) << "the refusal comes later";
    EXPECT_FALSE(presenter_->frame(40, 30));
    EXPECT_TRUE(presenter_->failed());
    EXPECT_NE(presenter_->why().find("refused a put"), std::string::npos) << presenter_->why();
    EXPECT_FALSE(presenter_->present(*f, {{0, 0, 40, 30}}));
    EXPECT_EQ(fake_.handler, nullptr);
}

// Errors of other connections (SDL's) go on to the handler that stood before.
TEST_F(ShmPresent, OtherConnectionsErrorsReachTheHandlerBefore) {
    static int seen = 0;
    seen = 0;
    fake_.handler = [](Display*, XErrorEvent*) {
        ++seen;
        return 0;
    };
    XErrorHandler sdls = fake_.handler;
    presenter_ = open();
    ASSERT_EQ(fake_.handler, sdls);
    // An error of another display arriving while the presenter waits.
    calls_.checkTypedEvent = [](Display*, int, XEvent*) -> Bool {
        static char other;
        XErrorEvent e{};
        server->handler(reinterpret_cast<Display*>(&other), &e);
        return True;
    };
    Ref<Texture> f = presenter_->frame(40, 30);
    ASSERT_TRUE(presenter_->present(*f, {{0, 0, 40, 30}}));
    EXPECT_TRUE(presenter_->frame(40, 30));
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(presenter_->failed());
    EXPECT_EQ(fake_.handler, sdls);
}

} // namespace
