// Where an image file is found: the working folder first, then the data folder; and which data
// folder a program has, installed or in a build tree.
#include "render/image_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bmp_file.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder with a working folder and a data folder inside, entered for the test's length.
class ImageLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "selvane-lookup.XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so root may only be taken from
        // pattern afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "work");
        fs::create_directories(root / "data");
        previous = fs::current_path();
        // Bare file names now resolve in work. The earlier folder must be saved before this, since
        // the working folder belongs to the whole process.
        fs::current_path(root / "work");
    }
    void TearDown() override {
        // Leave the folder before deleting it, or the process would be left standing in one that
        // no longer exists.
        fs::current_path(previous);
        fs::remove_all(root);
    }
    fs::path root;
    fs::path previous;
};

// A 1 x 1 bitmap of one colour, so a test can tell which file was read.
std::vector<uint8_t> onePixel(uint8_t blue) {
    Bmp b;
    b.width = 1;
    b.height = 1;
    // A BMP row takes a multiple of four bytes, so even one pixel fills four. Blue comes first,
    // which is why the tests look at byte 0.
    b.pixels = {blue, 0, 0, 0};
    return encode(b);
}

} // namespace

// The data folder is a fallback for a missing name only. Anything found under that name in the
// working folder ends the search, even if it cannot be read as a bitmap.
TEST_F(ImageLookup, WorkingFolderFirstThenDataFolderOnlyWhenAbsent) {
    enum Kind { None, Good, NotBitmap, Folder };
    struct Case {
        const char* name;
        Kind work;
        Kind data;
        bool loads;
        const char* readFrom; // "work" or "data": where the last file tried is
        // 1 when the working folder settles the matter, 2 when the data folder had to be tried as
        // well.
        size_t tried;
        // In a case that does not load, None means that some error is expected but which one is
        // left open.
        BitmapError error;
    };
    const Case cases[] = {
        {"only in the working folder", Good, None, true, "work", 1, BitmapError::None},
        {"only in the data folder", None, Good, true, "data", 2, BitmapError::None},
        {"in both: the working folder's", Good, Good, true, "work", 1, BitmapError::None},
        {"bad in the working folder is not replaced", NotBitmap, Good, false, "work", 1,
         BitmapError::NotBitmap},
        {"a folder in the working folder is not replaced", Folder, Good, false, "work", 1,
         BitmapError::None},
        {"in neither", None, None, false, "data", 2, BitmapError::CannotOpen},
        {"bad in the data folder", None, NotBitmap, false, "data", 2, BitmapError::NotBitmap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"work", "data"}) {
            // The previous case may have left a file or a folder under this name. remove_all
            // clears either, and a missing name is no error.
            fs::remove_all(root / folder / "dno2.bmp");
            Kind kind = std::string(folder) == "work" ? c.work : c.data;
            // The blue byte marks the origin: 10 for the working folder, 20 for the data folder.
            uint8_t blue = std::string(folder) == "work" ? 10 : 20;
            fs::path file = root / folder / "dno2.bmp";
            if (kind == Good) {
                writeFile(file.string(), onePixel(blue));
            } else if (kind == NotBitmap) {
                // A BMP starts with the letters BM. These bytes do not, so the file opens but is
                // refused.
                writeFile(file.string(), {'P', 'K', 3, 4});
            } else if (kind == Folder) {
                fs::create_directory(file);
            }
        }
        BitmapInfo info;
        ::testing::internal::CaptureStdout();
        ImageRead read = readImageFile("dno2.bmp", (root / "data").string(), info);
        // The lookup prints nothing itself, even when it fails; the caller gets the outcome in the
        // result.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(bool(read.pixels), c.loads);
        std::string expected =
            std::string(c.readFrom) == "work" ? "dno2.bmp" : (root / "data" / "dno2.bmp").string();
        EXPECT_EQ(read.path, expected);
        EXPECT_EQ(read.tried.size(), c.tried);
        if (c.loads) {
            ASSERT_EQ(read.pixels->size(), 4u);
            EXPECT_EQ((*read.pixels)[0], std::string(c.readFrom) == "work" ? 10 : 20);
        } else if (c.error != BitmapError::None) {
            EXPECT_EQ(read.status.error, c.error);
        } else {
            // This is the folder case. Systems differ on whether opening a folder fails or only
            // reading it does, so the test asks just for some error that does not count as absent.
            EXPECT_NE(read.status.error, BitmapError::None);
            EXPECT_FALSE(imageAbsent(read.status));
        }
    }
}

TEST_F(ImageLookup, MissingEverywhereNamesEveryPlace) {
    BitmapInfo info;
    std::string data = (root / "data").string();
    ImageRead read = readImageFile("dno2.bmp", data, info);
    ASSERT_FALSE(read.pixels);
    EXPECT_TRUE(imageAbsent(read.status));
    // Asked of the system and not built from root, because the temporary path may run through a
    // symbolic link that current_path resolves.
    std::string here = fs::current_path().string();
    EXPECT_EQ(missingImageLine("selvane", "dno2.bmp", read),
              "selvane: cannot open \"dno2.bmp\": No such file or directory (looked in the "
              "working folder " +
                  here + " and in " + data + ")");
}

TEST_F(ImageLookup, DataFolderThatIsTheWorkingFolderIsTriedOnce) {
    BitmapInfo info;
    // The working folder is tried by bare name and the data folder is given here as a full path,
    // so the two have to be recognised as one folder although the texts differ.
    ImageRead read = readImageFile("dno2.bmp", (root / "work").string(), info);
    EXPECT_EQ(read.tried.size(), 1u);
    // An empty data folder means there is no second place to look.
    ImageRead none = readImageFile("dno2.bmp", "", info);
    EXPECT_EQ(none.tried.size(), 1u);
    // A name with a folder in it is only ever looked for where it says.
    ImageRead placed = readImageFile("sub/dno2.bmp", (root / "data").string(), info);
    EXPECT_EQ(placed.tried.size(), 1u);
}

// Both fields decide. ENOENT and ENOTDIR mean the path leads to nothing, but only when opening
// failed; ENOENT with ReadFailed does not count. With EACCES or EISDIR something is there, so it
// must not be passed over.
TEST_F(ImageLookup, OnlyANameThatIsNotThereCountsAsAbsent) {
    struct Case {
        BitmapError error;
        int systemError;
        bool absent;
    };
    const Case cases[] = {
        {BitmapError::CannotOpen, ENOENT, true},  {BitmapError::CannotOpen, ENOTDIR, true},
        {BitmapError::CannotOpen, EACCES, false}, {BitmapError::CannotOpen, EISDIR, false},
        {BitmapError::ReadFailed, ENOENT, false}, {BitmapError::NotBitmap, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemError);
        EXPECT_EQ(imageAbsent(BitmapStatus{c.error, c.systemError}), c.absent);
    }
}

// The relative folder is taken from the program's own folder: prefix/bin with ../share/selvane
// gives prefix/share/selvane, which exists and is returned without the dots. From build the same
// step leads to root/share/selvane, which does not exist, so the program's folder is the answer.
// The program files themselves are never created, and an empty program path gives an empty result.
TEST_F(ImageLookup, DataFolderOfAnInstalledProgramAndOfABuildTree) {
    fs::create_directories(root / "prefix" / "bin");
    fs::create_directories(root / "prefix" / "share" / "selvane");
    fs::create_directories(root / "build");
    std::string installed = (root / "prefix" / "bin" / "selvane").string();
    std::string built = (root / "build" / "selvane").string();
    EXPECT_EQ(imageDataFolder(installed, "../share/selvane"),
              (root / "prefix" / "share" / "selvane").string());
    EXPECT_EQ(imageDataFolder(built, "../share/selvane"), (root / "build").string());
    EXPECT_EQ(imageDataFolder("", "../share/selvane"), "");
    // The running test program is in a build tree: its own folder.
    char self[4096] = {};
    // readlink adds no terminating zero. Reading one byte less than the zeroed array holds keeps
    // the text terminated.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_EQ(runningImageDataFolder(), fs::path(self).parent_path().string());
}
