#include "notes/notesfolder.h"

#include "notes/namepieces.h"
#include "notes/filelock.h"
#include "notes/noteswait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dayglass {
namespace {

bool IsMonthFileName(const QString &name)
{
    return name.size() == 10 && HasMonthFileNameAt(name, 0);
}

// A copy unpacked with its old notes keeps them beside it; so does one that
// was made portable on purpose.
bool IsPortableFolder(const QString &programDirectory)
{
    const QDir dir(programDirectory);
    if (!dir.exists())
        return false;
    const QFileInfo marker(dir.filePath(QStringLiteral("portable")));
    if (marker.isFile() && marker.size() == 0)
        return true;
    // Every name, checked by hand: a name filter is a regular expression.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    return std::any_of(names.begin(), names.end(), IsMonthFileName);
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString NotesDirectoryFor(const QString &programDirectory)
{
    if (IsPortableFolder(programDirectory))
        return programDirectory;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // No home at all: the program's folder is all there is, and saves there
    // report their failure.
    if (dataHome.isEmpty())
        return programDirectory;
    const QString data = dataHome + QStringLiteral("/Dayglass");
    QDir().mkpath(data);
    return data;
}

QString NotesDirectory()
{
    return NotesDirectoryFor(QCoreApplication::applicationDirPath());
}

NotesFolderLock::NotesFolderLock(const QString &directory, int waitMs)
{
    m_fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = SystemError(errno);
        return;
    }
    // Saves hold it for milliseconds; a short poll keeps the wait bounded.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int error = FlockNoWait(m_fd, LOCK_EX);
        if (error == 0) {
            m_locked = true;
            return;
        }
        if (error != EWOULDBLOCK) {
            m_error = SystemError(error);
            return;
        }
        if (waited.elapsed() >= waitMs)
            break;
        NotesWait(10);
    }
    m_error = QStringLiteral(u"ほかの Dayglass が保存中です");
}

NotesFolderLock::~NotesFolderLock()
{
    // Closing the last descriptor releases the flock.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool IsSaveInProgressName(const QString &name)
{
    // ".yyyymm.dat.dayglass-XXXXXX"
    const qsizetype marker = kSaveInProgressMarker.size();
    return name.size() == 1 + 10 + marker + 6 && name.front() == u'.' && HasMonthFileNameAt(name, 1) &&
           QStringView(name).sliced(11, marker) == kSaveInProgressMarker &&
           IsAsciiLettersOrDigits(QStringView(name).sliced(11 + marker));
}

bool IsEarlierSaveInProgressName(const QString &name)
{
    // "yyyymm.dat.XXXXXX"
    if (name.size() != 17 || !HasMonthFileNameAt(name, 0) || name.at(10) != u'.' ||
        !IsAsciiLettersOrDigits(QStringView(name).sliced(11)))
        return false;
    // Random letters mix cases; "backup", "BACKUP" and "Backup" do not.
    const QString tail = name.sliced(11);
    const bool upper = std::any_of(tail.begin(), tail.end(), [](QChar c) { return c.isUpper(); });
    const bool lower = std::any_of(tail.begin(), tail.end(), [](QChar c) { return c.isLower(); });
    const bool capitalisedWord = tail.front().isUpper() && tail.sliced(1).isLower();
    return upper && lower && !capitalisedWord;
}

namespace {

// Whether some process other than this one has `path` open. A write lease is
// granted only on a file nobody else has open; where leases are not to be
// had (some file systems, another user's file) the answer is yes, so the
// file stays.
bool IsOpenElsewhere(const QString &path)
{
#ifdef F_SETLEASE
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return true;
    const bool alone = ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
    if (alone)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    return !alone;
#else
    Q_UNUSED(path);
    return true;
#endif
}

bool IsEarlierLeftover(const QFileInfo &entry, std::optional<qint64> previousStart)
{
    return previousStart && IsEarlierSaveInProgressName(entry.fileName()) &&
           entry.lastModified().toSecsSinceEpoch() >= *previousStart &&
           !IsOpenElsewhere(entry.filePath());
}

} // namespace

int RemoveLeftoverSaves(const QString &directory, std::optional<qint64> previousStart)
{
    const QDir dir(directory);
    if (!dir.exists())
        return 0;
    // Every save writes its file under this hold; holding it ourselves means
    // no file of that pattern is still being written.
    const NotesFolderLock lock(directory, 0);
    if (!lock.isLocked())
        return 0;
    int removed = 0;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        if (!IsSaveInProgressName(entry.fileName()) && !IsEarlierLeftover(entry, previousStart))
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

QString StateDirectory()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // Relative paths are to be ignored, as every XDG variable's are.
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        const QString home = QDir::homePath();
        if (home.isEmpty() || home == QDir::rootPath())
            return {};
        state = home + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/Dayglass");
}

std::optional<qint64> RecordStart()
{
    const QString folder = StateDirectory();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return std::nullopt;
    // The stamp's time is the file system's, the clock the leftovers it is
    // compared with were stamped by: the program's own clock may be set
    // elsewhere.
    QSaveFile stamp(folder + QStringLiteral("/last-start"));
    const QFileInfo last(stamp.fileName());
    std::optional<qint64> previous;
    if (last.isFile() && !last.isSymLink())
        previous = last.lastModified().toSecsSinceEpoch();
    if (!stamp.open(QIODevice::WriteOnly) || stamp.write("started\n") < 0 || !stamp.commit())
        return std::nullopt;
    return previous;
}

} // namespace dayglass
