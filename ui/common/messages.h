#pragma once

// Every message box the program shows. Each runs through ExecModal, so the
// window it was opened from has the keyboard again when it closes, and shows
// its text as plain text: a message can quote a note or a path, never to be
// read as markup. The one exception is the notice of what a merge took in,
// which comes whenever a sync tool brings something and so neither waits
// for an answer nor takes the keyboard from a note being typed.

#include "notes/answeredsave.h"
#include "notes/conflictmerge.h"

#include <QString>

class QMessageBox;
class QWidget;

namespace dayglass {

// A message with an OK button; its text can be selected and copied.
void ShowMessage(QWidget *parent, const QString &text);

// Asks what to do after a failed save: 再試行, 保存しない or キャンセル (the
// default, and Escape).
SaveFailure AskAfterFailedSave(QWidget *parent, const QString &text);

// Asks what to do when the open day was saved again meanwhile (by another
// copy, or on another machine and brought by a sync tool), showing the
// other text (its first 400 characters) under what it is (`origin`,
// SavedByText): 両方残す (the default), 入力した予定で上書き or キャンセル
// (Escape).
ConflictChoice AskAboutConflict(QWidget *parent, const QString &otherNote, const QString &origin = {});

// What a merge of a sync tool's leftovers did, for the user: the days
// brought in from another machine, the days that now hold two texts and
// where the merged copies went (`mergedDirectory`). Empty when there is
// nothing to tell.
QString MergeNoticeText(const FolderMerge &merge, const QString &mergedDirectory);

// Shows `text` in a box with an OK button that does not wait for it and
// does not take the keyboard; when `open` is still showing, `text` is added
// to it instead. Returns the box showing.
QMessageBox *ShowNotice(QWidget *parent, QMessageBox *open, const QString &text);

} // namespace dayglass
