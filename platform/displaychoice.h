#pragma once

// Which Qt platform the program runs on, decided before QApplication exists,
// so that a session without a usable display ends with one clear line instead
// of Qt's abort.

#include <QString>

namespace dayglass {

// What the session offers, as far as the choice depends on it.
struct DisplaySession
{
    QString userPlatform;     // the user's own choice: -platform, else QT_QPA_PLATFORM; may be empty
    QString x11Name;          // DISPLAY, or the -display value; may be empty
    bool x11 = false;         // that X display answers
    QString waylandName;      // WAYLAND_DISPLAY; may be empty
    bool wayland = false;     // that Wayland compositor answers
};

struct DisplayChoice
{
    QString platform;         // the platform to ask Qt for; empty: the user's choice stands
    QString error;            // non-empty: no display can be opened, and why
};

// The window features the calendar depends on (positions, stay-on-top, no
// taskbar entry, the system move) all work through xcb, so an X display is
// preferred, also the XWayland one of a Wayland session; a Wayland session
// without X runs natively with what it allows. A choice the user made is
// never overridden, only checked where it names xcb or wayland alone.
DisplayChoice ChooseDisplay(const DisplaySession &session);

// Decides the platform for this process from its environment, the -platform
// and -display values given on the command line (empty when absent) and which
// displays answer a connection, and sets QT_QPA_PLATFORM to it. Returns why
// no display can be opened, or an empty string when the program can start.
// Where Qt has one native platform (Windows, macOS) it only returns empty.
QString SelectDisplay(const QString &platformArgument, const QString &displayArgument);

} // namespace dayglass
