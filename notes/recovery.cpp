#include "notes/recovery.h"

#include "notes/namepieces.h"
#include "notes/notesfolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>
#include <optional>

namespace dayglass {
namespace {

const QString kKeptPrefix = QStringLiteral("recovered-");
const QString kShownPrefix = QStringLiteral("shown-");

// A kept note's name: "recovered-", the day as yyyymmdd, then "-" and a
// number that keeps notes of the same day apart and in the order they were
// kept, then ".txt". Gives the day's eight digits and the number.
struct KeptName
{
    QString day;
    int number = 0;
};

std::optional<KeptName> ParseKeptName(QStringView name)
{
    constexpr QStringView kSuffix = u".txt";
    const qsizetype prefix = kKeptPrefix.size();
    if (!name.startsWith(kKeptPrefix) || !name.endsWith(kSuffix) ||
        name.size() < prefix + 8 + 1 + 1 + kSuffix.size() || name.at(prefix + 8) != u'-')
        return std::nullopt;
    const QStringView day = name.sliced(prefix, 8);
    const QStringView number = name.sliced(prefix + 9, name.size() - prefix - 9 - kSuffix.size());
    bool ok = false;
    const int value = number.toInt(&ok);
    if (!IsAsciiDigits(day) || !IsAsciiDigits(number) || !ok)
        return std::nullopt;
    return KeptName{day.toString(), value};
}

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
    // The first free number after every note already kept, shown or not:
    // every name "…-yyyymmdd-….txt", checked by hand (a name filter is a
    // regular expression).
    int number = 1;
    const QString dayPiece = QLatin1Char('-') + day + QLatin1Char('-');
    for (const QString &name : dir.entryList(QDir::Files)) {
        const qsizetype at = name.indexOf(dayPiece);
        if (at < 0 || at + dayPiece.size() > name.size() - 4 ||
            !name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            continue;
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
    // Every name, checked by hand: a name filter is a regular expression.
    for (const QString &name : dir.entryList(QDir::Files)) {
        const std::optional<KeptName> kept = ParseKeptName(name);
        if (!kept)
            continue;
        const int year = QStringView(kept->day).sliced(0, 4).toInt();
        const int month = QStringView(kept->day).sliced(4, 2).toInt();
        const int day = QStringView(kept->day).sliced(6, 2).toInt();
        const OleDate date = MakeDate(year, month, day);
        // Only a real day of the calendar's years names a note.
        if (year < 100 || YearOf(date) != year || MonthOf(date) != month || DayOf(date) != day)
            continue;
        QFile file(dir.filePath(name));
        if (file.size() > kMaxNoteBytes || !file.open(QIODevice::ReadOnly))
            continue;
        found.push_back({{file.fileName(), date, QString::fromUtf8(file.readAll())},
                         kept->day, kept->number});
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
