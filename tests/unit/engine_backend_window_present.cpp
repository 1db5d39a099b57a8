// Frames shown in a real window on a virtual X server, read back from the server: the present
// path a software display gets (MIT-SHM image, or SDL's window surface on a server without the
// extension), its changed boxes, a resized window. Run by the CTests window_present and
// window_present_without_mitshm under xvfb-run (CAFE_TEST_DISPLAY says which server it is);
// skipped elsewhere, so that a desktop's own display is never used.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/backend/SdlBackend.h"
// X11's headers last: they define None, Bool and Status as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace eng;
using namespace eng::backend;

namespace {

class NullSink : public InputSink {
  public:
    int invalidated = 0;
    void touch(TouchPhase, Vec2) override {}
    void key(eng::KeyCode) override {}
    void enterBackground() override {}
    void enterForeground() override {}
    void quit() override {}
    void invalidate() override { ++invalidated; }
};

class WindowPresent : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* display = std::getenv("CAFE_TEST_DISPLAY");
        if (!display || !std::getenv("DISPLAY"))
            GTEST_SKIP() << "run by the window_present CTests under xvfb-run";
        withShm_ = std::strcmp(display, "mitshm") == 0;
        Director::reset();
        Director::getInstance().setFrameSize({200, 150});
        std::string why;
        window_ = SdlBackend::open("window present test", why);
        ASSERT_TRUE(window_) << why;
        reader_ = XOpenDisplay(nullptr);
        ASSERT_TRUE(reader_);
    }
    void TearDown() override {
        if (reader_) XCloseDisplay(reader_);
        window_.reset();
        Director::reset();
    }
    // The window's X id: the one viewable top-level window of the test's own server.
    Window xWindow() {
        Window root = DefaultRootWindow(reader_), parent = 0, *children = nullptr;
        unsigned n = 0;
        Window found = 0;
        if (XQueryTree(reader_, root, &root, &parent, &children, &n)) {
            for (unsigned i = 0; i < n; ++i) {
                XWindowAttributes a;
                if (XGetWindowAttributes(reader_, children[i], &a) && a.map_state == IsViewable)
                    found = children[i];
            }
            XFree(children);
        }
        return found;
    }
    // What the server shows in the window, as 0xRRGGBB.
    std::vector<uint32_t> shown(int w, int h) {
        std::vector<uint32_t> out;
        Window win = xWindow();
        if (!win) return out;
        XImage* image = XGetImage(reader_, win, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (!image) return out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(uint32_t(XGetPixel(image, x, y)) & 0xffffffu);
        XDestroyImage(image);
        return out;
    }
    // Events until the drawable has the size (a bounded number of tries).
    bool settle(int wantW, int wantH) {
        NullSink sink;
        for (int i = 0; i < 200; ++i) {
            window_->pollEvents(sink);
            int w = 0, h = 0;
            window_->drawableSize(w, h);
            if (w == wantW && h == wantH) return true;
            SDL_Delay(5);
        }
        return false;
    }
    // A frame of the window's pixels, painted in a pattern of the seed, presented whole; then the
    // next frame asked for (which waits until the server has read this one).
    Ref<Texture> paintAndPresent(int w, int h, uint32_t seed) {
        Ref<Texture> f = window_->windowFrame(w, h);
        if (!f) return nullptr;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                f->data()[y * w + x] = 0xff000000u | ((uint32_t(x) * 7 + seed) & 0xff) << 16 |
                                       (uint32_t(y) * 5 & 0xff) << 8 | (seed & 0xff);
        window_->present(*f, {{0, 0, w, h}});
        window_->windowFrame(w, h);
        XSync(reader_, False);
        return f;
    }
    static uint32_t rgb(uint32_t argb) { return argb & 0xffffffu; }

    bool withShm_ = false;
    std::unique_ptr<SdlBackend> window_;
    Display* reader_ = nullptr;
};

TEST_F(WindowPresent, ASoftwareDisplayGetsTheSharedImageWhereItHasMitShm) {
    EXPECT_EQ(window_->presentPath(),
              withShm_ ? SdlBackend::PresentPath::SharedImage : SdlBackend::PresentPath::WindowSurface);
    EXPECT_EQ(window_->sharedImage() != nullptr, withShm_);
}

TEST_F(WindowPresent, TheWindowShowsTheFrameAndThenItsChangedBoxes) {
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    ASSERT_GT(w, 0);
    Ref<Texture> f = paintAndPresent(w, h, 40);
    ASSERT_TRUE(f) << "frames are composed in the window's own pixels";
    std::vector<uint32_t> got = shown(w, h);
    ASSERT_EQ(got.size(), size_t(w) * size_t(h));
    for (int i : {0, w - 1, w * (h / 2) + w / 3, w * h - 1})
        EXPECT_EQ(got[size_t(i)], rgb(f->data()[i])) << "pixel " << i;

    // A changed box and a change outside every box: only the box reaches the window.
    Ref<Texture> next = window_->windowFrame(w, h);
    ASSERT_EQ(next.get(), f.get());
    for (int y = 10; y < 20; ++y)
        for (int x = 30; x < 50; ++x)
            next->data()[y * w + x] = 0xffff00ff;
    const uint32_t before = got[size_t(5) * size_t(w) + 5];
    next->data()[5 * w + 5] = 0xff00ff00;
    window_->present(*next, {{30, 10, 50, 20}});
    window_->windowFrame(w, h);
    XSync(reader_, False);
    got = shown(w, h);
    EXPECT_EQ(got[size_t(10) * size_t(w) + 30], 0xff00ffu);
    EXPECT_EQ(got[size_t(19) * size_t(w) + 49], 0xff00ffu);
    EXPECT_EQ(got[size_t(20) * size_t(w) + 49], rgb(f->data()[20 * w + 49]));
    EXPECT_EQ(got[size_t(5) * size_t(w) + 5], before);
    if (const X11ShmPresenter* shm = window_->sharedImage()) {
        EXPECT_EQ(shm->presents(), 2u);
        EXPECT_FALSE(shm->failed());
    }
}

TEST_F(WindowPresent, AResizedWindowGetsAFrameOfItsNewSize) {
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    Ref<Texture> first = paintAndPresent(w, h, 1);
    ASSERT_TRUE(first);
    const int w2 = w + 37, h2 = h + 21;
    SDL_SetWindowSize(window_->window(), w2, h2);
    ASSERT_TRUE(settle(w2, h2));
    Ref<Texture> second = paintAndPresent(w2, h2, 99);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getPixelsWide(), w2);
    EXPECT_EQ(second->getPixelsHigh(), h2);
    std::vector<uint32_t> got = shown(w2, h2);
    ASSERT_EQ(got.size(), size_t(w2) * size_t(h2));
    for (int i : {0, w2 - 1, w2 * (h2 / 2) + w2 / 2, w2 * h2 - 1})
        EXPECT_EQ(got[size_t(i)], rgb(second->data()[i])) << "pixel " << i;
    // And smaller again, as F11 leaving full screen does.
    SDL_SetWindowSize(window_->window(), w, h);
    ASSERT_TRUE(settle(w, h));
    Ref<Texture> third = paintAndPresent(w, h, 7);
    ASSERT_TRUE(third);
    got = shown(w, h);
    ASSERT_EQ(got.size(), size_t(w) * size_t(h));
    EXPECT_EQ(got[size_t(w) * size_t(h) - 1], rgb(third->data()[w * h - 1]));
}

} // namespace
