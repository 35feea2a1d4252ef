#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>

#ifdef Q_OS_UNIX
struct stat;
#endif

namespace dayglass {

// What tells one state of a file from the next without reading it: which
// file the path names (device and inode), its size, and its modification and
// change times to the nanosecond. An outside edit that keeps the size within
// the same millisecond still gives a new stamp, and so does a file replaced
// by a rename. A missing file has a stamp of its own.
struct FileStamp
{
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// One stat of `path`; the link itself is not what is stamped, but its target.
FileStamp StampOf(const QString &path);

#ifdef Q_OS_UNIX
// The stamp of the file open on `fd`.
FileStamp StampOfDescriptor(int fd);
// The stamp of what a stat or fstat has just told.
FileStamp StampOfStat(const struct stat &info);
#endif

} // namespace dayglass
