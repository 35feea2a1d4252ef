/*
 * Turns a file's metadata into a stamp that can be compared with another. On Unix the path and the
 * descriptor routes fill a stat and share one conversion, so both give equal stamps for the same
 * unchanged file. Elsewhere Qt's file information is the source.
 */
#include "notes/filestamp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace dayglass {

#ifdef Q_OS_UNIX

FileStamp StampOfStat(const struct stat &info)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    stamp.changedSeconds = static_cast<std::int64_t>(info.st_ctim.tv_sec);
    stamp.changedNanoseconds = static_cast<std::int64_t>(info.st_ctim.tv_nsec);
    return stamp;
}

FileStamp StampOf(const QString &path)
{
    struct stat info {};
    // Every failure, not only a missing file, ends in the default stamp: exists false, size -1.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return StampOfStat(info);
}

FileStamp StampOfDescriptor(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return {};
    return StampOfStat(info);
}

#else

// Elsewhere the file's times come to the millisecond only.
FileStamp StampOf(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = file.size();
    // The whole count since 1970 goes here and the seconds stay 0: 1.5 s is stored as 1500.
    stamp.modifiedNanoseconds = file.lastModified().toMSecsSinceEpoch();
    stamp.changedNanoseconds = file.metadataChangeTime().toMSecsSinceEpoch();
    return stamp;
}

#endif

} // namespace dayglass
