// The settings file as a user's disk may hold it: good, hostile or missing; and the files and
// folders behind it (the folder lookups, the atomic writer).
#include "app/settings.h"

#include <cstdint>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/atomic_file.h"
#include "app/user_folders.h"
#include "tiny_disks.h"

namespace {

// A fresh folder of the test's own, removed with everything in it at the end.
struct Scratch {
    std::string path;
    // mkdtemp writes the chosen letters over the X's in place, so the pattern has to be a local
    // array and not a string literal. The path is copied out before the array goes away.
    Scratch() {
        char pattern[] = "/tmp/selvane-settings-test.XXXXXX";
        path = mkdtemp(pattern);
    }
    ~Scratch() {
        // The chmod comes first because rm cannot empty a folder that lacks write permission. The
        // semicolon lets rm run even if chmod fails, and the status checked below is then rm's
        // own.
        const std::string command =
            "chmod -R u+w '" + path + "' 2>/dev/null; rm -rf '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
};

void writeText(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before a caller reads it back.
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Names starting with a dot are listed too, so a hidden temporary file would show. The order is
// whatever readdir gives, and a folder that cannot be opened looks the same as an empty one.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    return names;
}

// Counts line ends, not lines: "a" gives 0 and "a\n" gives 1. The tests below expect 0 of a
// warning, which means a single line without a newline after it.
int lineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// Compares through the table's member pointers, so a setting with a row is covered without a
// change here, while a field that has no row would go uncompared.
bool sameSettings(const Settings& a, const Settings& b) {
    for (int r = 0; r < settingsCount; ++r) {
        if (a.*(settingsTable[r].field) != b.*(settingsTable[r].field)) {
            return false;
        }
    }
    return true;
}

// Each value differs from its default, so a setting lost on the way to the file or back cannot
// pass for one that was kept. The negative windowX also takes a minus sign through the round trip.
// A new setting needs a non-default value here for the same reason.
Settings someSettings() {
    Settings s = defaultSettings();
    s.windowWidth = 900;
    s.windowHeight = 700;
    s.windowX = -20;
    s.windowY = 33;
    s.fullScreen = 1;
    s.showFrameRate = 1;
    s.soundVolume = 3;
    s.soundMuted = 1;
    return s;
}

} // namespace

TEST(SettingsTable, DefaultsAreTodaysFirstStartAndEveryRowIsUsable) {
    const Settings d = defaultSettings();
    EXPECT_EQ(d.windowWidth, 600);
    EXPECT_EQ(d.windowHeight, 400);
    EXPECT_EQ(d.windowX, 100);
    EXPECT_EQ(d.windowY, 100);
    EXPECT_EQ(d.fullScreen, 0);
    EXPECT_EQ(d.showFrameRate, 0);
    EXPECT_EQ(d.soundVolume, 8);
    EXPECT_EQ(d.soundMuted, 0);
    for (int r = 0; r < settingsCount; ++r) {
        const SettingRow& row = settingsTable[r];
        SCOPED_TRACE(row.name);
        // The default must lie within the row's own range, or a file written from the defaults
        // would hold a value outside the limits.
        EXPECT_LE(row.least, row.defaultValue);
        EXPECT_LE(row.defaultValue, row.most);
        // strspn gives the length of the leading run of allowed characters, which equals strlen
        // only if the whole name is lower-case letters and hyphens.
        EXPECT_EQ(std::strspn(row.name, "abcdefghijklmnopqrstuvwxyz-"), std::strlen(row.name));
        // Looking only at earlier rows compares each pair once. Two rows with one name would
        // compete for the same line of the file, and two rows with one field would overwrite each
        // other's value.
        for (int other = 0; other < r; ++other) {
            EXPECT_STRNE(row.name, settingsTable[other].name);
            EXPECT_NE(row.field, settingsTable[other].field);
        }
    }
}

TEST(SettingsText, WrittenValuesReadBackTheSameWithoutAWarning) {
    for (const Settings& values : {defaultSettings(), someSettings()}) {
        // The "f" stands where a path would. No file is opened, since the text is passed in
        // directly.
        const SettingsReading back = readSettingsText(settingsText(values), "selvane", "f");
        EXPECT_TRUE(sameSettings(back.values, values));
        EXPECT_EQ(back.warning, "");
    }
    // Spacing, comments, blank lines and Windows line ends are a user's editing, not faults.
    const SettingsReading edited = readSettingsText(
        "# mine\n\n  window-width=1024\r\nwindow-height   =  768 \n\twindow-x = -5\n"
        "window-y = +7\nwindow-width = 800\n",
        "selvane", "f");
    // The 1024 on the line with the Windows ending is overridden by the later 800, so this empty
    // warning is what shows that the ending was accepted.
    EXPECT_EQ(edited.warning, "");
    EXPECT_EQ(edited.values.windowWidth, 800) << "the last line of a name counts";
    EXPECT_EQ(edited.values.windowHeight, 768);
    EXPECT_EQ(edited.values.windowX, -5);
    EXPECT_EQ(edited.values.windowY, 7);
}

TEST(SettingsText, EachBadFileGivesTheDefaultsForWhatIsBadAndOneWarning) {
    struct Case {
        const char* what;
        std::string text;
        std::string named; // part of the warning that names the fault
        int32_t width;     // what window-width ends as
    };
    // The explicit length is needed because a string built from the bare literal would stop at the
    // first zero byte. Four zero bytes and the 19 characters of the line make 23; the 24th is the
    // literal's own terminator, which lands after the line end.
    const std::string nuls("\0\0\0\0window-width = 700\n", 24);
    const Case cases[] = {
        {"unknown line", "colour = blue\nwindow-width = 700\n",
         "line 1: unknown setting \"colour\"", 700},
        {"out of range", "window-width = 0\n", "window-width = 0 is out of range 1 to 32767", 600},
        {"out of range, large", "window-width = 99999\n", "out of range", 600},
        {"past 32 bits", "window-width = 99999999999999999999\n", "is not a whole number", 600},
        {"not a number", "window-width = 7e2\n", "\"7e2\" is not a whole number", 600},
        {"no value", "window-width =\n", "\"\" is not a whole number", 600},
        {"flag out of range", "full-screen = 2\nwindow-width = 650\n",
         "full-screen = 2 is out of range 0 to 1", 650},
        {"no equals sign", "window-width 700\n", "is not a \"name = value\" line", 600},
        {"cut short", "window-height = 500\nwindow-width = 7", "line 2 has no end", 600},
        {"binary", nuls, "line 1: unknown setting \"\\x00\\x00\\x00\\x00window-width\"", 600},
        {"binary noise", std::string("\x89PNG\r\n\x1a\n\xff\xfe\x01\x02", 12) + "\n",
         "line 1:", 600},
        {"terminal escape", "\x1b]0;owned\x07 = 1\n", "\\x1b]0;owned\\x07", 600},
        {"many faults", "a\nb\nc\nwindow-width = 640\n",
         "line 1: \"a\" is not a \"name = value\" "
         "line (and 2 more)",
         640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsReading r = readSettingsText(c.text, "selvane", "/home/u/settings");
        EXPECT_EQ(r.values.windowWidth, c.width);
        // No case sets windowX, and the one that sets full-screen gives a refused value, so both
        // must still be at their defaults.
        EXPECT_EQ(r.values.windowX, 100);
        EXPECT_EQ(r.values.fullScreen, 0);
        // A find result of 0 means the warning begins with this text, not just that it contains
        // it.
        EXPECT_EQ(r.warning.find("selvane: settings file \"/home/u/settings\": "), 0u) << r.warning;
        EXPECT_NE(r.warning.find(c.named), std::string::npos) << r.warning;
        EXPECT_EQ(r.warning.find('\n'), std::string::npos) << "one line: " << r.warning;
        // The bound holds for the whole warning, prefix and path included, so quoted file content
        // has to stay short.
        EXPECT_LT(r.warning.size(), 240u) << r.warning;
    }
}

TEST(SettingsFile, ReadsWithoutBlockingWhateverIsAtThePath) {
    Scratch scratch;
    const std::string good = scratch.path + "/good";
    writeText(good, settingsText(someSettings()));
    const std::string fifo = scratch.path + "/fifo";
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A reader
    // that blocked would hang this test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string device = scratch.path + "/device";
    // /dev/zero never reaches an end, so reading until end of file would not finish. Going through
    // a symbolic link shows that the target's kind is what gets reported.
    ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
    const std::string folder = scratch.path + "/folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string huge = scratch.path + "/huge";
    // One byte over the limit, the smallest size that must be refused. The content is a single
    // long comment, so only the size can cause the warning.
    writeText(huge, std::string(settingsFileLimit + 1, '#'));
    const std::string empty = scratch.path + "/empty";
    writeText(empty, "");
    struct Case {
        std::string path;
        bool read;         // the values of `good` come back
        std::string named; // part of the warning, "" for none
    };
    // A missing file, a missing folder and a path below a plain file all count as having no
    // settings yet: defaults and no warning. Something present but unreadable as settings also
    // gives defaults, but with a warning that names its kind.
    const Case cases[] = {
        {good, true, ""},
        {empty, false, ""},
        {scratch.path + "/missing", false, ""},
        {scratch.path + "/missing-folder/settings", false, ""},
        {fifo, false, "a FIFO"},
        {device, false, "a device"},
        {folder, false, "a folder"},
        {huge, false, "larger than 65536 bytes"},
        {good + "/below-a-file", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const SettingsReading r = readSettingsFile(c.path, "selvane");
        EXPECT_TRUE(sameSettings(r.values, c.read ? someSettings() : defaultSettings()));
        if (c.named.empty()) {
            EXPECT_EQ(r.warning, "");
        } else {
            EXPECT_NE(r.warning.find(c.named), std::string::npos) << r.warning;
            EXPECT_NE(r.warning.find("\"" + c.path + "\""), std::string::npos) << r.warning;
            EXPECT_EQ(lineCount(r.warning), 0);
        }
    }
}

TEST(SettingsFile, WritesWholeFilesIntoFoldersItMakes) {
    Scratch scratch;
    const std::string path = scratch.path + "/config/selvane/settings";
    // The first write has to create both config and selvane. The second finds a file already there
    // and must replace it.
    EXPECT_EQ(writeSettingsFile(path, defaultSettings(), "selvane"), "");
    EXPECT_EQ(writeSettingsFile(path, someSettings(), "selvane"), "");
    const SettingsReading back = readSettingsFile(path, "selvane");
    EXPECT_TRUE(sameSettings(back.values, someSettings()));
    EXPECT_EQ(back.warning, "");
    EXPECT_EQ(namesIn(scratch.path + "/config/selvane"), std::vector<std::string>{"settings"})
        << "no temporary file is left";

    // A folder that cannot be made (a file stands in its way) or written (a read-only file
    // system): one line, nothing left behind.
    writeText(scratch.path + "/plain", "x");
    // The first path has a plain file where a folder is needed. The second lies in /proc, which
    // refuses new folders even to root, so the case also holds where permission bits would not
    // stop the write.
    for (const std::string& bad :
         {scratch.path + "/plain/selvane/settings", std::string("/proc/selvane-test/settings")}) {
        const std::string warning = writeSettingsFile(bad, someSettings(), "selvane");
        EXPECT_NE(warning.find("selvane: settings file \"" + bad + "\": cannot be written"),
                  std::string::npos)
            << warning;
        EXPECT_EQ(lineCount(warning), 0);
    }
    // The file standing in the way must keep its content; making the folders may not replace it.
    EXPECT_EQ(readText(scratch.path + "/plain"), "x");
}

TEST(SettingsFile, PathFollowsTheConfigurationHome) {
    const char* savedHome = std::getenv("HOME");
    // The value is copied because the setenv below may invalidate the pointer getenv returned.
    const std::string home = savedHome ? savedHome : "";
    setenv("HOME", "/home/ann", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    // The expected path changes after each setenv in this test, so settingsPath has to read the
    // environment on every call and not keep an earlier answer.
    EXPECT_EQ(settingsPath(), "/cfg/selvane/settings");
    // A relative XDG_CONFIG_HOME is to be ignored, as the folder rules say.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(settingsPath(), "/home/ann/.config/selvane/settings");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settingsPath(), "/home/ann/.config/selvane/settings");
    setenv("HOME", home.c_str(), 1);
}

TEST(UserFolders, PicturesFolderAsXdgUserDirsWritesIt) {
    struct Case {
        const char* text;
        const char* folder;
    };
    // The last matching line wins, and a trailing slash is dropped. A value counts only if it is
    // quoted and either absolute or starting with $HOME as a whole word, so $HOMEWORK gives
    // nothing. Shell syntax such as $(...) is never run; that line simply yields no folder.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ann/Pictures"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder/\"\n",
         "/home/ann/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ann"},
        {"XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\n", "/b"},
        {"#XDG_PICTURES_DIR=\"/a\"\n", ""},
        {"XDG_PICTURES_DIR=/unquoted\n", ""},
        {"XDG_PICTURES_DIR=\"relative/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(picturesFolderIn(c.text, "/home/ann"), c.folder);
    }
}

TEST(UserFolders, PicturesFolderFromTheFileThenTheEnvironmentThenHome) {
    Scratch scratch;
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    setenv("HOME", scratch.path.c_str(), 1);
    // The cfg folder does not exist yet, so the first lookups find no user-dirs.dirs and show the
    // fallbacks. Creating the file later in the test then has to override them.
    setenv("XDG_CONFIG_HOME", (scratch.path + "/cfg").c_str(), 1);
    // Clears a value inherited from the user's own session, which would otherwise hide the
    // fallback to the home folder.
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(picturesFolder(), scratch.path + "/Pictures");
    setenv("XDG_PICTURES_DIR", "/from/environment", 1);
    EXPECT_EQ(picturesFolder(), "/from/environment");
    ASSERT_EQ(makeFolders(scratch.path + "/cfg"), "");
    writeText(scratch.path + "/cfg/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    // The environment variable is still set here, so this shows that the file comes before it.
    EXPECT_EQ(picturesFolder(), scratch.path + "/Fotos");
    // A user-dirs.dirs that is a FIFO is passed over at once.
    unlink((scratch.path + "/cfg/user-dirs.dirs").c_str());
    // The old file had to be unlinked first, since mkfifo fails on a name that exists. With the
    // file's answer gone, the environment's is expected again.
    ASSERT_EQ(mkfifo((scratch.path + "/cfg/user-dirs.dirs").c_str(), 0600), 0);
    EXPECT_EQ(picturesFolder(), "/from/environment");
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", home.c_str(), 1);
}

TEST(AtomicFile, NeverTouchesATakenNameAndLeavesNothingPartial) {
    Scratch scratch;
    const std::string file = scratch.path + "/file";
    writeText(file, "old");
    const std::string folder = scratch.path + "/folder";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string fifo = scratch.path + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& taken : {file, folder, fifo}) {
        SCOPED_TRACE(taken);
        // The last argument says whether an existing file may be replaced. With false, a taken
        // name is reported through nameTaken as well as problem, so a caller can tell it from
        // other failures and try another name.
        const AtomicWrite w = writeFileAtomically(taken, "new", false);
        EXPECT_TRUE(w.nameTaken);
        EXPECT_NE(w.problem, "");
    }
    EXPECT_EQ(readText(file), "old");
    struct stat info {};
    // lstat looks at the name itself without opening it, so checking the FIFO cannot block.
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(namesIn(scratch.path).size(), 3u) << "no temporary file is left";

    EXPECT_EQ(writeFileAtomically(file, "new", true).problem, "");
    EXPECT_EQ(readText(file), "new");
    const AtomicWrite fresh = writeFileAtomically(scratch.path + "/fresh", "bytes", false);
    EXPECT_EQ(fresh.problem, "");
    EXPECT_FALSE(fresh.nameTaken);
    EXPECT_EQ(readText(scratch.path + "/fresh"), "bytes");
    // The file, the folder, the FIFO and the fresh file make four; a leftover temporary file would
    // be a fifth.
    EXPECT_EQ(namesIn(scratch.path).size(), 4u);
}

// A full disk: a tiny file system of the test's own, mounted in a private mount namespace of a
// child process, so nothing outside sees it. Needs the right to mount (root, as in the suite's
// containers); skipped otherwise.
TEST(AtomicFile, AFullDiskLeavesNoPartialFile) {
    Scratch scratch;
    // The tiny disk is mounted over the scratch folder itself, so paths inside it land on that
    // disk. A failed EXPECT in the child process would not reach the parent's test result, so the
    // checks are gathered into the return value, 0 when all hold.
    const int failed = withTinyDisks({{scratch.path, false}}, [&] {
        const std::string path = scratch.path + "/big";
        const AtomicWrite w = writeFileAtomically(path, std::string(256 * 1024, 'x'), false);
        const bool refused = w.problem == std::strerror(ENOSPC) && !w.nameTaken;
        const bool nothingLeft = namesIn(scratch.path).empty();
        // Writes to the same name with replacing forbidden, so it succeeds only if the failed
        // write left that name free and gave its space back.
        const bool smallFits = writeFileAtomically(path, "small", false).problem.empty();
        return refused && nothingLeft && smallFits ? 0 : 1;
    });
    // This has to come before the check for 0, or a machine without the right to mount would
    // report a failure instead of a skip.
    if (failed == noPrivateMounts) {
        GTEST_SKIP() << "no private mounts here";
    }
    EXPECT_EQ(failed, 0) << "ENOSPC, nothing left behind, then a small file fits";
}
