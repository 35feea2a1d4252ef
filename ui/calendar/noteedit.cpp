/*
 * Keeps a note's U+2029 characters apart from its line breaks while the text sits in a document
 * that turns both into blocks. Typed, pasted and input-method text holding one is routed to
 * insertNote(), which records the kind of break in the new block's user state; noteText() reads
 * that state to write the same break back. Other input takes the base class's path.
 */
#include "ui/calendar/noteedit.h"

#include "notes/notesfile.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace dayglass {
namespace {

// The block state of a block that began at a U+2029 rather than at a line
// break. The document keeps no difference between the two itself.
constexpr int kAfterParagraphSeparator = 0x2029;

bool HoldsParagraphSeparator(const QString &text)
{
    return text.contains(QChar::ParagraphSeparator);
}

} // namespace

NoteEdit::NoteEdit(QWidget *parent) : QPlainTextEdit(parent) {}

QString NoteEdit::noteText() const
{
    QString note;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // The state belongs to the break before a block, so the first block's is not looked at.
        if (block != document()->begin())
            note += block.userState() == kAfterParagraphSeparator ? QString(QChar::ParagraphSeparator)
                                                                  : QStringLiteral("\r\n");
        note += block.text();
    }
    return note;
}

void NoteEdit::setNoteText(const QString &note)
{
    clear();
    insertNote(note);
    // Otherwise Undo could take the loaded note out again.
    document()->clearUndoRedoStacks();
    moveCursor(QTextCursor::End);
}

bool NoteEdit::isComposing() const
{
    return !textCursor().block().layout()->preeditAreaText().isEmpty();
}

void NoteEdit::commitComposition()
{
    if (!isComposing())
        return;
    // The input method is told to start over; unless that committed the text,
    // the text as shown goes in.
    const QString shown = textCursor().block().layout()->preeditAreaText();
    // toPlainText() leaves out the text being composed, so a difference after the reset means the
    // input method committed something itself. If the reset merely discarded the composition, the
    // text saved in `shown` is put in below.
    const QString before = toPlainText();
    QGuiApplication::inputMethod()->reset();
    if (!isComposing() && toPlainText() != before)
        return;
    // An event with an empty preedit string ends the composition as it inserts the commit string.
    QInputMethodEvent commit;
    commit.setCommitString(shown);
    inputMethodEvent(&commit);
}

void NoteEdit::insertNote(const QString &text)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    const QString lines = WithCrLfLineBreaks(text);
    qsizetype start = 0;
    // Runs one step past the last character so that the final run is inserted too. For "a", CR,
    // LF, "b", the CR at 1 inserts "a" and a block, start becomes 3, and i = 4 inserts "b".
    for (qsizetype i = 0; i <= lines.size(); ++i) {
        const bool end = i == lines.size();
        const bool paragraph = !end && lines[i] == QChar::ParagraphSeparator;
        const bool lineBreak = !end && lines[i] == u'\r';
        if (!end && !paragraph && !lineBreak)
            continue;
        cursor.insertText(lines.sliced(start, i - start));
        if (end)
            break;
        cursor.insertBlock();
        // -1 is the state Qt gives a block by default; here it stands for a plain line break.
        cursor.block().setUserState(paragraph ? kAfterParagraphSeparator : -1);
        if (lineBreak)
            ++i; // the LF of CR LF
        start = i + 1;
    }
    cursor.endEditBlock();
    // textCursor() returned a copy, so the field's own cursor moves only now.
    setTextCursor(cursor);
}

void NoteEdit::insertFromMimeData(const QMimeData *source)
{
    if (source->hasText() && HoldsParagraphSeparator(source->text()))
        insertNote(source->text());
    else
        QPlainTextEdit::insertFromMimeData(source);
}

void NoteEdit::keyPressEvent(QKeyEvent *event)
{
    if (HoldsParagraphSeparator(event->text()) && !isReadOnly()) {
        insertNote(event->text());
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NoteEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // insertNote() handles neither a continuing composition nor a replacement range, so such
    // events stay with the base class.
    if (HoldsParagraphSeparator(event->commitString()) && event->preeditString().isEmpty()
        && event->replacementLength() == 0 && !isReadOnly()) {
        insertNote(event->commitString());
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

} // namespace dayglass
