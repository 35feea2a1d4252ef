#include "notesfile.h"

#include "notesrecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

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

// One full attempt: a new file beside the old one, renamed over it only when
// every byte was written, so a failure leaves the old file as it was.
// Returns the reason of a failure, empty on success.
QString WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (disk full, file size limit) shows in
    // write()'s count: a buffered QSaveFile in Qt 6.4 commits the cut-off
    // file and reports success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return QStringLiteral(u"途中までしか書き込めませんでした（ディスクの空きなど）");
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace

QString NotesDirectoryFor(const QString &programDirectory)
{
    const QFileInfo program(programDirectory);
    if (program.isDir() && program.isWritable())
        return programDirectory;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Without a home there is no better place; saves there report their failure.
    if (data.isEmpty())
        return programDirectory;
    QDir().mkpath(data);
    return data;
}

QString NotesDirectory()
{
    return NotesDirectoryFor(QCoreApplication::applicationDirPath());
}

QString NotesFilePath(const QString &directory, OleDate date)
{
    const QString name = QString::fromStdString(FormatDate(date, "yyyymm")) + QStringLiteral(".dat");
    if (directory.isEmpty() || directory.endsWith(u'/'))
        return directory + name;
    return directory + u'/' + name;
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
    if (info.isDir())
        return FailedLoad(path, QStringLiteral(u"フォルダーです"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FailedLoad(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FailedLoad(path, file.errorString());
    const auto notes = DecodeDayNotes(bytes);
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
