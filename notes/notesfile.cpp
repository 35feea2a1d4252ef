#include "notes/notesfile.h"

#include "notes/namepieces.h"
#include "notes/notesrecords.h"
#include "notes/noteswait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace dayglass {
namespace {

constexpr char kCodePage[] = "CP932";
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// The month's text in CP932, or nullopt when a note holds a character the
// code page cannot keep. Some characters are accepted by the encoder but read
// back as a look-alike (a one-way mapping), so the bytes are read back and
// compared: only a text that survives the round trip is stored this way.
std::optional<QByteArray> EncodeCodePage(const QString &text)
{
    QStringEncoder encoder(kCodePage, QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return std::nullopt;
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    QStringDecoder decoder(kCodePage, QStringConverter::Flag::Stateless);
    if (decoder.decode(bytes) != text || decoder.hasError())
        return std::nullopt;
    return bytes;
}

struct DecodedText
{
    QString Text;
    QuoteRule Rule;
};

// The text of a file's bytes and the quote rule its records follow: UTF-8
// with doubled quotes after a byte-order mark, otherwise CP932 in the
// original format. Stateless decoding flags a lead byte cut off at the end
// of the file, which a stateful decoder would silently keep waiting for.
std::optional<DecodedText> DecodeText(const QByteArray &bytes)
{
    const bool utf8 = bytes.startsWith(kUtf8Bom);
    QStringDecoder decoder = utf8
        ? QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
        : QStringDecoder(kCodePage, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    const QByteArrayView body = utf8 ? QByteArrayView(bytes).sliced(kUtf8Bom.size()) : bytes;
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return DecodedText{std::move(text), utf8 ? QuoteRule::Doubled : QuoteRule::FirstQuoteEnds};
}

bool HoldsQuote(const DayNotes &notes)
{
    return std::any_of(notes.Notes.begin(), notes.Notes.end(),
                       [](const QString &note) { return note.contains(u'"'); });
}

QString DisplayPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

NotesLoad FailedLoad(const QString &path, const QString &reason)
{
    NotesLoad load;
    load.Ok = false;
    load.Error = QStringLiteral(u"予定ファイル %1 を読み込めません: %2").arg(DisplayPath(path), reason);
    return load;
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes `fd` when it goes out of scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }
    // Closes now and tells whether the close, the last chance to hear of a
    // failed write on some file systems, went well.
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// One read of a month's file, and what came of it.
struct FileRead
{
    enum class Outcome {
        Read,    // Bytes hold the whole file as Stamp describes it
        Missing, // no file at the path
        Torn,    // a writer changed the file during the read: read again
        Failed,  // Reason says why the file cannot be read
    };
    Outcome Result = Outcome::Failed;
    QByteArray Bytes;
    FileStamp Stamp;
    QString Reason;
    bool Unsettled = false; // Failed: a writer kept at it for too long
};

FileRead Failed(const QString &reason)
{
    FileRead read;
    read.Reason = reason;
    return read;
}

FileRead Torn()
{
    FileRead read;
    read.Result = FileRead::Outcome::Torn;
    return read;
}

QString TooBigReason()
{
    return QStringLiteral(u"%1 MiB を超える大きさです").arg(kMaxNotesFileSize / (1024 * 1024));
}

// Reads all of `fd`, at most one byte past kMaxNotesFileSize, starting with
// room for `size` bytes. False with errno set when a read failed.
bool ReadAll(int fd, qint64 size, QByteArray *bytes)
{
    // The file may still grow while it is read: read one byte past the limit.
    bytes->resize(static_cast<qsizetype>(size) + 1);
    qsizetype total = 0;
    for (;;) {
        if (total == bytes->size()) {
            if (total > kMaxNotesFileSize)
                break;
            bytes->resize(std::min<qsizetype>(total * 2 + 4096, kMaxNotesFileSize + 1));
        }
        const qsizetype wanted = bytes->size() - total;
        const ssize_t got = ::read(fd, bytes->data() + total, static_cast<size_t>(wanted));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        total += got;
        // A regular file reads short only at its end: no read more to hear
        // so. One that grows meanwhile is caught by the stamps after.
        if (got < wanted)
            break;
    }
    bytes->truncate(total);
    return true;
}

// A month file's bytes from one read that no writer can have touched: the
// path names the same file, unchanged, before the file is opened, once it is
// open and after the whole of it was read. Opened without blocking, so a
// FIFO at the path is refused instead of waiting for a writer for ever.
FileRead ReadFileOnce(const QString &path)
{
    const FileStamp before = StampOf(path);
    if (!before.exists) {
        // A dangling link is not a missing month: its target may only be out
        // of reach for now, and saving must not replace it.
        if ((errno != ENOENT && errno != ENOTDIR) || QFileInfo(path).isSymLink())
            return Failed(SystemError(errno));
        // A missing month has nothing half-written to show; a file created
        // before a save's rename is caught by the save's last check.
        FileRead missing;
        missing.Result = FileRead::Outcome::Missing;
        return missing;
    }
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(),
                                   O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return errno == ENOENT ? Torn() : Failed(SystemError(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return Failed(SystemError(errno));
    if (S_ISDIR(info.st_mode))
        return Failed(QStringLiteral(u"フォルダーです"));
    if (!S_ISREG(info.st_mode))
        return Failed(QStringLiteral(u"通常のファイルではありません"));
    if (StampOfStat(info) != before)
        return Torn();
    if (info.st_size > kMaxNotesFileSize)
        return Failed(TooBigReason());
    FileRead read;
    if (!ReadAll(fd.get(), info.st_size, &read.Bytes))
        return Failed(SystemError(errno));
    if (StampOfDescriptor(fd.get()) != before || StampOf(path) != before ||
        read.Bytes.size() != before.size)
        return Torn();
    read.Result = FileRead::Outcome::Read;
    read.Stamp = before;
    return read;
}

// How long ago, in milliseconds, `stamp`'s file last changed by the clock
// the file system stamps with; negative for a time ahead of it. The C
// library's coarse clock is that clock, and it must be the library's: a
// process whose time is shifted (a test's fixed day) may get its file times
// shifted with it, as the usual preloaded clock library does by default, and
// then only the library's clock agrees with them. The kernel's own clock
// would put every file years in the past, and a month half-written a moment
// ago would pass as long settled.
qint64 MillisecondsSinceChange(const FileStamp &stamp)
{
    struct timespec now {};
#ifdef CLOCK_REALTIME_COARSE
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0)
#endif
        ::clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<qint64>(now.tv_sec) - stamp.changedSeconds) * 1000 +
           (static_cast<qint64>(now.tv_nsec) - stamp.changedNanoseconds) / 1000000;
}

// Whether a month's bytes look like a file still being written: nothing
// yet, or a last line without its line break.
bool LooksCutShort(const QByteArray &bytes)
{
    return bytes.isEmpty() || !bytes.endsWith('\n');
}

bool SameRead(const FileRead &a, const FileRead &b)
{
    return a.Result == b.Result && a.Stamp == b.Stamp && a.Bytes == b.Bytes;
}

// Reads `path` until a read is taken from a file left alone for
// times.QuietMs (CutQuietMs when it looks cut short), or gives the same file
// as a read at least that long before
// it, or is of `known`, a file this program wrote whole; a torn read is done
// again after a short pause. Gives up with Failed after times.LimitMs.
FileRead ReadSettledFile(const QString &path, const SettleTimes &times, const FileStamp *known)
{
    constexpr int kTornPauseMs = 5;
    QElapsedTimer clock;
    clock.start();
    std::optional<FileRead> earlier;
    qint64 earlierAt = 0;
    for (;;) {
        FileRead read = ReadFileOnce(path);
        if (read.Result == FileRead::Outcome::Failed)
            return read;
        if (read.Result == FileRead::Outcome::Missing)
            return read;
        int pause = kTornPauseMs;
        if (read.Result == FileRead::Outcome::Read) {
            const qint64 age = MillisecondsSinceChange(read.Stamp);
            if (known && known->exists && read.Stamp == *known)
                return read;
            const int quiet = LooksCutShort(read.Bytes) ? times.CutQuietMs : times.QuietMs;
            if (age >= quiet)
                return read;
            if (earlier && SameRead(*earlier, read) && clock.elapsed() - earlierAt >= quiet)
                return read;
            if (!earlier || !SameRead(*earlier, read)) {
                earlier = read;
                earlierAt = clock.elapsed();
            }
            pause = static_cast<int>(std::clamp<qint64>(quiet - age, 1, times.QuietMs));
        }
        if (clock.elapsed() >= times.LimitMs) {
            FileRead unsettled = Failed(QStringLiteral(u"ほかのプログラムが書き込み続けていて、%1 秒たっても書き終わりません")
                                            .arg(times.LimitMs / 1000.0));
            unsettled.Unsettled = true;
            return unsettled;
        }
        NotesWait(static_cast<int>(std::min<qint64>(pause, times.LimitMs - clock.elapsed() + 1)));
    }
}

// A new name beside `path` that no user would choose: the month's name
// behind a dot, then ".dayglass-" and six random letters or digits, the one
// pattern RemoveLeftoverSaves removes.
QString SaveInProgressPath(const QString &path)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString tail;
    for (int i = 0; i < 6; ++i)
        tail += QChar(kChars[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kChars - 1))]);
    const QFileInfo info(path);
    return info.dir().filePath(u'.' + info.fileName() + kSaveInProgressMarker.toString() + tail);
}

// Beside `path` ("yyyymm.dat"), a name for a month another program wrote
// that a save could not put back: "yyyymm.dayglass-kept-XXXXXX.dat", a
// conflict copy of the program's own (conflictcopies.h).
QString KeptAsidePath(const QString &path)
{
    const QFileInfo info(path);
    const QString random = QFileInfo(SaveInProgressPath(path)).fileName().right(6);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".dayglass-kept-") + random +
                               u'.' + info.suffix());
}

bool WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    errno = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        written += put;
    }
    return true;
}

// Flushes the folder's entries, so the rename that finished a save is on
// disk too.
bool SyncFolder(const QString &directory)
{
    const FileDescriptor dir(::open(QFile::encodeName(directory).constData(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Some file systems cannot flush a folder (EINVAL); their renames are
    // as safe as they get.
    return dir.get() >= 0 && (::fsync(dir.get()) == 0 || errno == EINVAL);
}

enum class WriteOutcome { Written, Changed, Failed };

struct WriteResult
{
    WriteOutcome Outcome = WriteOutcome::Failed;
    QString Reason;
    bool KeepTemp = false; // the temporary name held someone else's month
    QString KeptAside;     // where that month is now
    FileStamp Written;     // the month as written, when nothing touched it since
};

WriteResult WriteFailed(const QString &reason)
{
    WriteResult result;
    result.Reason = reason;
    return result;
}

WriteResult WriteOutcomeOf(WriteOutcome outcome)
{
    WriteResult result;
    result.Outcome = outcome;
    return result;
}

// Whether `displaced`, the file a swap took off the month's name, is still
// the one a save read (`expected`). Its change time moved with the swap, so
// what is compared is which file it is, its size and its modification time.
bool IsFileRead(const FileStamp &displaced, const FileStamp &expected)
{
    return displaced.exists && displaced.device == expected.device &&
           displaced.inode == expected.inode && displaced.size == expected.size &&
           displaced.modifiedSeconds == expected.modifiedSeconds &&
           displaced.modifiedNanoseconds == expected.modifiedNanoseconds;
}

// Whether the file at `path` is still the month a save read: the same file,
// unchanged, holding the same bytes. The bytes are compared too, for an
// outside change within the same tick of the file system's clock that left
// the size as it was.
bool IsStillFileRead(const QString &path, const NotesRead &expected, bool displaced)
{
    const FileRead now = ReadFileOnce(path);
    if (now.Result != FileRead::Outcome::Read)
        return false;
    const bool same = displaced ? IsFileRead(now.Stamp, expected.Stamp) : now.Stamp == expected.Stamp;
    return same && now.Bytes == expected.Bytes;
}

// Puts the new file `temp` in the month's place `target` only while the
// month is still the file that was read (`expected`). A writer that takes
// none of our locks (a sync tool, an editor) may have changed it since:
// then nothing of theirs is replaced, and the result is Changed.
//
// The check before the swap catches what changed up to it. The swap itself
// exchanges the two names in one step, so what was in the month's place at
// that instant is still there to look at afterwards, under the temporary
// name: if it is not the month that was read, the two are swapped back. What
// stays open is a second outside change within the microseconds between
// the two swaps, and a writer that had the old file open before the swap and
// writes to it only after the checks that follow it. Where the file system
// cannot exchange names, a plain rename follows the check, and the instant
// between the two stays open.
constexpr useconds_t kSecondLookUs = 1000;

WriteResult SwapInChecked(const QByteArray &temp, const QByteArray &target, const NotesRead &expected)
{
    const QString targetPath = QFile::decodeName(target);
    const bool wasMissing = !expected.Stamp.exists;
    if (wasMissing ? StampOf(targetPath).exists : !IsStillFileRead(targetPath, expected, false))
        return WriteOutcomeOf(WriteOutcome::Changed);
#ifdef RENAME_EXCHANGE
    if (wasMissing) {
        if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return WriteOutcomeOf(WriteOutcome::Written);
        if (errno == EEXIST)
            return WriteOutcomeOf(WriteOutcome::Changed);
    } else if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
        // A writer whose open of the old file began just before the swap
        // truncates it only a moment later: the second look, a millisecond
        // on, catches that too.
        const QString displaced = QFile::decodeName(temp);
        if (IsStillFileRead(displaced, expected, true) &&
            (::usleep(kSecondLookUs), IsFileRead(StampOf(displaced), expected.Stamp)))
            return WriteOutcomeOf(WriteOutcome::Written); // the caller removes the old month at `temp`
        if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) != 0) {
            // What the other program wrote is under the temporary name, which
            // the next start would sweep away: it goes under a name of its
            // own, which the merge of conflict copies takes in.
            const int swapError = errno;
            const QString aside = KeptAsidePath(targetPath);
            const bool moved = ::rename(temp.constData(), QFile::encodeName(aside).constData()) == 0;
            WriteResult kept = WriteFailed(QStringLiteral(u"ほかのプログラムが書き換えた内容は %1 に残してあります: %2")
                                               .arg(DisplayPath(moved ? aside : QFile::decodeName(temp)),
                                                    SystemError(swapError)));
            kept.KeepTemp = true;
            kept.KeptAside = moved ? aside : QFile::decodeName(temp);
            return kept;
        }
        return WriteOutcomeOf(WriteOutcome::Changed);
    } else if (errno == ENOENT) {
        return WriteOutcomeOf(WriteOutcome::Changed); // removed since the check
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return WriteFailed(SystemError(errno));
#endif
    if (::rename(temp.constData(), target.constData()) != 0)
        return WriteFailed(SystemError(errno));
    return WriteOutcomeOf(WriteOutcome::Written);
}

// One full attempt: a new file beside the old one, renamed over it only when
// every byte is on disk, so a failure leaves the old file as it was. With
// `expected`, the old file must still be that one at the rename.
WriteResult WriteWholeFile(const QString &path, const QByteArray &bytes, const NotesRead *expected,
                           FileFlush flush)
{
    // Replacing a link would cut it; the month is written where it points.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    const QString temp = SaveInProgressPath(target);
    const QByteArray tempName = QFile::encodeName(temp);
    // 0666 less the umask for a new month, the old file's mode otherwise.
    FileDescriptor fd(::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return WriteFailed(SystemError(errno));
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd.get(), old.st_mode & 07777);
    WriteResult result = WriteOutcomeOf(WriteOutcome::Written);
    FileStamp mine;
    bool renamed = false; // the temporary name is free again
    if (!WriteAll(fd.get(), bytes))
        result = WriteFailed(QStringLiteral(u"途中までしか書き込めませんでした（ディスクの空きなど）: %1")
                                 .arg(SystemError(errno == 0 ? EIO : errno)));
    else if ((flush == FileFlush::ToDisk && ::fsync(fd.get()) != 0) ||
             (mine = StampOfDescriptor(fd.get()), !fd.close()))
        result = WriteFailed(SystemError(errno));
    else if (expected)
        result = SwapInChecked(tempName, QFile::encodeName(target), *expected);
    else if (::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0)
        result = WriteFailed(SystemError(errno));
    else
        renamed = true;
    // After a swap the old month is under the temporary name; after a
    // failure the new one is. Either way nothing of ours is left.
    if (!result.KeepTemp && !renamed)
        ::unlink(tempName.constData());
    if (result.Outcome != WriteOutcome::Written)
        return result;
    if (flush == FileFlush::ToDisk && !SyncFolder(QFileInfo(target).absolutePath()))
        return WriteFailed(QStringLiteral(u"フォルダーをディスクに書き出せません: %1").arg(SystemError(errno)));
    // The month as it stands now is the one just written as long as nothing
    // but the rename touched it since (the rename moves its change time).
    const FileStamp now = StampOf(target);
    if (IsFileRead(now, mine))
        result.Written = now;
    return result;
}

NotesSave FailedSave(const QString &path, const QString &reason)
{
    NotesSave save;
    save.Ok = false;
    save.Error = QStringLiteral(u"予定ファイル %1 を保存できません: %2").arg(DisplayPath(path), reason);
    return save;
}

} // namespace

QString NotesFilePath(const QString &directory, OleDate date)
{
    const QString name = QString::fromStdString(FormatDate(date, "yyyymm")) + QStringLiteral(".dat");
    if (directory.isEmpty() || directory.endsWith(u'/'))
        return directory + name;
    return directory + u'/' + name;
}

QString WithCrLfLineBreaks(QStringView text)
{
    QString note;
    note.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            note += c;
            continue;
        }
        note += QStringLiteral("\r\n");
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return note;
}

QByteArray EncodeDayNotes(const DayNotes &notes)
{
    // A CP932 file is read by the original rule, which ends a record at its
    // first quote, so a month with a quote in it goes to the byte-order-mark
    // format, where quotes are doubled; every other month keeps the original
    // bytes whenever CP932 can hold it.
    if (!HoldsQuote(notes)) {
        if (const auto codePage = EncodeCodePage(JoinRecords(notes, QuoteRule::FirstQuoteEnds)))
            return *codePage;
    }
    return kUtf8Bom + JoinRecords(notes, QuoteRule::Doubled).toUtf8();
}

std::optional<DayNotes> DecodeDayNotes(const QByteArray &bytes)
{
    const auto decoded = DecodeText(bytes);
    if (!decoded)
        return std::nullopt;
    return SplitRecords(decoded->Text, decoded->Rule);
}

NotesRead ReadNotesFile(const QString &path, const SettleTimes &times, const FileStamp *known)
{
    NotesRead result;
    const FileRead read = ReadSettledFile(path, times, known);
    if (read.Result == FileRead::Outcome::Failed) {
        result.Load = FailedLoad(path, read.Reason);
        result.Load.Unsettled = read.Unsettled;
        return result;
    }
    if (read.Result == FileRead::Outcome::Missing)
        return result; // a stamp that says no file
    result.Stamp = read.Stamp;
    result.Bytes = read.Bytes;
    return result;
}

NotesRead ReadDayNotes(const QString &path, const SettleTimes &times, const FileStamp *known)
{
    NotesRead result = ReadNotesFile(path, times, known);
    if (!result.Load.Ok || !result.Stamp.exists)
        return result; // a missing month reads as 31 empty notes
    const auto notes = DecodeDayNotes(result.Bytes);
    if (!notes) {
        result = {};
        result.Load = FailedLoad(path, QStringLiteral(u"CP932 とも UTF-8 とも読めないバイトがあります"));
        return result;
    }
    result.Load.Notes = *notes;
    return result;
}

NotesLoad LoadDayNotes(const QString &path)
{
    return ReadDayNotes(path).Load;
}

NotesSave SaveDayNotes(const QString &path, const DayNotes &notes, const NotesRead *expected)
{
    const QByteArray bytes = EncodeDayNotes(notes);
    // A month over the limit would be refused by every later read, and its
    // notes with it.
    if (bytes.size() > kMaxNotesFileSize)
        return FailedSave(path, QStringLiteral(u"保存すると %1 MiB の上限を超えます（%2 バイト）")
                                    .arg(kMaxNotesFileSize / (1024 * 1024))
                                    .arg(bytes.size()));
    return SaveNotesFile(path, bytes, expected);
}

NotesSave SaveNotesFile(const QString &path, const QByteArray &bytes, const NotesRead *expected,
                        FileFlush flush)
{
    // A second full attempt: a passing hold on the file (a virus scanner, a
    // sync client) has often let go by then.
    WriteResult result;
    for (int attempt = 0; attempt < 2; ++attempt) {
        result = WriteWholeFile(path, bytes, expected, flush);
        if (result.Outcome == WriteOutcome::Written) {
            NotesSave written;
            written.Written = result.Written;
            return written;
        }
        if (result.Outcome == WriteOutcome::Changed) {
            NotesSave changed;
            changed.Ok = false;
            changed.Changed = true;
            changed.Error = FailedSave(path, QStringLiteral(u"ほかのプログラムが書き換えました")).Error;
            return changed;
        }
    }
    NotesSave failed = FailedSave(path, result.Reason);
    failed.KeptAside = result.KeptAside;
    return failed;
}

} // namespace dayglass
