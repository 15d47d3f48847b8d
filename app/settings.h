// The settings remembered from one run to the next: one table, a row per setting, and the file
// they are kept in. Plain code: no GL, no toolkit, no X.
#pragma once

#include <cstdint>
#include <string>

// The remembered values, one field per row of settingsTable. Plain data.
struct Settings {
    int32_t windowWidth;   // pixels of the window's inside while windowed; the settings' writer
    int32_t windowHeight;  // as windowWidth
    int32_t windowX;       // pixels from the screen's left edge to the window's frame
    int32_t windowY;       // pixels from the screen's top edge to the window's frame
    int32_t fullScreen;    // 1 when the window covers the screen; F11
    int32_t showFrameRate; // 1 while the frame-rate line is shown
    int32_t soundVolume;   // 0..soundVolumeSteps; the - and + keys
    int32_t soundMuted;    // 1 while the sound is muted; M
    int32_t keysHintShown; // 1 once the first start's hint "H or ?: the keys" has been shown
};

// One setting: a line "name = value" in the file. A new setting is one more field in Settings
// and one more row here; reading, writing and checking follow from the row.
struct SettingRow {
    const char* name;         // its word in the file: lower case and dashes
    int32_t Settings::*field; // where the running program keeps it
    int32_t defaultValue;     // the value of a first start, and of a line that is wrong
    int32_t least;            // the range a value from the file must lie in
    int32_t most;
    const char* writer; // what changes it while the program runs; a comment in the file
};

extern const SettingRow settingsTable[];
extern const int settingsCount;

// The live values: read at start, changed by their writers, saved when the program ends.
extern Settings settings;

// Every setting at its row's default.
Settings defaultSettings();

// What reading a settings file gave: the values (the default for every setting the file does
// not give well) and "" or the one line to warn with, naming the file.
struct SettingsReading {
    Settings values;
    std::string warning;
};

// The largest settings file read; a larger one is refused whole.
constexpr size_t settingsFileLimit = 64 * 1024;

// Reads the text of a settings file: "name = value" lines (spaces around "=" optional), blank
// lines and "#" comments. A value must be a whole number in its row's range; an unknown name, a
// bad value or a last line without its newline (a file cut short) keeps that setting's default.
// When a name is given twice, the last line counts. `program` and `path` name the warning.
SettingsReading readSettingsText(const std::string& text, const std::string& program,
                                 const std::string& path);

// Reads the file at `path` without ever blocking or reading more than settingsFileLimit bytes:
// no file there is a first start (defaults, no warning); a FIFO, a device, a folder, a larger
// file or one that cannot be read gives the defaults and a warning.
SettingsReading readSettingsFile(const std::string& path, const std::string& program);

// The file's text for these values, a comment line above each setting.
std::string settingsText(const Settings& values);

// Writes the values to `path` atomically, making its folder when missing. Returns "" or the one
// line to warn with, naming the file.
std::string writeSettingsFile(const std::string& path, const Settings& values,
                              const std::string& program);

// $XDG_CONFIG_HOME/selvane/settings (~/.config when XDG_CONFIG_HOME is unset); "" without a home.
std::string settingsPath();
