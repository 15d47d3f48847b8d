// Where the user keeps settings and pictures, by the desktop's folder conventions: the
// configuration home and the pictures folder that xdg-user-dirs records. Plain code; no GL.
#pragma once

#include <string>

// $HOME, or the home folder of the user's account when HOME is unset or not absolute; "" when
// neither is known.
std::string homeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, otherwise ~/.config; "" without a home.
std::string configHome();

// The value of XDG_PICTURES_DIR in the text of a user-dirs.dirs file, as xdg-user-dirs writes
// it (XDG_PICTURES_DIR="$HOME/Pictures", or an absolute path in quotes), with $HOME replaced by
// `home`; "" when the text sets no usable value. The last setting counts, as when the shell
// reads the file.
std::string picturesFolderIn(const std::string& userDirsText, const std::string& home);

// The user's pictures folder: the one user-dirs.dirs in the configuration home names, else
// $XDG_PICTURES_DIR when it is absolute (as xdg-user-dir reads the environment), else
// ~/Pictures; "" without a home. Reads at most a small, regular user-dirs.dirs.
std::string picturesFolder();

// Makes the folder and any missing parents (0700 for the new ones, as the folder rules ask).
// Returns "" or the reason, naming the part that could not be made.
std::string makeFolders(const std::string& path);

// Reads a regular file of at most `limit` bytes without ever blocking (a FIFO or a device is
// refused unread). Returns "" and the bytes, or the reason; `absent` is set when nothing is
// at the path (or a folder on the way is missing).
std::string readSmallFile(const std::string& path, size_t limit, std::string& bytes, bool& absent);
