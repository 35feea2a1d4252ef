#include "notes/dayeditor.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace dayglass {

namespace {

// How long a save waits for another copy's save in the same folder.
constexpr int kLockWaitMs = 5000;
// How often a save starts over when an outside writer changed the month
// between its read and its rename.
constexpr int kSaveRounds = 8;

NotesSave FailedSave(const QString &path, const QString &reason)
{
    NotesSave save;
    save.Ok = false;
    save.Error = QStringLiteral(u"予定ファイル %1 を保存できません: %2")
                     .arg(QDir::toNativeSeparators(path), reason);
    return save;
}

} // namespace

DayEditor::DayEditor(QString notesDirectory) : m_directory(std::move(notesDirectory)) {}

int DayEditor::RemoveLeftovers(std::optional<qint64> previousStart) const
{
    return RemoveLeftoverSaves(m_directory, previousStart);
}

QString DayEditor::KeepBothNotes(const QString &typed, const QString &other)
{
    return typed + QStringLiteral(u"\r\n【ほかで保存された予定】\r\n") + other;
}

std::optional<int> DayEditor::LeftForOpening(int screenWidth, int left, int expandedWidth,
                                             int savedLeft)
{
    // Wide enough arithmetic for any pair of edges a desktop of several
    // screens can report.
    if (static_cast<long long>(screenWidth) - left >= expandedWidth)
        return std::nullopt;
    SavedLeft = savedLeft;
    return screenWidth - expandedWidth;
}

std::optional<int> DayEditor::TakeSavedLeft()
{
    if (SavedLeft == 0)
        return std::nullopt;
    return std::exchange(SavedLeft, 0);
}

NotesLoad DayEditor::OpenDay(OleDate shownDate, int day)
{
    if (day < 1 || day > DayNotes::kDays) {
        NotesLoad load;
        load.Ok = false;
        load.Error = QStringLiteral(u"%1日という日はありません").arg(day);
        return load;
    }
    EditDay = day;
    NotesPath = NotesFilePath(m_directory, shownDate);
    NotesLoad load = ReadDayNotes(NotesPath, m_settle, &m_written).Load;
    Notes = load.Notes;
    m_openedNote = Notes(day);
    m_editorBase = m_openedNote;
    return load;
}

QString DayEditor::OpenNote() const
{
    if (EditDay < 1 || EditDay > DayNotes::kDays)
        return {};
    return Notes(EditDay);
}

NotesSave DayEditor::SaveOpenDay(const QString &text, OnConflict onConflict)
{
    // No day open yet: OK can be pressed through its access key while the
    // editor is still hidden.
    if (EditDay < 1 || EditDay > DayNotes::kDays)
        return {};
    Notes(EditDay) = text;
    const QString folder = QFileInfo(NotesPath).absolutePath();
    // The per-user folder may have been removed since start-up.
    QDir().mkpath(folder);
    const NotesFolderLock lock(folder, kLockWaitMs);
    if (!lock.isLocked())
        return FailedSave(NotesPath, lock.errorString());
    // A writer outside the program that changes the file between the read
    // and the rename sends the save back to a fresh read.
    for (int round = 0; round < kSaveRounds; ++round) {
        const NotesRead disk = ReadDayNotes(NotesPath, m_settle, &m_written);
        // Saving over a file that could not be read would wipe every note in it.
        if (!disk.Load.Ok) {
            NotesSave refused;
            refused.Ok = false;
            refused.Error = QStringLiteral(u"予定ファイル %1 を読み込めないため、上書きしません。\n%2")
                                .arg(QDir::toNativeSeparators(NotesPath), disk.Load.Error);
            return refused;
        }
        const std::optional<QString> record = mergedRecord(text, disk.Load.Notes(EditDay), onConflict);
        if (!record) {
            NotesSave conflict;
            conflict.Ok = false;
            conflict.Conflict = true;
            conflict.OtherNote = disk.Load.Notes(EditDay);
            return conflict;
        }
        DayNotes month = disk.Load.Notes;
        month(EditDay) = *record;
        const NotesSave saved = SaveDayNotes(NotesPath, month, &disk);
        if (saved.Changed)
            continue;
        if (saved.Ok) {
            m_written = saved.Written;
            Notes = month;
            m_openedNote = *record;
            m_editorBase = text;
        }
        return saved;
    }
    return FailedSave(NotesPath, QStringLiteral(u"ほかのプログラムが書き換え続けています"));
}

std::optional<QString> DayEditor::mergedRecord(const QString &text, const QString &onDisk,
                                               OnConflict onConflict) const
{
    // Nothing typed since it was opened or saved: the file's text stands.
    if (text == m_editorBase)
        return onDisk;
    if (onDisk == text || (onDisk == m_openedNote && m_openedNote == m_editorBase))
        return text;
    // Someone else saved this day meanwhile, or a kept pair is in the file
    // that the field does not show: neither text may vanish.
    if (onConflict == OnConflict::Ask)
        return std::nullopt;
    return KeepBothNotes(text, onDisk);
}

} // namespace dayglass
