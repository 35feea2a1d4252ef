#pragma once

#include <QWidget>

class QAction;
class QMenu;

namespace dayglass {

// The hidden host of the popup menu that holds all of the program's commands.
// It is never shown; the calendar window opens its menu at the mouse, and
// each item, once chosen, is told by a signal of its own.
class frmMenu : public QWidget
{
    Q_OBJECT

public:
    // The menu belongs to `calendar`: it opens over it, and above it when the
    // calendar stays on top.
    explicit frmMenu(QWidget *calendar);

    // Shows the menu at `globalPos` and returns once an item was chosen (its
    // command has run by then) or the menu was dismissed.
    void PopupAt(const QPoint &globalPos);

    QMenu *mnuFile = nullptr;
    QAction *mnuFileRemember = nullptr;
    QAction *mnuFileSetting = nullptr;
    QAction *mnuFileMinimum = nullptr;
    QAction *mnuFileVersion = nullptr;
    QAction *mnuFileBar = nullptr;
    QAction *mnuFileSearch = nullptr;
    QAction *mnuFileExit = nullptr;

signals:
    void rememberChosen();
    void settingChosen();
    void minimumChosen();
    void versionChosen();
    void searchChosen();
    void exitChosen();
};

} // namespace dayglass
