#include "platform/lockfolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dayglass {
namespace {

const QString kFolderName = QStringLiteral("Dayglass");

LockFolder Failure(const QString &path, const QString &why)
{
    return {QString(), QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why)};
}

#ifdef Q_OS_UNIX

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A directory that belongs to this user and that nobody else may change:
// what is put inside it cannot be swapped or removed by another user.
bool IsPrivateParent(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 022) == 0;
}

QString HomeDirectory()
{
    const QByteArray home = qgetenv("HOME");
    if (home.startsWith('/'))
        return QFile::decodeName(home);
    if (const passwd *entry = ::getpwuid(::geteuid()); entry && entry->pw_dir)
        return QFile::decodeName(entry->pw_dir);
    return QString();
}

QString AbsoluteEnvironmentPath(const char *name)
{
    const QByteArray value = qgetenv(name);
    return value.startsWith('/') ? QFile::decodeName(value) : QString();
}

// The runtime directory only when it is what it should be; a cache folder
// below the home folder otherwise.
QString BaseDirectory()
{
    const QString runtime = AbsoluteEnvironmentPath("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateParent(runtime))
        return runtime;
    QString cache = AbsoluteEnvironmentPath("XDG_CACHE_HOME");
    if (cache.isEmpty()) {
        const QString home = HomeDirectory();
        if (home.isEmpty())
            return QString();
        cache = home + QStringLiteral("/.cache");
    }
    // Made as the user's own cache folder would be: closed to others.
    if (!QFileInfo::exists(cache)) {
        QDir().mkpath(QFileInfo(cache).path());
        ::mkdir(QFile::encodeName(cache).constData(), 0700);
    }
    return cache;
}

LockFolder Check(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return Failure(path, SystemError(errno));
    struct stat info
    {
    };
    if (::lstat(native.constData(), &info) != 0)
        return Failure(path, SystemError(errno));
    if (!S_ISDIR(info.st_mode))
        return Failure(path, QStringLiteral("フォルダではありません"));
    if (info.st_uid != ::geteuid())
        return Failure(path, QStringLiteral("ほかのユーザーのフォルダです"));
    if ((info.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return Failure(path, SystemError(errno));
    return {path, QString()};
}

#else

QString BaseDirectory()
{
    // The per-user local application data folder, closed to other users by
    // its access list.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

LockFolder Check(const QString &path)
{
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        return Failure(path, QStringLiteral("フォルダを作れません"));
    return {path, QString()};
}

#endif

} // namespace

LockFolder PrepareLockFolder()
{
    const QString base = BaseDirectory();
    if (base.isEmpty())
        return Failure(kFolderName, QStringLiteral("ユーザーのフォルダがありません"));
#ifdef Q_OS_UNIX
    if (!IsPrivateParent(base))
        return Failure(base, QStringLiteral("フォルダがないか、ほかのユーザーも書き込めます"));
#endif
    return Check(base + QLatin1Char('/') + kFolderName);
}

LockFolder PrepareLockFolder(const QString &path)
{
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    return Check(info.absoluteFilePath());
}

} // namespace dayglass
