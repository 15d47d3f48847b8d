// The text over the scene on a real GL context: the toolkit's fonts measure as the layout
// assumes, the keys panel and the labels draw their text inside their boxes and nothing outside,
// each leaves every piece of GL state the scene relies on as it found it, and the first start's
// hint shows in its frames only.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <cstdint>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/overlays.h"
#include "app/settings.h"
#include "gl_context.h"
#include "gl_scene_setup.h"
#include "render/boat_draw.h"
#include "render/compass_draw.h"
#include "render/overlay_draw.h"
#include "render/overlay_layout.h"
#include "render/sky_draw.h"
#include "render/water_draw.h"

namespace {

// The layouts, the pixels read back and the loops over them share this size. Boxes are compared
// with frame rows without a flip, so both must count rows from the same edge.
constexpr int width = 600;
constexpr int height = 400;

using Snapshot = std::vector<std::pair<std::string, std::vector<float>>>;

// Every piece of GL state a drawing operation of the scene sets or relies on, by name.
Snapshot snapshotGlState() {
    // The entries are added in the same order at each call, which lets differences() pair two
    // snapshots by index. Values of other types are turned into floats, so that one comparison
    // serves them all.
    Snapshot s;
    const std::pair<GLenum, const char*> caps[] = {
        {GL_LIGHTING, "LIGHTING"},
        {GL_LIGHT0, "LIGHT0"},
        {GL_LIGHT1, "LIGHT1"},
        {GL_FOG, "FOG"},
        {GL_DEPTH_TEST, "DEPTH_TEST"},
        {GL_BLEND, "BLEND"},
        {GL_CULL_FACE, "CULL_FACE"},
        {GL_TEXTURE_2D, "TEXTURE_2D"},
        {GL_TEXTURE_GEN_S, "TEXTURE_GEN_S"},
        {GL_TEXTURE_GEN_T, "TEXTURE_GEN_T"},
        {GL_NORMALIZE, "NORMALIZE"},
        {GL_COLOR_MATERIAL, "COLOR_MATERIAL"},
        {GL_LINE_SMOOTH, "LINE_SMOOTH"},
        {GL_CLIP_PLANE0, "CLIP_PLANE0"},
        {GL_CLIP_PLANE1, "CLIP_PLANE1"},
        {GL_ALPHA_TEST, "ALPHA_TEST"},
        {GL_SCISSOR_TEST, "SCISSOR_TEST"},
        {GL_STENCIL_TEST, "STENCIL_TEST"},
    };
    for (const auto& [cap, name] : caps) {
        s.push_back({name, {glIsEnabled(cap) ? 1.0f : 0.0f}});
    }
    // The number is how many values GL returns for the name; a smaller one would hide changes in
    // the rest. The stack depths catch a push without its pop even where the top matrix looks
    // right.
    const std::tuple<GLenum, int, const char*> values[] = {
        {GL_CURRENT_COLOR, 4, "CURRENT_COLOR"},
        {GL_CURRENT_NORMAL, 3, "CURRENT_NORMAL"},
        {GL_CURRENT_TEXTURE_COORDS, 4, "CURRENT_TEXTURE_COORDS"},
        {GL_CURRENT_RASTER_POSITION, 4, "CURRENT_RASTER_POSITION"},
        {GL_CURRENT_RASTER_COLOR, 4, "CURRENT_RASTER_COLOR"},
        {GL_CURRENT_RASTER_POSITION_VALID, 1, "CURRENT_RASTER_POSITION_VALID"},
        {GL_MODELVIEW_MATRIX, 16, "MODELVIEW_MATRIX"},
        {GL_PROJECTION_MATRIX, 16, "PROJECTION_MATRIX"},
        {GL_TEXTURE_MATRIX, 16, "TEXTURE_MATRIX"},
        {GL_MODELVIEW_STACK_DEPTH, 1, "MODELVIEW_STACK_DEPTH"},
        {GL_PROJECTION_STACK_DEPTH, 1, "PROJECTION_STACK_DEPTH"},
        {GL_ATTRIB_STACK_DEPTH, 1, "ATTRIB_STACK_DEPTH"},
        {GL_VIEWPORT, 4, "VIEWPORT"},
        {GL_MATRIX_MODE, 1, "MATRIX_MODE"},
        {GL_DEPTH_FUNC, 1, "DEPTH_FUNC"},
        {GL_DEPTH_WRITEMASK, 1, "DEPTH_WRITEMASK"},
        {GL_COLOR_WRITEMASK, 4, "COLOR_WRITEMASK"},
        {GL_BLEND_SRC, 1, "BLEND_SRC"},
        {GL_BLEND_DST, 1, "BLEND_DST"},
        {GL_FRONT_FACE, 1, "FRONT_FACE"},
        {GL_SHADE_MODEL, 1, "SHADE_MODEL"},
        {GL_POLYGON_MODE, 2, "POLYGON_MODE"},
        {GL_LINE_WIDTH, 1, "LINE_WIDTH"},
        {GL_POINT_SIZE, 1, "POINT_SIZE"},
        {GL_FOG_MODE, 1, "FOG_MODE"},
        {GL_FOG_DENSITY, 1, "FOG_DENSITY"},
        {GL_FOG_START, 1, "FOG_START"},
        {GL_FOG_END, 1, "FOG_END"},
        {GL_FOG_COLOR, 4, "FOG_COLOR"},
        {GL_COLOR_CLEAR_VALUE, 4, "COLOR_CLEAR_VALUE"},
        {GL_LIGHT_MODEL_AMBIENT, 4, "LIGHT_MODEL_AMBIENT"},
        {GL_LIGHT_MODEL_LOCAL_VIEWER, 1, "LIGHT_MODEL_LOCAL_VIEWER"},
        {GL_TEXTURE_BINDING_2D, 1, "TEXTURE_BINDING_2D"},
        {GL_UNPACK_ALIGNMENT, 1, "UNPACK_ALIGNMENT"},
        {GL_PACK_ALIGNMENT, 1, "PACK_ALIGNMENT"},
    };
    for (const auto& [name, count, label] : values) {
        // glGetFloatv takes no buffer length and writes as many values as the name has, so the
        // buffer holds 16, the size of a matrix and the largest count in the table. A name with
        // more values needs a larger buffer.
        std::vector<float> v(16, 0.0f);
        glGetFloatv(name, v.data());
        v.resize(size_t(count));
        s.push_back({label, v});
    }
    const std::pair<GLenum, const char*> materials[] = {{GL_AMBIENT, "AMBIENT"},
                                                        {GL_DIFFUSE, "DIFFUSE"},
                                                        {GL_SPECULAR, "SPECULAR"},
                                                        {GL_EMISSION, "EMISSION"},
                                                        {GL_SHININESS, "SHININESS"}};
    // Front and back materials are separate state in GL, so a drawing that sets one face and
    // restores the other would go unnoticed if a single face were read.
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        for (const auto& [name, label] : materials) {
            // Four floats hold the largest answer. Shininess fills one, and the rest stay zero in
            // both snapshots, so they never count as a difference.
            std::vector<float> v(4, 0.0f);
            glGetMaterialfv(face, name, v.data());
            s.push_back({std::string(face == GL_FRONT ? "front " : "back ") + label, v});
        }
    }
    const std::pair<GLenum, const char*> lightValues[] = {
        {GL_POSITION, "POSITION"},
        {GL_AMBIENT, "AMBIENT"},
        {GL_DIFFUSE, "DIFFUSE"},
        {GL_SPECULAR, "SPECULAR"},
        {GL_SPOT_DIRECTION, "SPOT_DIRECTION"},
        {GL_SPOT_CUTOFF, "SPOT_CUTOFF"},
    };
    // GL stores a light's position and spot direction in eye coordinates, transformed by the
    // modelview current when they were set. Setting the same light again under another matrix
    // therefore shows here as a change.
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1}) {
        for (const auto& [name, label] : lightValues) {
            std::vector<float> v(4, 0.0f);
            glGetLightfv(light, name, v.data());
            s.push_back({std::string(light == GL_LIGHT0 ? "light 0 " : "light 1 ") + label, v});
        }
    }
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    s.push_back({"TEXTURE_ENV_MODE", {float(env)}});
    return s;
}

// Compares exactly, without a tolerance, since restored state must be the very same value. The
// result lists the names of what changed, so a failed expectation says which state leaked; an
// empty text means no difference.
std::string differences(const Snapshot& before, const Snapshot& after) {
    std::string bad;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i].second != after[i].second) {
            bad += before[i].first + "; ";
        }
    }
    return bad;
}

// The scene as far as the compass, the last thing it draws, as a frame ready for overlays.
void drawSceneBeforeOverlays() {
    // Redrawing from beginFrame gives each case a fresh picture, so that one overlay never lies on
    // top of the last one.
    beginFrame();
    drawSkyAndSun();
    drawFleet();
    drawWater();
    drawCompass();
}

// The 28 rows have distinct texts and must still fit a panel in the 600 by 400 window, which the
// test of the boxes asserts.
std::vector<HelpRow> someRows() {
    std::vector<HelpRow> rows;
    for (int i = 0; i < 28; ++i) {
        rows.push_back({"Key " + std::to_string(i), "what key " + std::to_string(i) + " does"});
    }
    return rows;
}

// Whether the pixel's centre lies in the box, as GL rasterises a quad.
bool inside(const PixelBox& b, int x, int y) {
    // The left and lower bounds belong to the box and the far ones do not. A box from x 10 with
    // width 3 holds pixels 10, 11 and 12, whose centres are 10.5 to 12.5, while 13.5 lies beyond
    // 13.
    const float cx = float(x) + 0.5f;
    const float cy = float(y) + 0.5f;
    return cx >= b.x && cx < b.x + b.width && cy >= b.y && cy < b.y + b.height;
}

// Pixels of the frame that differ between two frames, inside and outside a box.
struct Changes {
    int inside;
    int outside;
};
// A pixel counts once if its red, green or blue differs at all, so the two frames must show the
// same scene down to the last bit. Alpha is left out. Both frames must hold width times height
// pixels of four bytes.
Changes changesAround(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                      const PixelBox& box) {
    Changes c{0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = (size_t(y) * width + size_t(x)) * 4;
            const bool same = a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2];
            if (!same) {
                (inside(box, x, y) ? c.inside : c.outside) += 1;
            }
        }
    }
    return c;
}

// Pixels of the text's own colours (bright) inside the box.
int brightInside(const std::vector<uint8_t>& frame, const PixelBox& box) {
    // Blue is not tested, so white and yellow text both pass: 255, 255, 255 counts and so does
    // 230, 180, 60. The limits themselves do not, so a red of 200 is too dark. The colour alone
    // decides, whoever drew the pixel.
    int n = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = (size_t(y) * width + size_t(x)) * 4;
            if (inside(box, x, y) && frame[i] > 200 && frame[i + 1] > 150) {
                ++n;
            }
        }
    }
    return n;
}

using Overlay = CalmScene;

} // namespace

// The boxes are computed from fixed font sizes, so a toolkit font of another size would run out of
// its box. Checking narrow and wide characters against one advance also shows that each font is
// monospaced.
TEST_F(Overlay, TheToolkitFontsMeasureAsTheLayoutAssumes) {
    for (OverlayFont font : {OverlayFont::Bitmap8x13, OverlayFont::Bitmap9x15}) {
        void* handle = font == OverlayFont::Bitmap8x13 ? GLUT_BITMAP_8_BY_13 : GLUT_BITMAP_9_BY_15;
        const FontSize size = bitmapFontSize(font);
        for (unsigned char c : {'M', 'i', ' ', '?', '%'}) {
            EXPECT_EQ(float(glutBitmapWidth(handle, c)), size.advance) << c;
        }
        EXPECT_EQ(float(glutBitmapHeight(handle)), size.lineHeight);
    }
    // The stroke font is measured in its own units before any scaling, and its sizes are
    // fractional, hence the tolerance in place of the exact match above.
    for (unsigned char c : {'M', 'i', ' '}) {
        EXPECT_NEAR(glutStrokeWidthf(GLUT_STROKE_MONO_ROMAN, c), strokeAdvanceUnits, 0.01f);
    }
    EXPECT_NEAR(glutStrokeHeight(GLUT_STROKE_MONO_ROMAN), strokeLineUnits, 0.01f);
}

TEST_F(Overlay, EachOverlayLeavesEveryPieceOfStateAsItFoundIt) {
    const HelpLayout panel = layoutHelp("The keys", someRows(), "H hides this", width, height);
    const LabelLayout small =
        layoutLabel("Time is paused: P goes on", Corner::BottomLeft, width, height);
    // The stroke font's label, laid out for a full-screen window and drawn in its lower corner.
    const LabelLayout stroke =
        layoutLabel("50.0 fps  4.0 ms/frame", Corner::BottomLeft, 1920, 1080);
    // The large window is what selects the stroke font. If it chose a bitmap font, the third case
    // would quietly repeat the second and leave the stroke drawing untested.
    ASSERT_EQ(stroke.size.font, OverlayFont::Stroke);
    struct Case {
        const char* name;
        // One signature serves both kinds of overlay, and each lambda ignores the argument it has
        // no use for. They capture nothing, which is what lets them convert to a plain function
        // pointer.
        void (*draw)(const HelpLayout&, const LabelLayout&);
        const LabelLayout* label;
    };
    const Case cases[] = {
        {"help panel",
         [](const HelpLayout& p, const LabelLayout&) { drawHelpPanel(p, width, height); }, &small},
        {"bitmap label",
         [](const HelpLayout&, const LabelLayout& l) { drawLabel(l, width, height); }, &small},
        {"stroke label",
         [](const HelpLayout&, const LabelLayout& l) { drawLabel(l, width, height); }, &stroke},
    };
    for (const Case& c : cases) {
        drawSceneBeforeOverlays();
        // Values the scene never sets, so that a reset to a default would show.
        glColor4f(0.3f, 0.6f, 0.2f, 0.9f);
        glNormal3f(0.0f, 0.0f, 1.0f);
        // glRasterPos also fixes the raster colour from the state of the moment, so it follows the
        // colour and the normal. Bitmap text moves the raster position as it draws, so an overlay
        // that does not put it back is caught here.
        glRasterPos3f(0.5f, 0.25f, -5.0f);
        const Snapshot before = snapshotGlState();
        c.draw(panel, *c.label);
        EXPECT_EQ(glErrorNow(), 0u) << c.name;
        EXPECT_EQ(differences(before, snapshotGlState()), "") << c.name;
        EXPECT_EQ(stateDisciplineViolations(), "") << c.name;
    }
}

TEST_F(Overlay, ThePanelAndTheLabelsDrawTheirTextInsideTheirBoxesAndNothingElsewhere) {
    const HelpLayout panel = layoutHelp("The keys", someRows(), "H hides this", width, height);
    // This stops the test at once, because the area and text limits below are meant for a panel
    // laid out in full.
    ASSERT_TRUE(panel.fits);
    struct Case {
        const char* name;
        PixelBox box;
        void (*draw)(const HelpLayout&, const LabelLayout&);
        LabelLayout label;
        int leastText; // bright pixels of text at least
    };
    const LabelLayout corner =
        layoutLabel("Time is paused: P goes on", Corner::TopRight, width, height);
    // The size of 1920 by 1080 brings the stroke font, and the lower left corner keeps the box
    // inside the smaller picture really drawn. In another corner it would fall outside, and no
    // pixel of it could be counted.
    const LabelLayout stroke = layoutLabel("50.0 fps", Corner::BottomLeft, 1920, 1080);
    const Case cases[] = {
        {"panel", panel.panel,
         [](const HelpLayout& p, const LabelLayout&) { drawHelpPanel(p, width, height); }, corner,
         2000},
        {"bitmap label", corner.box,
         [](const HelpLayout&, const LabelLayout& l) { drawLabel(l, width, height); }, corner, 100},
        {"stroke label", stroke.box,
         [](const HelpLayout&, const LabelLayout& l) { drawLabel(l, width, height); }, stroke, 100},
    };
    for (const Case& c : cases) {
        drawSceneBeforeOverlays();
        // The plain picture is read from the same frame the overlay is then drawn on, so each
        // difference is the overlay's own.
        const std::vector<uint8_t> plain = readFrame(width, height);
        c.draw(panel, c.label);
        const std::vector<uint8_t> covered = readFrame(width, height);
        // The limit on the changed area leaves a tenth for pixels that look the same before and
        // after, such as ones already black. For a box of 200 by 20, more than 3600 of the 4000
        // pixels must change.
        const Changes changes = changesAround(plain, covered, c.box);
        EXPECT_EQ(changes.outside, 0) << c.name;
        // The backing darkens the whole box; the text is bright on it.
        EXPECT_GT(changes.inside, int(c.box.width * c.box.height * 0.9f)) << c.name;
        EXPECT_GE(brightInside(covered, c.box), c.leastText) << c.name;
        EXPECT_EQ(brightInside(plain, c.box) > 0 && brightInside(covered, c.box) == 0, false);
    }
}

TEST_F(Overlay, TextStartingLeftOfTheWindowStillShowsItsVisiblePart) {
    LabelLayout label = layoutLabel("WWWWWWWWWWWWWWWWWWWW", Corner::BottomLeft, width, height);
    // GL drops bitmap text altogether when its raster position is set outside the view, so a plain
    // start at -36 would show nothing. Twenty characters of 8 pixels reach from there to 124,
    // which leaves plenty to see.
    label.box.x = -40.0f;
    label.piece.x = -36.0f;
    drawSceneBeforeOverlays();
    drawLabel(label, width, height);
    PixelBox visible = label.box;
    // The width is cut by the hidden part while x is still negative, so this must come before x is
    // set to 0. A box of width 168 at -40 keeps 128.
    visible.width += visible.x;
    visible.x = 0.0f;
    EXPECT_GT(brightInside(readFrame(width, height), visible), 200);
}

TEST_F(Overlay, TheFirstStartsHintShowsInItsFramesOnlyAndIsRemembered) {
    // The overlay state and the settings are shared with the other tests. Starting from defaults
    // keeps an overlay left on earlier out of this test, and the same reset at the end protects
    // the later ones.
    overlayState = OverlayState{};
    settings = defaultSettings();
    drawSceneBeforeOverlays();
    const std::vector<uint8_t> plain = readFrame(width, height);
    // The box is laid out from the hint's own wording and corner, so it must match what the
    // program draws; a longer hint would count as changes outside.
    const PixelBox corner = layoutLabel("H or ?: the keys", Corner::BottomRight, width, height).box;
    struct Case {
        int32_t shownBefore; // the settings' keys-hint-shown at start
        bool hint;
    };
    for (const Case c : {Case{1, false}, Case{0, true}}) {
        // A new state for each case keeps the first run's frame count out of the second.
        overlayState = OverlayState{};
        settings.keysHintShown = c.shownBefore;
        startKeysHint(settings);
        EXPECT_EQ(settings.keysHintShown, 1) << "the settings remember the hint as shown";
        // The frames around the hint's last are read back; the others only count down.
        for (int frame = 0; frame < 450; ++frame) {
            // The hint lasts 400 frames, 0 to 399. Frame 399 must still show it and frame 400 must
            // not, and frame 449 shows that it does not come back.
            const bool read = frame == 0 || frame == 399 || frame == 400 || frame == 449;
            if (!read) {
                // The overlays are drawn even in frames nobody reads, since drawing them is what
                // counts the hint down. The scene can be left out there, which saves most of the
                // time.
                drawOverlays(width, height);
                continue;
            }
            drawSceneBeforeOverlays();
            drawOverlays(width, height);
            const std::vector<uint8_t> drawn = readFrame(width, height);
            const Changes changes = changesAround(plain, drawn, corner);
            EXPECT_EQ(changes.outside, 0) << "frame " << frame;
            // With the hint already shown before, this is false in each frame read, so the box
            // must then stay exactly as in the plain picture.
            const bool shown = c.hint && frame < 400;
            EXPECT_EQ(changes.inside > 0, shown)
                << "frame " << frame << ", keys-hint-shown " << c.shownBefore;
        }
    }
    overlayState = OverlayState{};
    settings = defaultSettings();
}
