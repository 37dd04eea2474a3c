#include "platform/text/text_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pr {
namespace {

// Every character half the pixel size wide; lines a quarter apart.
class FixedMeasure : public TextMeasure {
  public:
    bool has_face(bool bold) const override { return bold || regular; }
    int width(bool, int px, std::string_view run) override {
        return static_cast<int>(run.size()) * px / 2;
    }
    int line_skip(bool, int px) override { return px + px / 4; }
    int height(bool, int px) override { return px; }
    bool regular = true;
};

TEST(TextLayout, WrapsAtSpacesAndShrinksOnlyWhenItMust) {
    struct Case {
        const char* text;
        float width;
        float height;
        int px;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Play", 300, 100, 20, {"Play"}},
        {"one two three", 80, 1000, 20, {"one two", "three"}},
        {"  lots   of\tspace ", 1000, 100, 20, {"lots of space"}},
        // Blank lines between paragraphs stay, trailing ones go.
        {"a\n\nb\n\n", 1000, 1000, 20, {"a", "", "b"}},
        // One word too wide shrinks the whole text until it fits.
        {"abcdefghij", 50, 1000, 10, {"abcdefghij"}},
        // So does a block too tall.
        {"one two", 1000, 10, 10, {"one two"}},
        // Never below the smallest size: drawn small rather than not at all.
        {"abcdefghij", 5, 5, kMinTextPx, {"abcdefghij"}},
    };
    FixedMeasure measure;
    for (const Case& c : cases) {
        TextLayout layout = layout_text(measure, true, c.text, c.width, c.height, 20);
        EXPECT_EQ(layout.px, c.px) << c.text;
        EXPECT_EQ(layout.lines, c.lines) << c.text;
        const auto n = static_cast<int>(c.lines.size());
        EXPECT_EQ(layout.line_skip, c.px + c.px / 4) << c.text;
        EXPECT_EQ(layout.height, (n - 1) * layout.line_skip + c.px) << c.text;
    }
}

TEST(TextLayout, NothingToDrawGivesAnEmptyLayout) {
    FixedMeasure measure;
    measure.regular = false;
    EXPECT_TRUE(layout_text(measure, false, "x", 100, 100, 20).lines.empty());
    EXPECT_EQ(layout_text(measure, true, "x", 100, 100, 20).lines.size(), 1u);
    EXPECT_TRUE(layout_text(measure, true, "x", 0, 10, 10).lines.empty());
    EXPECT_TRUE(layout_text(measure, true, "x", 10, -1, 10).lines.empty());
    EXPECT_TRUE(layout_text(measure, true, "x", 10, 10, std::nanf("")).lines.empty());
    EXPECT_TRUE(layout_text(measure, true, "x", INFINITY, 10, 10).lines.empty());
}

TEST(TextLayout, LinesAreCentredVerticallyAndPlacedByAlignment) {
    FixedMeasure measure;
    TextLayout layout = layout_text(measure, true, "one two three", 80, 100, 20);
    ASSERT_EQ(layout.height, 45);
    // (100 - 45) / 2 = 27.5 rounds to 28; the second line a line skip lower.
    const LinePlace first = place_line(layout, 0, 200, 100, 70, ui::Align::center);
    EXPECT_EQ(first.x, 65);
    EXPECT_EQ(first.y, 28);
    EXPECT_EQ(place_line(layout, 1, 200, 100, 50, ui::Align::left).x, 0);
    EXPECT_EQ(place_line(layout, 1, 200, 100, 50, ui::Align::left).y, 53);
    EXPECT_EQ(place_line(layout, 1, 200, 100, 50, ui::Align::right).x, 150);
}

}  // namespace
}  // namespace pr
