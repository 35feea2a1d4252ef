#include "dayeditor.h"

#include <QDir>

#include <utility>

namespace dayglass {

DayEditor::DayEditor(QString notesDirectory) : m_directory(std::move(notesDirectory)) {}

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
    NotesLoad load = LoadDayNotes(NotesPath);
    Notes = load.Notes;
    // Saving the empty month over a file that could not be read would wipe
    // every note in it.
    if (load.Ok)
        m_unreadablePath.clear();
    else
        m_unreadablePath = NotesPath;
    return load;
}

QString DayEditor::OpenNote() const
{
    if (EditDay < 1 || EditDay > DayNotes::kDays)
        return {};
    return Notes(EditDay);
}

NotesSave DayEditor::SaveOpenDay(const QString &text)
{
    // No day open yet: OK can be pressed through its access key while the
    // editor is still hidden.
    if (EditDay < 1 || EditDay > DayNotes::kDays)
        return {};
    Notes(EditDay) = text;
    if (!m_unreadablePath.isEmpty() && NotesPath == m_unreadablePath) {
        NotesSave refused;
        refused.Ok = false;
        refused.Error = QStringLiteral(u"予定ファイル %1 を読み込めなかったため、上書きしません")
                            .arg(QDir::toNativeSeparators(NotesPath));
        return refused;
    }
    return SaveDayNotes(NotesPath, Notes);
}

} // namespace dayglass
