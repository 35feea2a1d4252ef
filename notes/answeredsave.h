#pragma once

// Saving the open day when a save can need the user: the note saved
// elsewhere meanwhile, or a save that fails. The questions are asked through
// functions the caller passes, so the steps are the same with real boxes and
// with scripted answers.

#include "dayglass/dates.h"

#include <QString>

#include <functional>

namespace dayglass {

class DayEditor;

// What the user chose when the open day was saved elsewhere meanwhile
// (another copy, a sync tool) with a text of its own.
enum class ConflictChoice { KeepBoth, Overwrite, Cancel };
// What the user chose when a note could not be saved.
enum class SaveFailure { Retry, Discard, Cancel };

struct SaveQuestions
{
    // Asked with the text found in the file, and what it is (SavedByText).
    std::function<ConflictChoice(const QString &otherNote, const QString &origin)> conflict;
    // Asked with the reason the save failed.
    std::function<SaveFailure(const QString &error)> failure;
};

// Saves `text` into the day open in `editor`, asking `ask` as often as it
// takes: after a conflict, keep both texts, write over the other, or stay;
// after a failure, try again, go on without saving, or stay. True when the
// caller may go on (saved, or the user chose not to save); false when the
// user chose to stay with the note on screen.
bool SaveOpenDayAnswering(DayEditor &editor, QString text, const SaveQuestions &ask);

// What SaveOrKeepOpenDay did with the note.
struct KeptNote
{
    enum class Outcome { Saved, NothingNew, Kept, Lost };
    Outcome outcome = Outcome::Saved;
    QString text;     // the note as kept (line breaks as LF); Kept and Lost
    QString keptPath; // where it was kept; Kept only
};

// Saves `note` into the day open in `editor` without asking; when its month
// cannot be written, keeps it for the next start in a file of its own (see
// recovery.h), as the note of `openDate`. NothingNew when the note is empty
// or is `lastKept`, kept already; Lost when no file could hold it.
KeptNote SaveOrKeepOpenDay(DayEditor &editor, const QString &note, OleDate openDate,
                           const QString &lastKept);

} // namespace dayglass
