#pragma once

// Every message box the program shows. Each runs through ExecModal, so the
// window it was opened from has the keyboard again when it closes, and shows
// its text as plain text: a message can quote a note or a path, never to be
// read as markup.

#include "notes/answeredsave.h"

#include <QString>

class QWidget;

namespace dayglass {

// A message with an OK button; its text can be selected and copied.
void ShowMessage(QWidget *parent, const QString &text);

// Asks what to do after a failed save: 再試行, 保存しない or キャンセル (the
// default, and Escape).
SaveFailure AskAfterFailedSave(QWidget *parent, const QString &text);

// Asks what to do when the open day was saved elsewhere meanwhile, showing
// the other text (its first 400 characters): 両方残す (the default),
// 入力した予定で上書き or キャンセル (Escape).
ConflictChoice AskAboutConflict(QWidget *parent, const QString &otherNote);

} // namespace dayglass
