#include "notes/notesfolder.h"

#include "notes/namepieces.h"
#include "notes/filelock.h"
#include "notes/noteswait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dayglass {
namespace {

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
    return std::any_of(names.begin(), names.end(), [](const QString &name) { return IsMonthFileName(name); });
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
    // ".yyyymm.dat.dayglass-XXXXXX", ".yyyymm.dayglass.dayglass-XXXXXX"
    const qsizetype marker = kSaveInProgressMarker.size();
    const qsizetype tail = name.size() - 6;
    if (name.size() < 1 + 10 + marker + 6 || name.front() != u'.' || !HasMonthNameAt(name, 1) ||
        !IsAsciiLettersOrDigits(QStringView(name).sliced(tail)))
        return false;
    const QStringView original = QStringView(name).sliced(1, tail - marker - 1);
    return QStringView(name).sliced(tail - marker, marker) == kSaveInProgressMarker &&
           (original.sliced(6) == u".dat" || original.sliced(6) == u".dayglass");
}

int RemoveLeftoverSaves(const QString &directory)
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
        // Every other file is the user's, whatever its name and age.
        if (entry.isSymLink() || !IsSaveInProgressName(entry.fileName()))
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

} // namespace dayglass
