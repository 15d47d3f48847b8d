// The command table: each key bound once, and the README's and the manual page's key lists
// written from it. What each key does is tested through the key callbacks in test_keyboard.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "app/commands.h"

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text between `start` and the first `end` after it, or "(not found)".
std::string between(const std::string& text, const std::string& start, const std::string& end) {
    const size_t from = text.find(start);
    if (from == std::string::npos) {
        return "(not found)";
    }
    const size_t to = text.find(end, from + start.size());
    return text.substr(from + start.size(),
                       to == std::string::npos ? std::string::npos : to - from - start.size());
}

TEST(CommandTableTest, EveryKeyIsBoundOnceAndFindsItsOwnBinding) {
    std::set<std::pair<bool, int>> bound;
    for (int i = 0; i < commandCount; ++i) {
        for (const KeyBinding& b : commands[i].bindings) {
            for (int code = b.first; b.first >= 0 && code <= b.last; ++code) {
                SCOPED_TRACE(testing::Message() << "row " << i << " code " << code);
                EXPECT_TRUE(bound.insert({b.special, code}).second) << "bound twice";
                EXPECT_EQ(findKeyBinding({b.special, code}), &b);
                if (!b.special && code >= 'A' && code <= 'Z') {
                    EXPECT_EQ(findKeyBinding({false, code - 'A' + 'a'}), &b) << "lower case";
                }
            }
        }
    }
    EXPECT_EQ(findKeyBinding({false, 'a'}), nullptr);
    EXPECT_EQ(findKeyBinding({true, 'W'}), nullptr) << "a special code is not a character";
}

TEST(CommandTableTest, TheHelpNamesEveryRowInLinesShorterThan80Columns) {
    const std::string help = keyHelpText();
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_LT(line.size(), 80u) << line;
    }
    for (int i = 0; i < commandCount; ++i) {
        EXPECT_NE(help.find(std::string("  ") + commands[i].names[0]), std::string::npos)
            << commands[i].names[0];
    }
}

// When either of these fails, the message holds the text the file should have.
TEST(CommandTableTest, TheReadmesKeyTableIsTheCommandTable) {
    const std::string readme = fileText(SELVANE_SOURCE_DIR "/README.md");
    EXPECT_EQ(between(readme, "| Key | What it does |\n|---|---|\n", "\n\n") + "\n",
              keyReadmeText());
}

TEST(CommandTableTest, TheManualPagesKeysAreTheCommandTable) {
    const std::string manual = fileText(SELVANE_SOURCE_DIR "/packaging/selvane.6");
    EXPECT_EQ(between(manual, ".SH KEYS\n", ".PP\n"), keyManualText());
}

} // namespace
