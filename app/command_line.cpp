// Answers --help and --version; everything else on the command line is GLUT's.
#include "app/command_line.h"

#include <cstdio>
#include <cstring>

#include "render/image_lookup.h"
#include "world/variant.h"

// After the project's headers: Xlib defines None, a name of theirs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#ifndef SELVANE_VERSION
// Used when the build does not define the macro. A build that does must give it as a quoted
// string, since versionText appends it to a std::string.
#define SELVANE_VERSION "unknown"
#endif

// The text is built by appending in reading order, with the program name, the data folder and two
// image file names filled in. The key list is written out by hand here, so a change to a key needs
// a change to this text too.
std::string usageText(const std::string& program, const std::string& dataFolder) {
    // An empty folder still gets a line of its own in the text, with a note in place of the path.
    std::string where = dataFolder.empty() ? std::string("(no data folder found)") : dataFolder;
    std::string text;
    text += "Usage: " + program + " [GLUT option]...\n";
    text += "A small sea with ten boats in real-time 3D. You steer boat 0 and fire its gun.\n"
            "\n"
            "Keys:\n"
            "  Left, Right (held)  turn boat 0\n"
            "  Up, Down (held)     speed up, slow down\n"
            "  C, Z (held)         turn the gun one way, the other\n"
            "  S, X (held)         raise, lower the gun\n"
            "  Space               fire a shell\n"
            "  1 to 9              camera: 1 under water, 2 chase low, 3 bow, 4 ahead looking\n"
            "                      back, 5 orbit, 6 chase high, 7 beside, 8 from the centre,\n"
            "                      9 from above\n"
            "  0                   free camera, steered by the mouse (a drag or the wheel in\n"
            "                      another camera takes that view over as the free camera):\n"
            "  left-drag           turn round the point looked at\n"
            "  wheel               come closer, move away\n"
            "  right-drag          slide the point looked at across the sea\n"
            "  left click          raise a ripple on the water under the pointer\n"
            "  W                   show or hide the water normals\n"
            "  Q                   switch boat 0 between sailboat and motorboat\n"
            "  E, R                make boat 0 bigger, smaller\n"
            "  F1                  build a new world\n"
            "  Esc                 quit\n"
            "\n"
            "Image files (uncompressed 24-bit Windows bitmaps), read at start and at each F1:\n";
    text += "  " + std::string(skyReflectionFile) + " (sky reflection), dno2.bmp (seabed),\n";
    text +=
        "  zagiel.bmp (sails), drewno.bmp (hulls), " + std::string(skyDomeFile) + " (sky dome).\n";
    // The compiler joins the adjacent literals before the first + is applied, so `where` lands
    // right after the two-space indent.
    text += "Each is looked for in the working folder first, so a file there replaces the\n"
            "installed one, and only when it is not there in\n"
            "  " +
            where + "\n";
    text += "\n"
            "Environment:\n"
            "  SELVANE_SEED=N      seed every world build with the whole number N, not the clock\n"
            "\n"
            "GLUT options:\n"
            "  -geometry WxH+X+Y   window size and position (default 600x400+100+100)\n"
            "  -display NAME       the X display to open\n"
            "  -iconic             start with the window iconified\n"
            "  -sync               synchronous X calls, for debugging\n"
            "  -gldebug            report GL errors after each frame\n"
            "\n"
            "Other options:\n"
            "  -h, --help          show this text and exit\n"
            "  --version           show the name and version and exit\n"
            "\n"
            "Exit status: 1 after Esc; 0 when the window is closed; 2 when an image file\n"
            "cannot be used; 1 when a texture's mipmaps cannot be built.\n";
    return text;
}

// With the fallback macro this gives "selvane unknown" and a newline.
std::string versionText() {
    return std::string("selvane ") + SELVANE_VERSION + "\n";
}

// Looks for whole-word matches from the left and stops at the first, so "--version --help" prints
// the version. Returns 0 once a text has been printed and -1 when no argument asks for one.
int answerInfoOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            // Keeps what follows the last slash, so "/usr/games/selvane" is shown as "selvane".
            // argv[0] is read only inside the loop, which needs at least two arguments to run.
            const char* slash = std::strrchr(argv[0], '/');
            std::string program = slash ? slash + 1 : argv[0];
            std::fputs(usageText(program, runningImageDataFolder()).c_str(), stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::fputs(versionText().c_str(), stdout);
            return 0;
        }
    }
    return -1;
}

// The first -geometry with an argument after it decides; later ones are not looked at.
bool geometryGivesSize(int argc, char** argv) {
    // Stopping one short of the end keeps argv[i + 1] a real argument; a -geometry in last place
    // counts as not given.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-geometry") != 0) {
            continue;
        }
        // Parsed as the toolkit parses it, which takes the size only when both parts are given.
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        // Only the returned mask matters here; the four numbers are required outputs. "600x400"
        // sets both size bits, while "+10+20" sets just the offset bits and gives false.
        const int given = XParseGeometry(argv[i + 1], &x, &y, &width, &height);
        return (given & WidthValue) != 0 && (given & HeightValue) != 0;
    }
    return false;
}
