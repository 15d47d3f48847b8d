// Lays out the keys panel and the corner labels in window pixels; no GL here.
#include "render/overlay_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Stroke text needs about this many pixels a line to be read at a glance; the bitmap fonts
// are read at their own size.
constexpr float strokeLineHeights[] = {30.0f, 26.0f, 22.0f, 19.0f};

// A window at least this large is a full-screen one, where the bitmap fonts look tiny.
bool isLargeWindow(int width, int height) {
    return width >= 900 && height >= 700;
}

float marginOf(int width, int height) {
    return std::round(std::clamp(0.03f * float(std::min(width, height)), 8.0f, 40.0f));
}

FontSize labelFontSize(int width, int height) {
    return isLargeWindow(width, height) ? strokeFontSize(24.0f)
                                        : bitmapFontSize(OverlayFont::Bitmap9x15);
}

float labelPadding(const FontSize& size) {
    return std::round(0.4f * size.lineHeight);
}

// The height a corner label takes at the top or the bottom of the window, with its margin.
float labelBand(int width, int height) {
    const FontSize size = labelFontSize(width, height);
    return size.lineHeight + 2.0f * labelPadding(size) + marginOf(width, height);
}

int lengthOf(const std::string& text) {
    return int(text.size());
}

// One way of laying the rows out, measured.
struct Trial {
    FontSize size;
    int columns;
    int keyChars;  // characters of the key labels' column
    int whatChars; // characters of the descriptions' column
    int lines;     // text lines from the top of the panel to the bottom
    float width;   // of the panel, pixels
    float height;  // of the panel, pixels
    std::vector<std::string> title;
    std::vector<int> firstRowOfColumn; // where each column starts, one past the end last
};

float paddingOf(const FontSize& size) {
    return std::round(0.5f * size.lineHeight);
}

float gapOf(const FontSize& size) {
    return std::round(3.0f * size.advance);
}

int rowLines(const HelpRow& row, int keyChars, int whatChars) {
    return int(std::max(wrapText(row.key, keyChars).size(), wrapText(row.what, whatChars).size()));
}

// Measures the rows in `columns` columns with the font; false when the columns are too narrow
// for the descriptions to be read.
bool measure(const std::string& title, const std::vector<HelpRow>& rows, const std::string& footer,
             int width, int height, const FontSize& size, int columns, Trial& trial) {
    const float margin = marginOf(width, height);
    const float padding = paddingOf(size);
    const float gap = gapOf(size);
    int keyChars = 1;
    int longestWhat = 1;
    for (const HelpRow& row : rows) {
        keyChars = std::max(keyChars, lengthOf(row.key));
        longestWhat = std::max(longestWhat, lengthOf(row.what));
    }
    keyChars = std::min(keyChars, 16);
    const float room = float(width) - 2.0f * margin - 2.0f * padding - float(columns - 1) * gap;
    const int roomChars = int(std::floor(room / float(columns) / size.advance));
    // Two characters between a key and its description.
    const int whatChars = std::min(roomChars - keyChars - 2, longestWhat);
    if (whatChars < std::min(12, longestWhat)) {
        return false;
    }
    int total = 0;
    for (const HelpRow& row : rows) {
        total += rowLines(row, keyChars, whatChars);
    }
    // Rows in order, a column closed once it holds its share of the lines.
    const int share = (total + columns - 1) / columns;
    std::vector<int> starts{0};
    int inColumn = 0;
    int tallest = 0;
    for (int r = 0; r < int(rows.size()); ++r) {
        const int lines = rowLines(rows[size_t(r)], keyChars, whatChars);
        if (inColumn > 0 && inColumn + lines > share && int(starts.size()) < columns) {
            starts.push_back(r);
            inColumn = 0;
        }
        inColumn += lines;
        tallest = std::max(tallest, inColumn);
    }
    starts.push_back(int(rows.size()));
    const int columnChars = keyChars + 2 + whatChars;
    const float columnsWidth =
        float(columns) * float(columnChars) * size.advance + float(columns - 1) * gap;
    // The title and footer may widen the panel as far as the window has room.
    const int roomWide =
        int(std::floor((float(width) - 2.0f * margin - 2.0f * padding) / size.advance));
    const int titleChars =
        std::max(int(std::floor(columnsWidth / size.advance)),
                 std::min(std::max(lengthOf(title), lengthOf(footer)), roomWide));
    trial.title = wrapText(title, std::max(titleChars, 1));
    const float textWidth = std::max(columnsWidth, float(titleChars) * size.advance);
    // The title, a blank line, the columns, and a blank line and the footer when there is one.
    trial.lines = int(trial.title.size()) + 1 + tallest + (footer.empty() ? 0 : 2);
    trial.size = size;
    trial.columns = columns;
    trial.keyChars = keyChars;
    trial.whatChars = whatChars;
    trial.width = textWidth + 2.0f * padding;
    trial.height = float(trial.lines) * size.lineHeight + 2.0f * padding;
    trial.firstRowOfColumn = starts;
    // The corner labels keep their bands above and below the panel.
    return trial.width <= float(width) - 2.0f * margin &&
           trial.height <= float(height) - 2.0f * (margin + labelBand(width, height));
}

HelpLayout place(const Trial& trial, const std::vector<HelpRow>& rows, const std::string& footer,
                 int width, int height) {
    HelpLayout layout{};
    layout.size = trial.size;
    layout.columns = trial.columns;
    const float padding = paddingOf(trial.size);
    const float gap = gapOf(trial.size);
    const float advance = trial.size.advance;
    // Whole pixels, so that bitmap text lands on the pixel grid.
    layout.panel = {std::floor((float(width) - trial.width) / 2.0f),
                    std::floor((float(height) - trial.height) / 2.0f), trial.width, trial.height};
    const float top = layout.panel.y + layout.panel.height - padding;
    auto baseline = [&](int line) {
        return std::round(top - float(line + 1) * trial.size.lineHeight + trial.size.descent);
    };
    const float left = layout.panel.x + padding;
    int line = 0;
    for (const std::string& part : trial.title) {
        layout.pieces.push_back({part, left, baseline(line++), TextTone::Title});
    }
    const int firstRowLine = line + 1;
    int lowest = firstRowLine;
    for (int c = 0; c < trial.columns && c + 1 < int(trial.firstRowOfColumn.size()); ++c) {
        const float columnLeft =
            left + float(c) * (float(trial.keyChars + 2 + trial.whatChars) * advance + gap);
        int at = firstRowLine;
        for (int r = trial.firstRowOfColumn[size_t(c)]; r < trial.firstRowOfColumn[size_t(c) + 1];
             ++r) {
            const std::vector<std::string> keys = wrapText(rows[size_t(r)].key, trial.keyChars);
            const std::vector<std::string> whats = wrapText(rows[size_t(r)].what, trial.whatChars);
            for (size_t k = 0; k < keys.size(); ++k) {
                layout.pieces.push_back(
                    {keys[k], columnLeft, baseline(at + int(k)), TextTone::Key});
            }
            const float whatLeft = columnLeft + float(trial.keyChars + 2) * advance;
            for (size_t k = 0; k < whats.size(); ++k) {
                layout.pieces.push_back(
                    {whats[k], whatLeft, baseline(at + int(k)), TextTone::Plain});
            }
            at += int(std::max(keys.size(), whats.size()));
        }
        lowest = std::max(lowest, at);
    }
    if (!footer.empty()) {
        layout.pieces.push_back({footer, left, baseline(lowest + 1), TextTone::Title});
    }
    return layout;
}

} // namespace

FontSize bitmapFontSize(OverlayFont font) {
    // The toolkit's fixed fonts: 8 by 13 and 9 by 15 pixel cells; the line height is the
    // toolkit's own (glutBitmapHeight), the descent the cell's rows below the baseline.
    if (font == OverlayFont::Bitmap8x13) {
        return {font, 8.0f, 14.0f, 3.0f};
    }
    return {OverlayFont::Bitmap9x15, 9.0f, 16.0f, 4.0f};
}

FontSize strokeFontSize(float lineHeight) {
    const float scale = lineHeight / strokeLineUnits;
    // The stroke font reaches about 33 units below its baseline.
    return {OverlayFont::Stroke, strokeAdvanceUnits * scale, lineHeight, 33.33f * scale};
}

std::vector<std::string> wrapText(const std::string& text, int columns) {
    columns = std::max(columns, 1);
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) {
            continue;
        }
        while (int(word.size()) > columns) {
            // A word that fills a line alone is split where the line ends.
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            lines.push_back(word.substr(0, size_t(columns)));
            word.erase(0, size_t(columns));
        }
        if (word.empty()) {
            continue;
        }
        if (line.empty()) {
            line = word;
        } else if (int(line.size() + 1 + word.size()) <= columns) {
            line += ' ' + word;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    if (!line.empty() || lines.empty()) {
        lines.push_back(line);
    }
    return lines;
}

HelpLayout layoutHelp(const std::string& title, const std::vector<HelpRow>& rows,
                      const std::string& footer, int width, int height) {
    std::vector<FontSize> sizes;
    if (isLargeWindow(width, height)) {
        for (float lineHeight : strokeLineHeights) {
            sizes.push_back(strokeFontSize(lineHeight));
        }
    }
    sizes.push_back(bitmapFontSize(OverlayFont::Bitmap9x15));
    sizes.push_back(bitmapFontSize(OverlayFont::Bitmap8x13));
    // When nothing fits, the smallest font's shortest panel is the least cut off.
    Trial best{};
    bool measured = false;
    for (const FontSize& size : sizes) {
        for (int columns = 1; columns <= 3; ++columns) {
            Trial trial{};
            if (measure(title, rows, footer, width, height, size, columns, trial)) {
                HelpLayout layout = place(trial, rows, footer, width, height);
                layout.fits = true;
                return layout;
            }
            const bool smallest = size.font == OverlayFont::Bitmap8x13;
            if (smallest && trial.lines > 0 && (!measured || trial.height < best.height)) {
                best = trial;
                measured = true;
            }
        }
    }
    if (!measured) {
        // Not even one column has room for a description: one column as if the window were
        // wide enough, cut off at its edges.
        measure(title, rows, footer, std::max(width, 1000), height,
                bitmapFontSize(OverlayFont::Bitmap8x13), 1, best);
    }
    HelpLayout layout = place(best, rows, footer, width, height);
    layout.fits = false;
    return layout;
}

LabelLayout layoutLabel(const std::string& text, Corner corner, int width, int height) {
    LabelLayout label{};
    label.size = labelFontSize(width, height);
    const float margin = marginOf(width, height);
    const float padding = labelPadding(label.size);
    const float w = std::ceil(float(lengthOf(text)) * label.size.advance + 2.0f * padding);
    const float h = label.size.lineHeight + 2.0f * padding;
    const bool left = corner == Corner::TopLeft || corner == Corner::BottomLeft;
    const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
    const float x = left ? margin : std::floor(float(width) - margin - w);
    const float y = top ? std::floor(float(height) - margin - h) : margin;
    label.box = {x, y, w, h};
    label.piece = {text, x + padding, std::round(y + padding + label.size.descent),
                   TextTone::Plain};
    return label;
}
