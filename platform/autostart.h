#pragma once

// Starting at login: the user's own XDG autostart entry for the program,
// $XDG_CONFIG_HOME/autostart/io.github.dayglass.Dayglass.desktop, which the
// desktop runs at every login. Whether the program starts at login is read
// from that entry each time, never kept anywhere else. No other entry of the
// user's is ever touched, and the package installs none for all users.

#include <QString>

namespace dayglass {

// Where the entry goes.
QString AutostartEntryPath();

// Whether the entry is there and says to start: a hand-made entry of that
// name with Hidden=true (or X-GNOME-Autostart-enabled=false) counts as off.
bool StartsAtLogin();

// Whether the entry starts at login, and starts `program`: an entry left by
// a copy that was moved or removed since starts something else, or nothing.
bool StartsAtLoginAs(const QString &program);

// The entry's text for `program`, the program file to start: a desktop entry
// whose Exec runs exactly that file, quoted as the Desktop Entry
// Specification asks.
QString AutostartEntryText(const QString &program);

// Turns starting at login on, writing the entry for `program` (the copy
// running now, installed or portable), or off, removing the entry when it
// says to start; an entry that is off already stays as the user left it.
// False, with `error` set, when the entry could not be written or removed.
bool SetStartsAtLogin(bool on, const QString &program, QString *error);

} // namespace dayglass
