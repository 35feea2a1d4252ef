#pragma once

#include <QPlainTextEdit>

namespace dayglass {

// The note field. A QPlainTextEdit hands back a no-break space as a plain
// space and U+2028 / U+2029 as line breaks; this one gives back every
// character as it was typed, pasted or loaded, with only its line breaks as
// CR LF.
class NoteEdit : public QPlainTextEdit
{
public:
    explicit NoteEdit(QWidget *parent = nullptr);

    // The note as it is stored: blocks joined by CR LF, or by U+2029 where
    // one stood.
    QString noteText() const;
    // Shows `note` (line breaks as CR LF, a lone LF or CR), cursor at the end.
    void setNoteText(const QString &note);

    // True while an input method is composing text in the field: text shown
    // at the cursor that the field does not hold yet.
    bool isComposing() const;
    // Takes the text still being composed into the note as it is shown, and
    // has the input method forget it; nothing happens while nothing is. (An
    // input method commits by itself when the field loses the focus.)
    void commitComposition();

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // Inserts `text` at the cursor, a U+2029 as a block of its own kind
    // instead of the plain line break QTextCursor would make of it.
    void insertNote(const QString &text);
};

} // namespace dayglass
