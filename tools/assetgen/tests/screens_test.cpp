// The home, selection and photo pictures measured against the layouts that show them: where
// their words, faces and cards land on every device class and orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "painters.h"
#include "rendered.h"

using namespace ag;
using ag::test::Pic;

namespace {

// A picture with the boxes of the texts drawn into it (its pixels, y down).
struct Drawn {
    std::unique_ptr<Pic> pic;
    std::vector<InkBox> texts;
    Drawn(const char* pattern, int i) {
        TextBoxes tb;
        pic = std::make_unique<Pic>(pattern, i);
        texts = tb.boxes;
    }
};

} // namespace

TEST(TitlePictures, HeartsKeepOffTheName) {
    // The hearts are painted in one colour of their own; none of their pixels may lie on a word.
    const uint32_t heart = 0xffff5a8a;
    for (const char* name : {"menu/share/logo.png", "home/title.png"}) {
        Drawn d(name, 0);
        ASSERT_FALSE(d.texts.empty()) << name;
        long hearts = 0, onText = 0;
        for (int y = 0; y < d.pic->h(); ++y)
            for (int x = 0; x < d.pic->w(); ++x) {
                if (d.pic->pixel(x, y) != heart) continue;
                ++hearts;
                for (const InkBox& b : d.texts) onText += x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
            }
        EXPECT_GT(hearts, 200) << name << " shows its heart";
        EXPECT_EQ(onText, 0) << name << ": heart pixels on the name";
    }
}

namespace {

// A rectangle of the canvas (y up).
struct Area {
    double x0, y0, x1, y1;
    bool meets(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    Area grown(double dx, double dy) const { return {x0 - dx, y0 - dy, x1 + dx, y1 + dy}; }
};

// The canvases of the three device classes in both orientations.
struct Screen {
    const char* name;
    double w, h;
    int device; // 0 small phone, 1 tall phone, 2 tablet
};
constexpr Screen kScreens[] = {{"small portrait", 640, 960, 0},   {"small landscape", 960, 640, 0},
                               {"tall portrait", 640, 1136, 1},   {"tall landscape", 1136, 640, 1},
                               {"tablet portrait", 768, 1024, 2}, {"tablet landscape", 1024, 768, 2}};
double by(const Screen& s, double small, double tall, double tablet) {
    return s.device == 0 ? small : s.device == 1 ? tall : tablet;
}

// A picture as a layout shows it: its centre and scale on the canvas.
struct Shown {
    const Pic* pic;
    double cx, cy, scale;
    double x(double px) const { return cx + scale * (px - pic->w() / 2.0); }
    double y(double py) const { return cy + scale * (pic->h() / 2.0 - py); }
    Area area(const InkBox& b) const { return {x(b.x0), y(b.y1), x(b.x1), y(b.y0)}; }
    Area ink() const {
        InkBox b{1e9, 1e9, -1e9, -1e9};
        for (int py = 0; py < pic->h(); ++py)
            for (int px = 0; px < pic->w(); ++px)
                if (pic->alpha(px, py) > 0)
                    b = {std::min(b.x0, double(px)), std::min(b.y0, double(py)), std::max(b.x1, px + 1.0),
                         std::max(b.y1, py + 1.0)};
        return area(b);
    }
};

// The three choice pictures of a selection scene, by place: upper left, upper right, bottom
// centre (328 x 422 pictures, corners of the scenes' tables).
Shown selectionPlace(const Pic& pic, const Screen& s, int place) {
    const double upperY = s.h - 422 - by(s, 180, 240, 190), bottomY = by(s, 10, 50, 20);
    const double x = place == 0 ? s.w / 4 - 164 : place == 1 ? s.w * 3 / 4 - 164 : s.w * 2 / 4 - 164;
    return {&pic, x + 164, (place == 2 ? bottomY : upperY) + 211, by(s, 0.9, 1, 1)};
}

// The scenes' pictures in the order of their places.
struct Scene {
    const char* pattern;
    int numbers[3]; // upper left, upper right, bottom
};
constexpr Scene kSelections[] = {{"characters/func/%d.png", {2, 3, 1}},
                                 {"characters/model/m%d.png", {1, 2, 3}},
                                 {"characters/model/d%d.png", {1, 2, 3}}};

// The menu bar's top buttons (home, back, forward): cells of the size of "menu/8.png" hung 15
// below a band of 100 (90 on tablets).
std::vector<Area> topButtons(const Screen& s) {
    const Entry& cell = ag::test::entry("menu/8.png");
    const double top = s.h - by(s, 100, 100, 90) - 15, w = cell.w, h = cell.h;
    return {{10, top - h, 10 + w, top}, {20 + w, top - h, 20 + 2 * w, top}, {s.w - 10 - w, top - h, s.w - 10, top}};
}

} // namespace

TEST(SelectionCards, TheTickLeavesEveryNameReadable) {
    // The tick (the marker's picture) is centred 80 right of and 150 below the chosen card's
    // centre; wherever it stands, it covers no card's name.
    const Entry& tick = ag::test::entry("characters/select.png");
    for (const Scene& scene : kSelections) {
        std::vector<std::unique_ptr<Drawn>> cards;
        for (int n : scene.numbers) cards.push_back(std::make_unique<Drawn>(scene.pattern, n));
        for (const Screen& s : kScreens) {
            SCOPED_TRACE(std::string(scene.pattern) + ", " + s.name);
            for (int chosen = 0; chosen < 3; ++chosen) {
                const Shown c = selectionPlace(*cards[chosen]->pic, s, chosen);
                const Area mark{c.cx + 80 - tick.w / 2.0, c.cy - 150 - tick.h / 2.0, c.cx + 80 + tick.w / 2.0,
                                c.cy - 150 + tick.h / 2.0};
                for (int other = 0; other < 3; ++other) {
                    ASSERT_FALSE(cards[other]->texts.empty());
                    const Shown o = selectionPlace(*cards[other]->pic, s, other);
                    for (const InkBox& t : cards[other]->texts)
                        EXPECT_FALSE(mark.meets(o.area(t)))
                            << "the tick of place " << chosen << " covers the name of place " << other;
                }
            }
        }
    }
}

TEST(SelectionCards, CardsKeepClearOfTheButtonsTheEdgesAndEachOther) {
    for (const Scene& scene : kSelections) {
        std::vector<std::unique_ptr<Pic>> pics;
        for (int n : scene.numbers) pics.push_back(std::make_unique<Pic>(scene.pattern, n));
        for (const Screen& s : kScreens) {
            SCOPED_TRACE(std::string(scene.pattern) + ", " + s.name);
            const std::vector<Area> buttons = topButtons(s);
            std::vector<Area> inks;
            for (int place = 0; place < 3; ++place) inks.push_back(selectionPlace(*pics[place], s, place).ink());
            for (int place = 0; place < 3; ++place) {
                const Area& a = inks[place];
                EXPECT_GE(a.x0, 10) << "place " << place;
                EXPECT_LE(a.x1, s.w - 10) << "place " << place;
                EXPECT_GE(a.y0, 10) << "place " << place;
                // 20 clear below the row of top buttons.
                EXPECT_LE(a.y1, buttons[0].y0 - 20) << "place " << place;
                for (const Area& b : buttons) EXPECT_FALSE(a.meets(b.grown(10, 20))) << "place " << place;
                for (int other = place + 1; other < 3; ++other)
                    EXPECT_FALSE(a.grown(5, 5).meets(inks[other].grown(5, 5)))
                        << "places " << place << " and " << other << " closer than 10";
            }
        }
    }
}

namespace {

// Where the trio's landmarks land in the home picture (pixels, y down).
struct Mapped {
    const TrioPlace& place;
    // A point of dress units (y up).
    std::pair<double, double> dress(double u, double v) const {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(s);
        toTrioPlace(cr, place);
        cairo_user_to_device(cr, &u, &v);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return {u, v};
    }
    // The face's ellipse: centre and radii.
    struct Ellipse {
        double x, y, rx, ry;
        bool holds(double px, double py, double grow) const {
            const double dx = (px - x) / (rx + grow), dy = (py - y) / (ry + grow);
            return dx * dx + dy * dy < 1;
        }
        InkBox box() const { return {x - rx, y - ry, x + rx, y + ry}; }
    };
    Ellipse face() const {
        const Look& lk = look(place.girl);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(s);
        toTrioPlace(cr, place);
        mkToDress(cr);
        double x0 = kFaceX - lk.rx, y0 = kFaceY - lk.ry, x1 = kFaceX + lk.rx, y1 = kFaceY + lk.ry;
        cairo_user_to_device(cr, &x0, &y0);
        cairo_user_to_device(cr, &x1, &y1);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return {(x0 + x1) / 2, (y0 + y1) / 2, std::abs(x1 - x0) / 2, std::abs(y1 - y0) / 2};
    }
};

// The home scene's layout of its pictures on a canvas (lower-left corners and scales of the
// scene's tables; Play at the largest scale of its pulse).
struct HomeLayout {
    const Screen& s;
    bool tablet() const { return s.device == 2; }
    Shown model(const Pic& p) const {
        const double y = s.w > s.h ? -150 : by(s, -150, -70, -150);
        return {&p, s.w / 2, y + p.h() / 2.0, tablet() ? 1.0 : 0.9};
    }
    Shown title(const Pic& p) const {
        return {&p, (tablet() ? 60 : -20) + p.w() / 2.0, s.h - (tablet() ? 300 : 290) + p.h() / 2.0,
                tablet() ? 0.9 : 0.75};
    }
    Shown play(const Pic& p) const { return {&p, s.w - 320 + p.w() / 2.0, by(s, 200, 250, 200) + p.h() / 2.0, 0.8}; }
    std::vector<Area> bottomButtons() const {
        const Entry& sound = ag::test::entry("menu/14.png");
        const Entry& more = ag::test::entry("moregames/mg.png");
        const double y = by(s, 14, 20, 20), mx = by(s, 514, 515, 643), sx = mx - by(s, 102, 103, 120);
        return {{sx, y, sx + sound.w, y + sound.h}, {mx, y, mx + more.w, y + more.h}};
    }
};

} // namespace

TEST(HomeTrio, NoArmCrossesAnotherGirlsFace) {
    using namespace body;
    // Both arms from shoulder to hand, as the body draws them.
    const std::vector<std::vector<Pt>> arms = {{kLS, kLE, kLH}, {kRS, kRE, kRW, kRH}};
    for (const TrioPlace& p : kHomeTrio)
        for (const TrioPlace& q : kHomeTrio) {
            if (&p == &q) continue;
            const Mapped arm{p};
            const Mapped::Ellipse face = Mapped{q}.face();
            const double reach = kShoulderR * p.scale;
            int inside = 0;
            for (const auto& chain : arms)
                for (size_t k = 0; k + 1 < chain.size(); ++k)
                    for (double t = 0; t <= 1; t += 0.05) {
                        const auto [x, y] = arm.dress(chain[k].x + (chain[k + 1].x - chain[k].x) * t,
                                                      chain[k].y + (chain[k + 1].y - chain[k].y) * t);
                        inside += face.holds(x, y, reach);
                    }
            EXPECT_EQ(inside, 0) << "an arm of girl " << p.girl << " crosses the face of girl " << q.girl;
        }
}

TEST(HomeScreen, PlayTheTitleAndTheButtonsKeepOffTheGirls) {
    const Pic model("home/model.png", 0), title("home/title.png", 0), play("home/play.png", 0);
    // Play's round ink, as a radius about its picture's centre.
    double playR = 0;
    for (int y = 0; y < play.h(); ++y)
        for (int x = 0; x < play.w(); ++x)
            if (play.alpha(x, y) > 0) playR = std::max(playR, std::hypot(x + 0.5 - play.w() / 2.0, y + 0.5 - play.h() / 2.0));
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        const HomeLayout home{s};
        const Shown girls = home.model(model), t = home.title(title), pl = home.play(play);
        // No pixel of the trio under Play (with 4 points to spare).
        const double r = (playR * pl.scale + 4) / girls.scale;
        const double pcx = (pl.cx - girls.cx) / girls.scale + model.w() / 2.0,
                     pcy = model.h() / 2.0 - (pl.cy - girls.cy) / girls.scale;
        int under = 0;
        for (int y = 0; y < model.h(); ++y)
            for (int x = 0; x < model.w(); ++x)
                under += model.alpha(x, y) > 0 && std::hypot(x + 0.5 - pcx, y + 0.5 - pcy) < r;
        EXPECT_EQ(under, 0) << "pixels of the girls under Play";
        // The title board keeps 12 points off every pixel of the trio, hair included.
        const Area nearTitle = t.ink().grown(12, 12);
        int byTitle = 0;
        for (int y = 0; y < model.h(); ++y)
            for (int x = 0; x < model.w(); ++x)
                byTitle += model.alpha(x, y) > 0 && nearTitle.meets({girls.x(x), girls.y(y + 1), girls.x(x + 1), girls.y(y)});
        EXPECT_EQ(byTitle, 0) << "pixels of the girls against the title board";
        // Every face whole on the canvas, clear of the title's ink and the bottom buttons.
        const Area titleInk = t.ink();
        for (const TrioPlace& p : kHomeTrio) {
            const Area face = girls.area(Mapped{p}.face().box());
            EXPECT_GE(face.x0, 0) << "girl " << p.girl;
            EXPECT_LE(face.x1, s.w) << "girl " << p.girl;
            EXPECT_GE(face.y0, 0) << "girl " << p.girl;
            EXPECT_LE(face.y1, s.h) << "girl " << p.girl;
            EXPECT_FALSE(face.meets(titleInk)) << "the title covers the face of girl " << p.girl;
            for (const Area& b : home.bottomButtons()) EXPECT_FALSE(face.meets(b)) << "a button on girl " << p.girl;
            // In portrait the girls stand whole on the screen: soles above its lower edge.
            if (s.w < s.h) {
                EXPECT_GE(girls.y(p.y), 4) << "the feet of girl " << p.girl << " are cut off";
            }
        }
    }
}

TEST(MakeupRoom, FramedPicturesKeepClearOfTheMenuRowAndTheBench) {
    // The top band and the menu buttons under it fill a view's first 205 rows (band 100 / 90,
    // margin 15, buttons 90), the bench and reset its first 120 columns: a framed picture there
    // stands behind the buttons or is cut by the canvas's edge. A portrait view is the square's
    // left columns, a landscape one its own file.
    const uint32_t frameInside = 0xfffff6fbu; // the pictures' pale mount, seen nowhere else
    struct View {
        std::string name;
        int columns;
    };
    const View views[] = {{"backgrounds/make-i4.png", 640},           {"backgrounds/make-i5.png", 640},
                          {"backgrounds/make-ipad.png", 768},         {"backgrounds/landscape/make-i4.png", 960},
                          {"backgrounds/landscape/make-i5.png", 1136}, {"backgrounds/landscape/make-ipad.png", 1024}};
    for (const View& v : views) {
        Pic p(v.name.c_str(), 0);
        long inRow = 0, shown = 0;
        for (int y = 0; y < p.h(); ++y)
            for (int x = 0; x < v.columns; ++x)
                if (p.pixel(x, y) == frameInside) (y < 205 || x < 120 ? inRow : shown) += 1;
        EXPECT_EQ(inRow, 0) << v.name;
        // The tall phone's wall between the menu row and the mirrors keeps its pictures.
        if (v.name == "backgrounds/make-i5.png") {
            EXPECT_GT(shown, 5000) << v.name;
        }
    }
}
