/*
 * Builds a single popup menu once and forwards each command's trigger to a signal of this class,
 * so receivers connect here and not to the actions.
 */
#include "ui/dialogs/frmmenu.h"

#include <QMenu>

namespace dayglass {

frmMenu::frmMenu(QWidget *calendar)
{
    // The calendar, as parent, owns the menu and its actions, so these pointers hold only while
    // the calendar lives.
    mnuFile = new QMenu(QStringLiteral("ﾌｧｲﾙ"), calendar);
    mnuFileRemember = mnuFile->addAction(QStringLiteral("この位置を記憶"));
    mnuFileSetting = mnuFile->addAction(QStringLiteral("設定"));
    mnuFileMinimum = mnuFile->addAction(QStringLiteral("最小化"));
    mnuFileVersion = mnuFile->addAction(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    mnuFileBar = mnuFile->addSeparator();
    // Added after the separator, so that every earlier item keeps its place.
    mnuFileSearch = mnuFile->addAction(QStringLiteral("予定を検索..."));
    mnuFileExit = mnuFile->addAction(QStringLiteral("終了"));

    connect(mnuFileRemember, &QAction::triggered, this, &frmMenu::rememberChosen);
    connect(mnuFileSetting, &QAction::triggered, this, &frmMenu::settingChosen);
    connect(mnuFileMinimum, &QAction::triggered, this, &frmMenu::minimumChosen);
    connect(mnuFileVersion, &QAction::triggered, this, &frmMenu::versionChosen);
    connect(mnuFileSearch, &QAction::triggered, this, &frmMenu::searchChosen);
    connect(mnuFileExit, &QAction::triggered, this, &frmMenu::exitChosen);
}

void frmMenu::PopupAt(const QPoint &globalPos)
{
    // The returned action is ignored, because the connections made in the constructor have already
    // passed the choice on.
    mnuFile->exec(globalPos);
}

} // namespace dayglass
