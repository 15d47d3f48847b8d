// The settings table, and reading and writing the settings file with every byte of it treated
// as hostile. No GL here.
#include "app/settings.h"

#include <cstdint>

#include "app/atomic_file.h"
#include "app/command_line.h"
#include "app/user_folders.h"
#include "sound/sound.h"
#include "world/message_text.h"

// Each setting is one row that ties a word in the file to a field of Settings through a member
// pointer, with its default and range, so the reader, the writer and the defaults loop over the
// same table. Reading starts from the defaults and goes line by line through readLine, which
// stores a value only once it has passed its row's range; faults are counted and folded into one
// warning instead of stopping the read. Writing makes the folder first, then hands the text of
// settingsText to an atomic write. Nothing here prints: warnings go back as strings.
const SettingRow settingsTable[] = {
    {"window-width", &Settings::windowWidth, 600, 1, maxWindowExtent, "resizing the window"},
    {"window-height", &Settings::windowHeight, 400, 1, maxWindowExtent, "resizing the window"},
    {"window-x", &Settings::windowX, 100, -maxWindowExtent, maxWindowExtent, "moving the window"},
    {"window-y", &Settings::windowY, 100, -maxWindowExtent, maxWindowExtent, "moving the window"},
    {"full-screen", &Settings::fullScreen, 0, 0, 1, "F11"},
    {"show-frame-rate", &Settings::showFrameRate, 0, 0, 1, "F, --fps"},
    {"sound-volume", &Settings::soundVolume, soundStartVolume, 0, soundVolumeSteps, "- and +"},
    {"sound-muted", &Settings::soundMuted, 0, 0, 1, "M"},
    {"keys-hint-shown", &Settings::keysHintShown, 0, 0, 1, "the first start"},
};
// The header declares the table without a size, so other code cannot take its sizeof and needs
// this count.
const int settingsCount = int(sizeof settingsTable / sizeof settingsTable[0]);

// Globals set up at run time are initialised top to bottom within a file, so this stays below the
// table and the count that defaultSettings reads.
Settings settings = defaultSettings();

namespace {

std::string trimmed(const std::string& text) {
    // The carriage return is in the set so that a file with CRLF line ends reads the same;
    // newlines are already gone by then.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A piece of the file shown in a message: escaped, and cut to a length that keeps the line short.
std::string shown(const std::string& text) {
    constexpr size_t longest = 40;
    // Cut before escaping, so the cut cannot fall inside an escape sequence; the 40 counts raw
    // bytes, and the escaped text may come out longer.
    const std::string cut = text.size() > longest ? text.substr(0, longest) + "..." : text;
    return "\"" + escapedText(cut) + "\"";
}

// A whole number of at most ten digits with an optional sign, else false.
bool readWholeNumber(const std::string& text, int64_t& value) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        at = 1;
    }
    // Refuses an empty text and a lone sign. Ten digits reach at most 9999999999, which int64_t
    // holds, so the sum below cannot overflow; it can still exceed int32_t, which is why readLine
    // checks the range before narrowing.
    if (at == text.size() || text.size() - at > 10) {
        return false;
    }
    value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return false;
        }
        value = value * 10 + (text[at] - '0');
    }
    value = negative ? -value : value;
    return true;
}

const SettingRow* rowNamed(const std::string& name) {
    for (int r = 0; r < settingsCount; ++r) {
        if (name == settingsTable[r].name) {
            return &settingsTable[r];
        }
    }
    return nullptr;
}

// What is wrong with one line, or "" when it is a good setting (stored in `values`), blank or a
// comment.
std::string readLine(const std::string& raw, Settings& values) {
    const std::string line = trimmed(raw);
    if (line.empty() || line[0] == '#') {
        return "";
    }
    // Splits at the first equals sign: "a = 1 = 2" gives the text "1 = 2", which is no whole
    // number.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return shown(line) + " is not a \"name = value\" line";
    }
    const std::string name = trimmed(line.substr(0, equals));
    const std::string text = trimmed(line.substr(equals + 1));
    const SettingRow* row = rowNamed(name);
    if (row == nullptr) {
        return "unknown setting " + shown(name);
    }
    int64_t value = 0;
    if (!readWholeNumber(text, value)) {
        return name + " = " + shown(text) + " is not a whole number";
    }
    if (value < row->least || value > row->most) {
        // The name matched a row and the text is only a sign and digits here, so both go into the
        // message without escaping.
        return name + " = " + text + " is out of range " + std::to_string(row->least) + " to " +
               std::to_string(row->most);
    }
    // The row's bounds are int32_t themselves, so the cast loses nothing. A faulty line returns
    // earlier and leaves what the field held, be it the default or an earlier line's value.
    values.*(row->field) = int32_t(value);
    return "";
}

std::string warningFor(const std::string& program, const std::string& path,
                       const std::string& problem) {
    return program + ": settings file \"" + escapedText(path) + "\": " + problem;
}

} // namespace

Settings defaultSettings() {
    Settings values{};
    for (int r = 0; r < settingsCount; ++r) {
        values.*(settingsTable[r].field) = settingsTable[r].defaultValue;
    }
    return values;
}

SettingsReading readSettingsText(const std::string& text, const std::string& program,
                                 const std::string& path) {
    SettingsReading reading{defaultSettings(), ""};
    std::string first;
    int problems = 0;
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        ++number;
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // Every file the program writes ends with a newline: this one was cut short, and its
            // last line may have lost digits.
            if (!trimmed(text.substr(start)).empty()) {
                ++problems;
                if (first.empty()) {
                    first =
                        "line " + std::to_string(number) + " has no end (the file is cut short)";
                }
            }
            break;
        }
        const std::string problem = readLine(text.substr(start, end - start), reading.values);
        if (!problem.empty()) {
            ++problems;
            if (first.empty()) {
                first = "line " + std::to_string(number) + ": " + problem;
            }
        }
        start = end + 1;
    }
    if (problems > 0) {
        const std::string more =
            problems > 1 ? " (and " + std::to_string(problems - 1) + " more)" : "";
        reading.warning =
            warningFor(program, path, first + more + "; the default is used for what is wrong");
    }
    return reading;
}

SettingsReading readSettingsFile(const std::string& path, const std::string& program) {
    std::string text;
    bool absent = false;
    const std::string problem = readSmallFile(path, settingsFileLimit, text, absent);
    // Tested before the problem, because readSmallFile gives a reason for a missing file too.
    if (absent) {
        return {defaultSettings(), ""};
    }
    if (!problem.empty()) {
        return {defaultSettings(),
                warningFor(program, path, "cannot be read: " + problem + "; using the defaults")};
    }
    return readSettingsText(text, program, path);
}

std::string settingsText(const Settings& values) {
    std::string text = "# selvane's settings, written when it ends; see selvane(6).\n";
    // The range and default go on a line starting with #, which readLine skips, so this text reads
    // back to the same values as long as each lies in its row's range.
    for (int r = 0; r < settingsCount; ++r) {
        const SettingRow& row = settingsTable[r];
        text += "# " + std::string(row.name) + ": " + std::to_string(row.least) + " to " +
                std::to_string(row.most) + ", at first " + std::to_string(row.defaultValue) + "; " +
                row.writer + "\n";
        text += std::string(row.name) + " = " + std::to_string(values.*(row.field)) + "\n";
    }
    return text;
}

std::string writeSettingsFile(const std::string& path, const Settings& values,
                              const std::string& program) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    // A failed folder skips the write, so the warning names the first cause. For
    // /a/selvane/settings the folder is /a/selvane.
    std::string problem = makeFolders(folder);
    if (problem.empty()) {
        problem = writeFileAtomically(path, settingsText(values), true).problem;
    }
    return problem.empty() ? ""
                           : warningFor(program, path,
                                        "cannot be written: " + problem +
                                            "; the settings of this run are lost");
}

std::string settingsPath() {
    const std::string config = configHome();
    return config.empty() ? "" : config + "/selvane/settings";
}
