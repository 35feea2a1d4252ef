// Times the open (LoadDayNotes) and the save (SaveDayNotes) of a month whose
// 31 days all hold a long note, and prints the median of many runs.
// Usage: bench_notes [runs]   (default 500)

#include "notes/notesfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace dayglass;

namespace {

// CP932 has no code for the emoji, so that one character per day sets the two cases apart while
// the rest of the text stays the same.
DayNotes FullMonth(bool withEmoji)
{
    DayNotes notes;
    for (int day = 1; day <= DayNotes::kDays; ++day) {
        QString note = QStringLiteral(u"%1日 10:00 打ち合わせ（第二会議室）\r\n資料を印刷、「至急」、ﾒﾓ ①②㈱～\r\n").arg(day);
        notes(day) = note.repeated(8) + (withEmoji ? QStringLiteral(u"🎂") : QString());
    }
    return notes;
}

// Sorts the caller's vector in place and takes the element at size / 2, the upper middle of an
// even count: index 250 for 500 runs. The vector must not be empty.
double MedianMicroseconds(std::vector<qint64> &nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return nanoseconds[nanoseconds.size() / 2] / 1000.0;
}

bool RunCase(const char *name, const QString &path, const DayNotes &notes, int runs)
{
    std::vector<qint64> saves;
    std::vector<qint64> loads;
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        timer.start();
        const NotesSave save = SaveDayNotes(path, notes);
        saves.push_back(timer.nsecsElapsed());
        timer.start();
        const NotesLoad load = LoadDayNotes(path);
        loads.push_back(timer.nsecsElapsed());
        // Compared after both clock readings, so the check adds nothing to the times; a failed or
        // altered round trip ends the case before it prints figures.
        if (!save.Ok || !load.Ok || load.Notes.Notes != notes.Notes) {
            std::fprintf(stderr, "%s: round trip failed: %s%s\n", name, qPrintable(save.Error),
                         qPrintable(load.Error));
            return false;
        }
    }
    std::printf("%-22s %6lld bytes  open %8.1f us  save %8.1f us  (median of %d)\n", name,
                static_cast<long long>(EncodeDayNotes(notes).size()), MedianMicroseconds(loads),
                MedianMicroseconds(saves), runs);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number; max lifts that and negatives to 1, so each
    // median has a value.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString path = dir.filePath(QStringLiteral("199711.dat"));
    // Both cases write the same path, and a failure in the first skips the second.
    const bool ok = RunCase("full month, CP932", path, FullMonth(false), runs)
        && RunCase("full month, UTF-8", path, FullMonth(true), runs);
    return ok ? 0 : 1;
}
