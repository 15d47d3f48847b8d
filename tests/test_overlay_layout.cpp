// The keys panel of the command table and the corner labels laid out for windows from a small
// one to full screen: every row there whole, inside the window, nothing drawn over anything else,
// and the font readable at the size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands.h"
#include "app/overlays.h"
#include "render/overlay_layout.h"

namespace {

// The program's own rows, from the command table.
std::vector<HelpRow> sampleRows() {
    // Rows keep the table's order, which the tests below compare against and follow from column to
    // column.
    std::vector<HelpRow> rows;
    for (const PanelRow& r : keyPanelRows()) {
        rows.push_back({r.keys, r.what});
    }
    return rows;
}

// As the program draws it; a footer, which it has none, is tested on its own.
const std::string title = keysPanelTitle;
const std::string footer = "";

// Every character counts as one advance wide, so at an advance of 9 a text of 12 characters covers
// 108 pixels.
float textWidth(const PlacedText& p, const FontSize& size) {
    return float(p.text.size()) * size.advance;
}

// The boxes two pieces of text cover overlap.
bool overlap(const PlacedText& a, const PlacedText& b, const FontSize& size) {
    // Lines that only touch do not overlap; the sum of pixel sizes may round either way.
    const float touch = 0.01f;
    // A piece's y is its baseline: its box runs from y - descent up to y + top. With a line height
    // of 16 and a descent of 4, a baseline at 100 covers 96 to 112, and the next line down, at 84,
    // covers 80 to 96 and only touches it.
    const float top = size.lineHeight - size.descent;
    const bool apartX =
        a.x + textWidth(a, size) <= b.x + touch || b.x + textWidth(b, size) <= a.x + touch;
    const bool apartY =
        a.y + top <= b.y - size.descent + touch || b.y + top <= a.y - size.descent + touch;
    // Being apart along one axis is enough; boxes overlap only when they meet in both x and y.
    return !(apartX || apartY);
}

// The words of every piece, in order, joined again.
std::string joined(const std::vector<std::string>& parts) {
    // Wrapping turns one text into several pieces, and joining them with single spaces gives the
    // text back. A word split in its middle would gain a space here and fail the comparison with
    // the table.
    std::string all;
    for (const std::string& p : parts) {
        all += (all.empty() ? "" : " ") + p;
    }
    return all;
}

} // namespace

// The font must grow with the window, and all bounds are checked against the panel and the size
// that the same layout returned.
TEST(HelpLayout, EveryRowFitsWholeInsideWindowsFromSmallToFullScreen) {
    struct Case {
        int width;
        int height;
        OverlayFont font;
        float smallestLine; // pixels, the least line height readable at this size
    };
    const Case cases[] = {
        {600, 400, OverlayFont::Bitmap8x13, 14.0f}, {800, 600, OverlayFont::Bitmap9x15, 16.0f},
        {1024, 768, OverlayFont::Stroke, 19.0f},    {1280, 1024, OverlayFont::Stroke, 22.0f},
        {1920, 1080, OverlayFont::Stroke, 26.0f},   {3840, 2160, OverlayFont::Stroke, 30.0f},
    };
    const std::vector<HelpRow> rows = sampleRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const HelpLayout layout = layoutHelp(title, rows, footer, c.width, c.height);
        // An ASSERT, because the positions below say nothing useful once the rows do not fit; it
        // ends the test for the remaining sizes too.
        ASSERT_TRUE(layout.fits);
        EXPECT_EQ(layout.size.font, c.font);
        EXPECT_GE(layout.size.lineHeight, c.smallestLine);
        const PixelBox& p = layout.panel;
        EXPECT_GE(p.x, 0.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.x + p.width, float(c.width));
        EXPECT_LE(p.y + p.height, float(c.height));
        // Clear of the corner labels.
        for (Corner corner : {Corner::TopLeft, Corner::BottomRight}) {
            // One top and one bottom label stand for both edges. The panel has to clear each
            // label's whole band of height, so standing beside a label at the same height would
            // fail as well.
            const PixelBox l = layoutLabel("a label", corner, c.width, c.height).box;
            EXPECT_TRUE(l.y + l.height <= p.y || p.y + p.height <= l.y) << int(corner);
        }
        for (size_t i = 0; i < layout.pieces.size(); ++i) {
            const PlacedText& a = layout.pieces[i];
            EXPECT_GE(a.x, p.x) << a.text;
            EXPECT_LE(a.x + textWidth(a, layout.size), p.x + p.width) << a.text;
            // The same box as in overlap: the text reaches descent below its baseline and the rest
            // of the line height above it.
            EXPECT_GE(a.y - layout.size.descent, p.y) << a.text;
            EXPECT_LE(a.y + layout.size.lineHeight - layout.size.descent, p.y + p.height) << a.text;
            // Starting after i compares each pair once and never a piece with itself.
            for (size_t j = i + 1; j < layout.pieces.size(); ++j) {
                EXPECT_FALSE(overlap(a, layout.pieces[j], layout.size))
                    << "'" << a.text << "' and '" << layout.pieces[j].text << "'";
            }
        }
    }
}

TEST(HelpLayout, EachRowIsThereWithItsDescriptionWholeBesideItsKey) {
    const std::vector<HelpRow> rows = sampleRows();
    for (int width : {600, 1920}) {
        const HelpLayout layout = layoutHelp(title, rows, footer, width, width * 9 / 16);
        std::vector<std::string> keys;
        std::vector<std::string> whats;
        // Holds the x of the latest key. The check relies on a key coming before its description
        // in the pieces, and all lines of a wrapped description are measured against that same
        // key.
        float keyX = -1.0f;
        for (const PlacedText& p : layout.pieces) {
            if (p.tone == TextTone::Key) {
                keys.push_back(p.text);
                keyX = p.x;
            } else if (p.tone == TextTone::Plain) {
                whats.push_back(p.text);
                EXPECT_GT(p.x, keyX) << "a description left of its key: " << p.text;
            }
        }
        std::vector<std::string> wantKeys;
        std::vector<std::string> wantWhats;
        for (const HelpRow& r : rows) {
            wantKeys.push_back(r.key);
            wantWhats.push_back(r.what);
        }
        // Compared as joined text, since the number of pieces depends on where the lines wrap at
        // this width; a lost, doubled or reordered row still shows.
        EXPECT_EQ(joined(keys), joined(wantKeys));
        EXPECT_EQ(joined(whats), joined(wantWhats));
        EXPECT_EQ(layout.pieces.front().text, title);
        // The footer has the title's tone, so it would count neither as a key nor as a description
        // in the loop above.
        const HelpLayout withFooter = layoutHelp(title, rows, "a footer", width, width * 9 / 16);
        EXPECT_EQ(withFooter.pieces.back().text, "a footer");
        EXPECT_EQ(withFooter.pieces.back().tone, TextTone::Title);
    }
}

// A failed fit is reported through fits, but the pieces are still laid out so that something can
// be drawn.
TEST(HelpLayout, AWindowTooSmallForAnyFontKeepsTheSmallestAndIsCutOff) {
    const HelpLayout layout = layoutHelp(title, sampleRows(), footer, 160, 120);
    EXPECT_FALSE(layout.fits);
    EXPECT_EQ(layout.size.font, OverlayFont::Bitmap8x13);
    EXPECT_FALSE(layout.pieces.empty());
    // Even with no rows and a window of one pixel the title is placed. The ASSERT guards front(),
    // which is undefined on an empty vector.
    const HelpLayout none = layoutHelp(title, {}, "", 1, 1);
    ASSERT_FALSE(none.pieces.empty());
    EXPECT_EQ(none.pieces.front().text, title);
}

TEST(HelpLayout, RowsTooManyForOneColumnGoSideBySideInTheirOrder) {
    const HelpLayout layout = layoutHelp(title, sampleRows(), footer, 600, 400);
    // With a single column the order check below would pass without ever meeting a column change.
    ASSERT_GE(layout.columns, 2);
    // Down one column, then the next: each key below the one before, or right of it at the
    // top of a new column.
    const PlacedText* previous = nullptr;
    // Window y grows upward, so a smaller y is lower down. The pointer to the previous key stays
    // valid because the layout is not changed during the loop.
    for (const PlacedText& p : layout.pieces) {
        if (p.tone != TextTone::Key) {
            continue;
        }
        if (previous != nullptr) {
            EXPECT_TRUE(p.y < previous->y || p.x > previous->x) << p.text;
        }
        previous = &p;
    }
}

TEST(WrapText, BreaksAtSpacesAndSplitsOnlyWordsLongerThanALine) {
    struct Case {
        const char* text;
        int columns;
        std::vector<std::string> lines;
    };
    // In the case "go abcdefghij x" at 4 columns, the long word starts on a new line and is cut
    // into "abcd", "efgh" and "ij"; the last part leaves room for " x", which fills the line to
    // exactly 4. Runs of spaces shrink to one, and 0 columns acts like 1.
    const Case cases[] = {
        {"", 10, {""}},
        {"fire a shell", 20, {"fire a shell"}},
        {"fire a shell", 12, {"fire a shell"}},
        {"fire a shell", 11, {"fire a", "shell"}},
        {"turn  the   gun", 8, {"turn the", "gun"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"go abcdefghij x", 4, {"go", "abcd", "efgh", "ij x"}},
        {"a b", 0, {"a", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapText(c.text, c.columns), c.lines) << "'" << c.text << "' in " << c.columns;
    }
}

TEST(LabelLayout, EachCornerLabelLiesInsideItsCorner) {
    struct Case {
        Corner corner;
        bool left;
        bool top;
    };
    const Case cases[] = {{Corner::TopLeft, true, true},
                          {Corner::TopRight, false, true},
                          {Corner::BottomLeft, true, false},
                          {Corner::BottomRight, false, false}};
    // A long text of 60 characters: at an advance of 9 it takes 540 of the 600 pixels in the
    // narrower window, so there is little room to spare.
    const std::string text = "50.0 fps  4.0 ms/frame  50.0 ticks/s  sea 100 % of real time";
    for (int width : {600, 1920}) {
        const int height = width * 2 / 3;
        for (const Case& c : cases) {
            const LabelLayout l = layoutLabel(text, c.corner, width, height);
            SCOPED_TRACE(testing::Message() << width << " corner " << int(c.corner));
            EXPECT_EQ(l.size.font, width >= 1000 ? OverlayFont::Stroke : OverlayFont::Bitmap9x15);
            EXPECT_GE(l.box.x, 0.0f);
            EXPECT_GE(l.box.y, 0.0f);
            EXPECT_LE(l.box.x + l.box.width, float(width));
            EXPECT_LE(l.box.y + l.box.height, float(height));
            // The middle of the box decides the corner, since a wide label crosses the centre
            // line. A box from 10 to 570 in a 600 pixel window has its middle at 290 and still
            // counts as left.
            const float middleX = l.box.x + l.box.width / 2.0f;
            const float middleY = l.box.y + l.box.height / 2.0f;
            EXPECT_EQ(middleX < float(width) / 2.0f, c.left);
            EXPECT_EQ(middleY > float(height) / 2.0f, c.top);
            EXPECT_GE(l.piece.x, l.box.x);
            EXPECT_LE(l.piece.x + float(text.size()) * l.size.advance, l.box.x + l.box.width);
        }
    }
}
