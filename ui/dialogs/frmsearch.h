#pragma once

#include "dayglass/dates.h"
#include "notes/notesearch.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

namespace dayglass {

class ScreenCentring;

// Finding a note: a field, and the days whose notes hold what it says,
// across every month of the notes folder, newest first; each row shows the
// day and the line of the note the match is in, the match in bold. Enter or
// a double-click on a row closes the dialog and tells the calendar the day
// (dayChosen); the files that could not be read are named below the list.
// Centred on the screen, with a close box and nothing to minimize it by;
// Escape closes it, as a search box is closed.
class frmSearch : public QDialog
{
    Q_OBJECT

public:
    frmSearch(QWidget *calendar, const QString &notesDirectory);

    QLineEdit *txtFind = nullptr;
    QListWidget *lstFound = nullptr;
    QLabel *lblUnreadable = nullptr;

    // Searches for the field's text now (typing searches a moment after the
    // last key).
    void searchNow();

    void setVisible(bool visible) override;

signals:
    void dayChosen(dayglass::OleDate day);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void chooseCurrent();

    NotesSearch m_search;
    QTimer *m_typing = nullptr;
    ScreenCentring *m_centring = nullptr;
    bool m_chosen = false;
};

} // namespace dayglass
