#include "notesfile.h"

#include "notesrecords.h"

#include <QDir>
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

// The month file's bytes, read from a regular file of at most
// kMaxNotesFileSize. Opened without blocking, so a FIFO at the path is
// refused instead of waiting for a writer for ever.
std::optional<QByteArray> ReadRegularFile(const QString &path, QString *reason)
{
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(),
                                   O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        *reason = SystemError(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        *reason = SystemError(errno);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        *reason = QStringLiteral(u"フォルダーです");
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = QStringLiteral(u"通常のファイルではありません");
        return std::nullopt;
    }
    const auto tooBig = [reason] {
        *reason = QStringLiteral(u"%1 MiB を超える大きさです").arg(kMaxNotesFileSize / (1024 * 1024));
        return std::nullopt;
    };
    if (info.st_size > kMaxNotesFileSize)
        return tooBig();
    // The file may still grow while it is read: read one byte past the limit.
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(info.st_size) + 1);
    qsizetype total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > kMaxNotesFileSize)
                return tooBig();
            bytes.resize(std::min<qsizetype>(total * 2 + 4096, kMaxNotesFileSize + 1));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *reason = SystemError(errno);
            return std::nullopt;
        }
        if (got == 0)
            break;
        total += got;
    }
    if (total > kMaxNotesFileSize)
        return tooBig();
    bytes.truncate(total);
    return bytes;
}

// A new name beside `path` in the one pattern RemoveLeftoverSaves knows:
// <name>.XXXXXX, six letters or digits.
QString SaveInProgressPath(const QString &path)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QString tail;
        for (int i = 0; i < 6; ++i)
            tail += QChar(kChars[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kChars - 1))]);
        if (IsSaveInProgressName(QStringLiteral("000000.dat.") + tail))
            return path + u'.' + tail;
    }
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

// One full attempt: a new file beside the old one, renamed over it only when
// every byte is on disk, so a failure leaves the old file as it was.
// Returns the reason of a failure, empty on success.
QString WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    // Replacing a link would cut it; the month is written where it points.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    const QString temp = SaveInProgressPath(target);
    const QByteArray tempName = QFile::encodeName(temp);
    // 0666 less the umask for a new month, the old file's mode otherwise.
    FileDescriptor fd(::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return SystemError(errno);
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd.get(), old.st_mode & 07777);
    QString reason;
    if (!WriteAll(fd.get(), bytes))
        reason = QStringLiteral(u"途中までしか書き込めませんでした（ディスクの空きなど）: %1")
                     .arg(SystemError(errno == 0 ? EIO : errno));
    else if (::fsync(fd.get()) != 0 || !fd.close())
        reason = SystemError(errno);
    else if (::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0)
        reason = SystemError(errno);
    if (!reason.isEmpty()) {
        ::unlink(tempName.constData());
        return reason;
    }
    if (!SyncFolder(QFileInfo(target).absolutePath()))
        return QStringLiteral(u"フォルダーをディスクに書き出せません: %1").arg(SystemError(errno));
    return {};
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

NotesLoad LoadDayNotes(const QString &path)
{
    const QFileInfo info(path);
    // A dangling link is not a missing month: its target may only be out of
    // reach for now, and saving must not replace it.
    if (!info.exists() && !info.isSymLink())
        return {};
    QString reason;
    const auto bytes = ReadRegularFile(path, &reason);
    if (!bytes)
        return FailedLoad(path, reason);
    const auto notes = DecodeDayNotes(*bytes);
    if (!notes)
        return FailedLoad(path, QStringLiteral(u"CP932 とも UTF-8 とも読めないバイトがあります"));
    NotesLoad load;
    load.Notes = *notes;
    return load;
}

NotesSave SaveDayNotes(const QString &path, const DayNotes &notes)
{
    const QByteArray bytes = EncodeDayNotes(notes);
    // A second full attempt: a passing hold on the file (a virus scanner, a
    // sync client) has often let go by then.
    QString reason;
    for (int attempt = 0; attempt < 2; ++attempt) {
        reason = WriteWholeFile(path, bytes);
        if (reason.isEmpty())
            return {};
    }
    NotesSave save;
    save.Ok = false;
    save.Error = QStringLiteral(u"予定ファイル %1 を保存できません: %2").arg(DisplayPath(path), reason);
    return save;
}

} // namespace dayglass
