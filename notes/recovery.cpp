#include "notes/recovery.h"

#include "notes/notesfolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>

namespace dayglass {
namespace {

const QString kKeptPrefix = QStringLiteral("recovered-");
const QString kShownPrefix = QStringLiteral("shown-");

// A kept note's name without its prefix: the day, then a number that keeps
// notes of the same day apart and in the order they were kept.
const QRegularExpression kKeptName(QStringLiteral("^recovered-(\\d{4})(\\d{2})(\\d{2})-(\\d+)\\.txt$"));

// A kept note is never larger than a note the editor can hold; anything
// bigger at this name is not ours.
constexpr qint64 kMaxNoteBytes = 16 * 1024 * 1024;

QString DayText(OleDate date)
{
    return QString::fromStdString(FormatDate(date, "yyyymm")) +
           QStringLiteral("%1").arg(DayOf(date), 2, 10, QLatin1Char('0'));
}

} // namespace

QString RecoveryDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QStringList RecoveryDirectories()
{
    QStringList folders;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    for (const QString &folder : {RecoveryDirectory(), StateDirectory(),
                                  cache.isEmpty() ? QString() : cache + QStringLiteral("/Dayglass")}) {
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    }
    return folders;
}

QString KeepRecoveredNote(const QStringList &directories, OleDate date, const QString &text)
{
    for (const QString &folder : directories) {
        const QString kept = KeepRecoveredNote(folder, date, text);
        if (!kept.isEmpty())
            return kept;
    }
    return QString();
}

QString KeepRecoveredNote(const QString &directory, OleDate date, const QString &text)
{
    if (!QDir().mkpath(directory))
        return QString();
    const QDir dir(directory);
    const QString day = DayText(date);
    // The first free number after every note already kept, shown or not.
    int number = 1;
    for (const QString &name : dir.entryList({QStringLiteral("*-") + day + QStringLiteral("-*.txt")},
                                             QDir::Files)) {
        const int dash = name.lastIndexOf(QLatin1Char('-'));
        number = std::max(number, name.mid(dash + 1).chopped(4).toInt() + 1);
    }
    const QString path =
        dir.filePath(kKeptPrefix + day + QLatin1Char('-') + QString::number(number) + ".txt");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QString();
    return path;
}

std::vector<RecoveredNote> RecoveredNotes(const QString &directory)
{
    struct Found
    {
        RecoveredNote note;
        QString day;
        int number = 0;
    };
    std::vector<Found> found;
    const QDir dir(directory);
    for (const QString &name : dir.entryList({kKeptPrefix + QStringLiteral("*.txt")}, QDir::Files)) {
        const QRegularExpressionMatch match = kKeptName.match(name);
        if (!match.hasMatch())
            continue;
        const int year = match.captured(1).toInt();
        const int month = match.captured(2).toInt();
        const int day = match.captured(3).toInt();
        const OleDate date = MakeDate(year, month, day);
        // Only a real day of the calendar's years names a note.
        if (year < 100 || YearOf(date) != year || MonthOf(date) != month || DayOf(date) != day)
            continue;
        QFile file(dir.filePath(name));
        if (file.size() > kMaxNoteBytes || !file.open(QIODevice::ReadOnly))
            continue;
        found.push_back({{file.fileName(), date, QString::fromUtf8(file.readAll())},
                         match.captured(1) + match.captured(2) + match.captured(3),
                         match.captured(4).toInt()});
    }
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.day != b.day ? a.day < b.day : a.number < b.number;
    });
    std::vector<RecoveredNote> notes;
    for (Found &entry : found)
        notes.push_back(std::move(entry.note));
    return notes;
}

std::vector<RecoveredNote> RecoveredNotes(const QStringList &directories)
{
    std::vector<RecoveredNote> notes;
    for (const QString &folder : directories) {
        std::vector<RecoveredNote> more = RecoveredNotes(folder);
        notes.insert(notes.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    // Stable: the order within a day, and between folders, stays.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const RecoveredNote &a, const RecoveredNote &b) { return a.date < b.date; });
    return notes;
}

QString ShownPath(const RecoveredNote &note)
{
    const QFileInfo info(note.path);
    return info.dir().filePath(kShownPrefix + info.fileName().mid(kKeptPrefix.size()));
}

bool MarkShown(const RecoveredNote &note)
{
    return QFile::rename(note.path, ShownPath(note));
}

} // namespace dayglass
