#pragma once

#include <QWidget>

class QAction;
class QMenu;

namespace dayglass {

class frmDayglass;

// The hidden host of the popup menu that holds all of the program's commands.
// It is never shown; the calendar window opens its menu at the mouse.
class frmMenu : public QWidget
{
    Q_OBJECT

public:
    explicit frmMenu(frmDayglass *calendar);

    // Shows the menu at `globalPos` and returns once an item was chosen (its
    // command has run by then) or the menu was dismissed.
    void PopupAt(const QPoint &globalPos);

    QMenu *mnuFile = nullptr;
    QAction *mnuFileRemember = nullptr;
    QAction *mnuFileSetting = nullptr;
    QAction *mnuFileMinimum = nullptr;
    QAction *mnuFileVersion = nullptr;
    QAction *mnuFileBar = nullptr;
    QAction *mnuFileExit = nullptr;
};

} // namespace dayglass
