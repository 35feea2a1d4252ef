#pragma once

#include "dayglass/core.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace dayglass {

class NoteEdit;

// The day editor's controls on the right-hand part of the calendar window:
// the day's title, its holiday line, the note field, OK and the picture.
// The window owns them as its children.
class EditorPane
{
public:
    // Makes, places and shows the controls in `window` (the window is
    // narrow then, so they are out of sight). Once, before any other call.
    void create(QWidget *window);

    // Looks up the faces the pane's title and note show Japanese in, which
    // is most of what building and first showing the pane waits for; the
    // controls themselves are left for create.
    static void prepareFonts();
    bool isCreated() const { return txtSchedule != nullptr; }

    // Shows `date`'s title and `holiday` (empty for none) in `holidayColor`
    // on `backColor`. The note is shown apart, once it is read.
    void showDay(OleDate date, const QString &holiday, OLE_COLOR holidayColor,
                 OLE_COLOR backColor);

    // The note as it is stored (line breaks as CR LF).
    QString noteText() const;
    NoteEdit *noteEdit() const;


    QLabel *lblTargetDay = nullptr;
    QLabel *lblHoliday = nullptr;
    QPlainTextEdit *txtSchedule = nullptr;
    QPushButton *cmdOK = nullptr;
    QLabel *Image1 = nullptr;
};

} // namespace dayglass
