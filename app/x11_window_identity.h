// What tells the desktop whose window the toolkit opened: class, process, host, icon and title
// in UTF-8, and the end of a launcher's startup notification. The only X code of it.
#pragma once

// Sets on the window of the current GL context (the toolkit's window, just created):
// - WM_CLASS: the instance is $RESOURCE_NAME, or else the last part of `invokedName`; the class
//   is the program's executable file name with a capital first letter ("Selvane-overcast"),
//   what the desktop entries' StartupWMClass names.
// - _NET_WM_PID and WM_CLIENT_MACHINE (the host name).
// - _NET_WM_ICON: the icon at 16, 32, 48, 64 and 128 pixels.
// - when `invokedName` is valid UTF-8: _NET_WM_NAME and _NET_WM_ICON_NAME, the name as it is,
//   and WM_NAME and WM_ICON_NAME in the encodings the old conventions use (Latin-1 where it
//   can hold the name, else compound text), so that every window manager shows the same title.
//   Other bytes stay as the toolkit set them, in WM_NAME alone.
// - when the launcher set DESKTOP_STARTUP_ID: _NET_STARTUP_ID, then the message that startup is
//   complete; the variable is removed from the environment.
// Does nothing without a current GL context.
void setWindowIdentity(const char* invokedName);
