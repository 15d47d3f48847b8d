// Where the text drawn over the scene goes: the keys panel laid out in columns in the largest
// font that fits the window, and the one-line labels in the corners. Plain code, no GL: the
// drawing (render/overlay_draw.cpp) only submits what is computed here.
#pragma once

#include <string>
#include <vector>

// The toolkit's fixed-width fonts: two bitmap fonts for small windows, and the stroke font,
// scaled, for large ones, where a bitmap font would be too small to read.
enum class OverlayFont { Bitmap8x13, Bitmap9x15, Stroke };

// A font at one size, in pixels. For the stroke font the line height is chosen by the layout and
// the advance follows from it.
struct FontSize {
    OverlayFont font;
    float advance;    // pixels from one character to the next
    float lineHeight; // pixels from one baseline to the next
    float descent;    // pixels a line's lowest stroke reaches below its baseline
};

FontSize bitmapFontSize(OverlayFont font);
FontSize strokeFontSize(float lineHeight);

// The stroke font's own units: a character's advance and the distance between baselines.
constexpr float strokeAdvanceUnits = 104.76f;
constexpr float strokeLineUnits = 152.38f;

// One row of the panel: the key or the mouse action, and what it does.
struct HelpRow {
    std::string key;
    std::string what;
};

// How a piece of text is coloured: headings and key names stand out from the descriptions.
enum class TextTone { Plain, Key, Title };

// One piece of text at a baseline position, pixels from the window's lower left corner.
struct PlacedText {
    std::string text;
    float x;
    float y;
    TextTone tone;
};

// A box in pixels from the window's lower left corner.
struct PixelBox {
    float x;
    float y;
    float width;
    float height;
};

struct HelpLayout {
    FontSize size;
    int columns;                    // columns of rows side by side
    PixelBox panel;                 // the dark backing behind the text
    std::vector<PlacedText> pieces; // title, key labels, their wrapped descriptions, footer
    bool fits;                      // false when even the smallest font overflows the window
};

// The panel for the rows in a window of the given size: the first of the fonts, from the
// largest, and of one to three columns, in which every row fits whole between the bands the
// corner labels take at the top and the bottom; descriptions too long for their column wrap at
// spaces. A window too small for any keeps the smallest font and is cut off at its edges.
HelpLayout layoutHelp(const std::string& title, const std::vector<HelpRow>& rows,
                      const std::string& footer, int width, int height);

// Breaks text into lines of at most `columns` characters at spaces; a word longer than that is
// split. Always at least one line.
std::vector<std::string> wrapText(const std::string& text, int columns);

// Which corner a one-line label goes in.
enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

struct LabelLayout {
    FontSize size;
    PixelBox box;     // the dark backing
    PlacedText piece; // the text on it
};

// A one-line label in a corner: the 9x15 bitmap font, or the stroke font at full-screen sizes.
LabelLayout layoutLabel(const std::string& text, Corner corner, int width, int height);
