// The home, selection and photo pictures measured against the layouts that show them: where
// their words, faces and cards land on every device class and orientation.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "draw.h"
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
