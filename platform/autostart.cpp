#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <optional>

namespace dayglass {
namespace {

// The [Desktop Entry] group's value of `key`, as a key file holds it (the
// group's keys only, no localised forms); empty when the key is not there.
QString EntryValue(const QString &text, const QString &key)
{
    bool inEntry = false;
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inEntry && equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

// `program` as one argument of an Exec line: in double quotes when it holds
// a character the Desktop Entry Specification reserves, with ", `, $ and a
// backslash escaped by a backslash; then, since Exec is a string, every
// backslash doubled and a line break or tab written \n, \r or \t; and %
// written %%.
QString ExecArgument(const QString &program)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool quoted = std::any_of(program.begin(), program.end(),
                                    [](QChar c) { return reserved.contains(c); });
    QString argument;
    for (const QChar c : program) {
        if (quoted && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            argument += u'\\';
        argument += c;
    }
    if (quoted)
        argument = u'"' + argument + u'"';
    argument.replace(u'\\', QStringLiteral("\\\\"));
    argument.replace(u'\n', QStringLiteral("\\n"));
    argument.replace(u'\r', QStringLiteral("\\r"));
    argument.replace(u'\t', QStringLiteral("\\t"));
    argument.replace(u'%', QStringLiteral("%%"));
    return argument;
}

} // namespace

QString AutostartEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/io.github.dayglass.Dayglass.desktop");
}

namespace {

// The entry's text, or nothing when there is no entry to read.
std::optional<QString> EntryText()
{
    QFile file(AutostartEntryPath());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.read(64 * 1024));
}

} // namespace

bool StartsAtLogin()
{
    const std::optional<QString> text = EntryText();
    return text && EntryValue(*text, QStringLiteral("Hidden")) != QLatin1String("true") &&
           EntryValue(*text, QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false");
}

bool StartsAtLoginAs(const QString &program)
{
    const std::optional<QString> text = EntryText();
    return StartsAtLogin() && text && EntryValue(*text, QStringLiteral("Exec")) == ExecArgument(program);
}

QString AutostartEntryText(const QString &program)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.4\n"
                          "Name=Dayglass\n"
                          "Comment=Month calendar with a note for each day\n"
                          "Comment[ja]=日ごとに予定を書ける月間カレンダー\n"
                          "Icon=io.github.dayglass.Dayglass\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(ExecArgument(program));
}

bool SetStartsAtLogin(bool on, const QString &program, QString *error)
{
    const QString path = AutostartEntryPath();
    if (!on) {
        if (!StartsAtLogin() || QFile::remove(path))
            return true;
        *error = QStringLiteral(u"%1 を削除できません").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const QByteArray text = AutostartEntryText(program).toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    *error = QStringLiteral(u"%1 に書き込めません: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

} // namespace dayglass
