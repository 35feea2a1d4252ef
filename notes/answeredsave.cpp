#include "notes/answeredsave.h"

#include "notes/dayeditor.h"
#include "notes/monthmerge.h"
#include "notes/recovery.h"

namespace dayglass {

bool SaveOpenDayAnswering(DayEditor &editor, QString text, const SaveQuestions &ask)
{
    for (;;) {
        const NotesSave saved = editor.SaveOpenDay(text, DayEditor::OnConflict::Ask);
        if (saved.Ok)
            return true;
        if (saved.Conflict) {
            // Whatever the choice, the text found in the file has been seen;
            // a newer one found on the next attempt is asked about again.
            const ConflictChoice choice =
                ask.conflict(saved.OtherNote, SavedByText({saved.OtherNote, saved.OtherRecord}));
            if (choice == ConflictChoice::Cancel)
                return false;
            editor.AcceptOtherNote(saved.OtherNote, saved.OtherRecord);
            if (choice == ConflictChoice::KeepBoth)
                text = DayEditor::KeepBothNotes(text, saved.OtherNote, saved.OtherRecord);
            continue;
        }
        const SaveFailure choice = ask.failure(saved.Error);
        if (choice == SaveFailure::Discard)
            return true;
        if (choice == SaveFailure::Cancel)
            return false;
    }
}

KeptNote SaveOrKeepOpenDay(DayEditor &editor, const QString &note, OleDate openDate,
                           const QString &lastKept)
{
    if (editor.SaveOpenDay(note).Ok)
        return {};
    // Kept as the user typed it, with the line breaks of the platform's text files.
    QString text = note;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Nothing typed, or kept already by an earlier request of the session.
    if (text.isEmpty() || text == lastKept)
        return {KeptNote::Outcome::NothingNew, text, {}};
    const QString kept = KeepRecoveredNote(RecoveryDirectories(), openDate, text);
    if (kept.isEmpty())
        return {KeptNote::Outcome::Lost, text, {}};
    return {KeptNote::Outcome::Kept, text, kept};
}

} // namespace dayglass
