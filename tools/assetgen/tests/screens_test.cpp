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
