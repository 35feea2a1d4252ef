// Any text, as the editor hands it over (every line break CR LF), split into
// the notes of a month at U+001F, saved to a real file and loaded again:
// every note comes back exactly, from the encoder's bytes and, for every
// eighth input, from a real file.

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

    const QByteArray bytes = dayglass::EncodeDayNotes(month);
    // What the input decides, the records' bytes and the code page, comes
    // back through the decoder for every input. The save and the read of a
    // real file are the same calls for any bytes: every eighth input goes
    // through them, so the file's round trip is tried on generated months
    // without costing every input its dozen and a half system calls.
    static unsigned inputs = 0;
    if (++inputs % 8 != 0) {
        const auto decoded = dayglass::DecodeDayNotes(bytes);
        if (!decoded || decoded->Notes != month.Notes)
            std::abort();
        return 0;
    }
    // Written as a save writes a month, without the flush to the disk, which
    // a power cut needs and a round trip does not; read back the way the
    // editor reads a month it has just written, by its known stamp, without
    // waiting for it to settle.
    const dayglass::NotesSave saved = dayglass::SaveNotesFile(path, bytes, nullptr, dayglass::FileFlush::Later);
    if (!saved.Ok)
        std::abort();
    const dayglass::NotesLoad load = dayglass::ReadDayNotes(path, {}, &saved.Written).Load;
    if (!load.Ok || load.Notes.Notes != month.Notes)
        std::abort();
    return 0;
}
