#include "notes/dayeditor.h"

#include "notes/syncedmonth.h"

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

DayEditor::DayEditor(QString notesDirectory, QString stateDirectory, std::optional<ThisMachine> machine)
    : m_directory(std::move(notesDirectory)),
      m_stateDirectory(std::move(stateDirectory)),
      m_bases(BaseDirectoryFor(m_directory, m_stateDirectory)),
      m_machine(std::move(machine))
{
}

const ThisMachine &DayEditor::Machine() const
{
    if (!m_machine)
        m_machine = m_stateDirectory.isEmpty() ? TransientMachine() : LoadThisMachine(m_stateDirectory);
    return *m_machine;
}

int DayEditor::RemoveLeftovers() const
{
    return RemoveLeftoverSaves(m_directory);
}

QString DayEditor::KeepBothNotes(const QString &typed, const QString &other,
                                 const std::optional<DayRecord> &otherRecord)
{
    return KeepBothTexts(typed, {other, otherRecord});
}

void DayEditor::AcceptOtherNote(const QString &otherNote, const std::optional<DayRecord> &record)
{
    m_opened = {otherNote, record};
    m_editorBase = otherNote;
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
    const SyncedMonth month =
        ReadSyncedMonth(NotesPath, m_bases, Machine(), m_settle, &m_written, &m_recordsWritten);
    NotesLoad load = month.Month.Load;
    Notes = load.Ok ? month.Merged.Month.notes() : DayNotes{};
    load.Notes = Notes;
    m_opened = load.Ok ? month.Merged.Month(day) : DayVersion{};
    m_editorBase = m_opened.Text;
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
        const SyncedMonth disk =
            ReadSyncedMonth(NotesPath, m_bases, Machine(), m_settle, &m_written, &m_recordsWritten);
        // Saving over a file that could not be read would wipe every note in it.
        if (!disk.Month.Load.Ok) {
            NotesSave refused;
            refused.Ok = false;
            refused.Error = QStringLiteral(u"予定ファイル %1 を読み込めないため、上書きしません。\n%2")
                                .arg(QDir::toNativeSeparators(NotesPath), disk.Month.Load.Error);
            return refused;
        }
        VersionedMonth month = disk.Merged.Month;
        const DayVersion current = month(EditDay);
        const std::optional<QString> record = mergedRecord(text, current, onConflict);
        if (!record) {
            NotesSave conflict;
            conflict.Ok = false;
            conflict.Conflict = true;
            conflict.OtherNote = current.Text;
            conflict.OtherRecord = current.Record;
            return conflict;
        }
        if (*record != current.Text)
            month(EditDay) = {*record, recordOfSave(*record, current)};
        const SyncedWrite written = WriteSyncedMonth(disk, month, m_bases);
        if (written.Save.Changed)
            continue;
        if (written.Save.Ok) {
            for (int day = 1; day <= DayNotes::kDays; ++day)
                if (disk.Merged.How[static_cast<std::size_t>(day - 1)] == DayMerge::KeptBoth &&
                    written.MonthWritten && !m_keptBoth.contains(day))
                    m_keptBoth.append(day);
            if (written.MonthWritten) {
                m_written = written.MonthStamp;
                m_recordsWritten = written.RecordsStamp;
            }
            Notes = month.notes();
            m_opened = month(EditDay);
            m_editorBase = text;
        }
        return written.Save;
    }
    return FailedSave(NotesPath, QStringLiteral(u"ほかのプログラムが書き換え続けています"));
}

DayRecord DayEditor::recordOfSave(const QString &record, const DayVersion &current) const
{
    // The new text follows the day as the file has it now, which the save
    // either replaces (nothing else changed it since the opening) or keeps
    // beside it; and the day as it was opened, which the field was typed on.
    DayVersion parent = current;
    if (parent.Record && m_opened.Record)
        parent.Record = JoinRecords(*parent.Record, *m_opened.Record, parent.Record->Hash);
    else if (!parent.Record && m_opened.Text == current.Text)
        parent.Record = m_opened.Record;
    const QDateTime now = QDateTime::currentDateTime();
    return RecordOfEdit(record, parent, {current.Record ? &*current.Record : nullptr,
                                         m_opened.Record ? &*m_opened.Record : nullptr},
                        Machine(), now.toOffsetFromUtc(now.offsetFromUtc()));
}

std::optional<QString> DayEditor::mergedRecord(const QString &text, const DayVersion &current,
                                               OnConflict onConflict) const
{
    const QString &onDisk = current.Text;
    // Nothing typed since it was opened or saved: the file's text stands.
    if (text == m_editorBase)
        return onDisk;
    if (onDisk == text || (onDisk == m_opened.Text && m_opened.Text == m_editorBase))
        return text;
    // Someone else saved this day meanwhile, or a kept pair is in the file
    // that the field does not show: neither text may vanish.
    if (onConflict == OnConflict::Ask)
        return std::nullopt;
    return KeepBothNotes(text, onDisk, current.Record);
}

} // namespace dayglass
