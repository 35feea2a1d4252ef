// Opening the day editor on a month with a full notes file, and its OK (which
// saves the month), through the calendar window on the offscreen platform
// (or the one QT_QPA_PLATFORM names). Prints the first opening of a fresh
// window, which builds the editor's controls, up to its repaint, then the
// median of many runs.

#include "ui/calendar/application.h"
#include "ui/calendar/frmdayglass.h"

#include "../benchhome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace dayglass;
using bench::Median;

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    bench::UsePrivateHome(home);
    QApplication app(argc, argv);
    PrepareApplication();

    const OleDate today = MakeDate(1997, 11, 10) + 0.5;
    DayNotes notes;
    for (int day = 1; day <= DayNotes::kDays; ++day)
        notes(day) = QStringLiteral(u"%1日 10:00 打ち合わせ（第二会議室）\r\n資料を印刷、ﾒﾓ ①②㈱～")
                         .arg(day)
                         .repeated(8);
    if (!SaveDayNotes(NotesFilePath(home.path(), today), notes).Ok)
        return 1;

    Preferences prefs;
    frmDayglass calendar(prefs, home.path());
    calendar.setClock([today] { return today; });
    calendar.Load();
    calendar.show();
    // A user's first double-click comes well after the window is up: what
    // start-up leaves for later has run by then.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    QElapsedTimer first;
    first.start();
    calendar.OpenDayEditor(calendar.state().FirstCell + 19);
    calendar.repaint();
    const double firstOpen = first.nsecsElapsed() / 1000.0;
    if (!calendar.isEditorOpen())
        return 1;
    calendar.CloseDayEditor();

    // OK as it comes, which writes nothing, and OK after a character was
    // typed, which writes the month.
    const int runs = 300;
    std::vector<double> open, save, typedSave;
    for (int run = 0; run < 2 * runs; ++run) {
        const int cell = calendar.state().FirstCell + run % 28;
        const bool typed = run >= runs;
        QElapsedTimer timer;
        timer.start();
        calendar.OpenDayEditor(cell);
        open.push_back(timer.nsecsElapsed() / 1000.0);
        if (typed)
            calendar.txtSchedule->insertPlainText(QString::number(run % 10));
        timer.restart();
        calendar.CloseDayEditor();
        (typed ? typedSave : save).push_back(timer.nsecsElapsed() / 1000.0);
        if (calendar.isEditorOpen())
            return 1;
    }
    std::printf("day editor on a full month (%lld bytes): first open with its repaint %.1f us; "
                "open %.1f us, OK without a change %.1f us, OK after typing %.1f us (median of %d)\n",
                static_cast<long long>(QFileInfo(NotesFilePath(home.path(), today)).size()),
                firstOpen, Median(open), Median(save), Median(typedSave), runs);
    return 0;
}
