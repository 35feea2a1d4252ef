#pragma once

// Helpers shared by the notes tests.

#include "notes/notesfile.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

namespace notestest {

// The notes of a month by day; days not listed are empty.
using Days = QMap<int, QString>;

inline dayglass::DayNotes MonthWith(const Days &days)
{
    dayglass::DayNotes notes;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        notes(it.key()) = it.value();
    return notes;
}

// All 31 notes as a list, so a failed comparison shows the day that differs.
inline QStringList AllDays(const dayglass::DayNotes &notes)
{
    return QStringList(notes.Notes.begin(), notes.Notes.end());
}

// `notes` as a save and load give them back: every line break, a lone LF
// included, is kept as CR LF.
inline dayglass::DayNotes WithCrLf(dayglass::DayNotes notes)
{
    static const QRegularExpression loneLf(QStringLiteral("(?<!\r)\n"));
    for (QString &note : notes.Notes)
        note.replace(loneLf, QStringLiteral("\r\n"));
    return notes;
}

inline QString FixturePath(const QString &name)
{
    return QStringLiteral(DAYGLASS_TEST_DATA "/notes/") + name;
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray Cp932(const QString &text)
{
    QStringEncoder encoder("CP932");
    return encoder.encode(text);
}

inline QByteArray EmptyRecords(int count)
{
    return QByteArray("\"\"\r\n").repeated(count);
}

} // namespace notestest
