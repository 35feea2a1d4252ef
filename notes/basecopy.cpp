/*
 * Keeps the last known state of each month (notes, records and the stamp of the month's file) and
 * gives the machine its id. A base lives in a hash in memory or, when a directory is set, in two
 * files, with its stamp carried as a comment in the records file. load takes the notes file as the
 * sign that a base exists, and store writes that file last. Stamps are also cached on their own,
 * so that seen can answer without decoding a month; store, load and forget keep that cache in
 * step.
 */
#include "notes/basecopy.h"

#include "notes/notesfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>

namespace dayglass {
namespace {

// The trailing space belongs to the mark: cutting the mark off leaves the first number at the very
// start.
const QByteArray kSeenComment = QByteArrayLiteral("seen ");

QByteArray SeenLine(const FileStamp &stamp)
{
    if (!stamp.exists)
        return kSeenComment + "none";
    // SeenOf reads these seven numbers back by position, so both must change together. "seen 5 77
    // 120 1700 30 1700 40" is device 5, inode 77, 120 bytes, modified at 1700 s and 30 ns, changed
    // at 1700 s and 40 ns.
    return kSeenComment + QByteArray::number(static_cast<qulonglong>(stamp.device)) + ' ' +
           QByteArray::number(static_cast<qulonglong>(stamp.inode)) + ' ' + QByteArray::number(stamp.size) +
           ' ' + QByteArray::number(stamp.modifiedSeconds) + ' ' + QByteArray::number(stamp.modifiedNanoseconds) +
           ' ' + QByteArray::number(stamp.changedSeconds) + ' ' + QByteArray::number(stamp.changedNanoseconds);
}

FileStamp SeenOf(const QList<QByteArray> &comments)
{
    for (const QByteArray &comment : comments) {
        if (!comment.startsWith(kSeenComment))
            continue;
        const QByteArrayList parts = comment.mid(kSeenComment.size()).split(' ');
        // "none" splits into one part, so it gives the default stamp, as does a line with a number
        // missing or added. The first marked comment decides; later ones are not looked at.
        if (parts.size() != 7)
            return {};
        FileStamp stamp;
        stamp.exists = true;
        stamp.device = parts[0].toULongLong();
        stamp.inode = parts[1].toULongLong();
        stamp.size = parts[2].toLongLong();
        stamp.modifiedSeconds = parts[3].toLongLong();
        stamp.modifiedNanoseconds = parts[4].toLongLong();
        stamp.changedSeconds = parts[5].toLongLong();
        stamp.changedNanoseconds = parts[6].toLongLong();
        return stamp;
    }
    return {};
}

// Empty bytes stand alike for a file that is missing, cannot be opened, is over the size limit or
// is empty, so callers have to check the content.
QByteArray ReadSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxNotesFileSize)
        return {};
    return file.readAll();
}

// A new file renamed over the old one, as a month is saved, so that a
// reader never finds half of it. Not flushed to the disk: after a power cut
// the base may be the one before, which costs a merge only the knowledge of
// a later save, never a note (the month's own file is flushed).
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    return SaveNotesFile(path, bytes, nullptr, FileFlush::Later).Ok;
}

QByteArray NewMachineId()
{
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz234567";
    QByteArray id;
    // sizeof counts the closing null, hence the - 1: the index runs from 0 to 31 over 32
    // characters. Ten of them pass the check in LoadThisMachine.
    for (int i = 0; i < 10; ++i)
        id += kChars[QRandomGenerator::system()->bounded(static_cast<int>(sizeof kChars - 1))];
    return id;
}

QString HostName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("?") : name;
}

} // namespace

// An empty directory, which BaseDirectoryFor gives without a state folder, means memory only.
MonthBases::MonthBases(QString directory) : m_directory(std::move(directory)) {}

std::optional<MonthBase> MonthBases::load(const QString &month) const
{
    if (m_directory.isEmpty()) {
        const auto found = m_memory.constFind(month);
        return found == m_memory.cend() ? std::nullopt : std::optional<MonthBase>(*found);
    }
    const QDir dir(m_directory);
    const QString notesPath = dir.filePath(month);
    if (!QFileInfo::exists(notesPath))
        return std::nullopt;
    const auto notes = DecodeDayNotes(ReadSmallFile(notesPath));
    if (!notes)
        return std::nullopt;
    const QByteArray records = ReadSmallFile(RecordsFilePath(notesPath));
    MonthBase base{*notes, DecodeMonthRecords(records), SeenOf(RecordsComments(records))};
    m_seen.insert(month, base.Seen);
    return base;
}

bool MonthBases::store(const QString &month, const MonthBase &base)
{
    m_seen.insert(month, base.Seen);
    if (m_directory.isEmpty()) {
        m_memory.insert(month, base);
        return true;
    }
    const QDir dir(m_directory);
    const QString notesPath = dir.filePath(month);
    // The records first: a base whose month file is new and whose records
    // are old is read as a month edited outside, never as an older one.
    return QDir().mkpath(m_directory) &&
           WriteFile(RecordsFilePath(notesPath), EncodeMonthRecords(base.Records, SeenLine(base.Seen))) &&
           WriteFile(notesPath, EncodeDayNotes(base.Notes));
}

void MonthBases::forget(const QString &month)
{
    // The cached stamp has to go too, or seen would go on answering for a base that is gone.
    m_seen.remove(month);
    m_memory.remove(month);
    if (m_directory.isEmpty())
        return;
    const QString notesPath = QDir(m_directory).filePath(month);
    QFile::remove(notesPath);
    QFile::remove(RecordsFilePath(notesPath));
}

QStringList MonthBases::months() const
{
    if (m_directory.isEmpty())
        return m_memory.keys();
    QStringList months;
    // "202701.dat" has 6 + 4 = 10 characters; the length leaves out longer names that end the same
    // way.
    for (const QString &name : QDir(m_directory).entryList(QDir::Files))
        if (name.size() == 10 && name.endsWith(QStringLiteral(".dat")))
            months << name;
    return months;
}

FileStamp MonthBases::seen(const QString &month) const
{
    const auto known = m_seen.constFind(month);
    if (known != m_seen.cend())
        return *known;
    if (m_directory.isEmpty())
        return {};
    const FileStamp stamp =
        SeenOf(RecordsComments(ReadSmallFile(RecordsFilePath(QDir(m_directory).filePath(month)))));
    // A default stamp is cached as well, so a month without a recorded one is not read again at
    // each call.
    m_seen.insert(month, stamp);
    return stamp;
}

QString BaseDirectoryFor(const QString &notesDirectory, const QString &state)
{
    if (state.isEmpty())
        return {};
    // The canonical path gives a folder reached through a link the same key as its real path. It
    // is empty for a folder that does not exist, and the cleaned path is hashed instead.
    const QString canonical = QFileInfo(notesDirectory).canonicalFilePath();
    const QByteArray key = QCryptographicHash::hash(
                               (canonical.isEmpty() ? QDir::cleanPath(notesDirectory) : canonical).toUtf8(),
                               QCryptographicHash::Sha256)
                               .toHex()
                               .left(16);
    return state + QStringLiteral("/base/") + QString::fromLatin1(key);
}

QString MergedDirectory(const QString &state)
{
    return state.isEmpty() ? QString() : state + QStringLiteral("/merged");
}

ThisMachine LoadThisMachine(const QString &stateDirectory)
{
    if (stateDirectory.isEmpty())
        return TransientMachine();
    const QString path = stateDirectory + QStringLiteral("/machine-id");
    QByteArray id = ReadSmallFile(path).trimmed();
    // A missing file reads as empty and fails the length test, so the first run and a damaged file
    // both lead to a new id.
    const bool valid = id.size() >= 4 && id.size() <= 32 && std::all_of(id.begin(), id.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                       });
    if (!valid) {
        id = NewMachineId();
        QDir().mkpath(stateDirectory);
        WriteFile(path, id + '\n');
    }
    // A home folder copied whole to a second machine brings this file along:
    // the system's own id of the machine keeps the two apart.
    const QByteArray system = QSysInfo::machineUniqueId();
    // Only the returned id is bound to the system's; the file keeps the plain one, so each start
    // derives the same result from the same pair.
    if (!system.isEmpty())
        id = QCryptographicHash::hash(id + '/' + system, QCryptographicHash::Sha256).toHex().left(10);
    return {id, HostName()};
}

ThisMachine TransientMachine()
{
    return {NewMachineId(), HostName()};
}

} // namespace dayglass
