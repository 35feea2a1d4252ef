// Any text, as the editor hands it over (every line break CR LF), split into
// the notes of a month at U+001F, saved to a real file and loaded again:
// every note comes back exactly.

#include "notes/notesfile.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QString FolderForRuns()
{
    // On tmpfs when there is one: a save flushes the file and its folder.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/dayglass-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/dayglass-fuzz-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    return dir.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = FolderForRuns() + QStringLiteral("/199711.dat");
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList parts = text.split(QChar(0x1F));
    dayglass::DayNotes month;
    for (int day = 1; day <= dayglass::DayNotes::kDays && day <= parts.size(); ++day)
        month(day) = dayglass::WithCrLfLineBreaks(parts[day - 1]);

    if (!dayglass::SaveDayNotes(path, month).Ok)
        std::abort();
    const dayglass::NotesLoad load = dayglass::LoadDayNotes(path);
    if (!load.Ok || load.Notes.Notes != month.Notes)
        std::abort();
    return 0;
}
