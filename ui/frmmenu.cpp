#include "frmmenu.h"

#include "frmdayglass.h"

#include <QMenu>

namespace dayglass {

frmMenu::frmMenu(frmDayglass *calendar)
{
    // The menu belongs to the calendar window, so it opens over it and above
    // it when the calendar stays on top.
    mnuFile = new QMenu(QStringLiteral("ﾌｧｲﾙ"), calendar);
    mnuFileRemember = mnuFile->addAction(QStringLiteral("この位置を記憶"));
    mnuFileSetting = mnuFile->addAction(QStringLiteral("設定"));
    mnuFileMinimum = mnuFile->addAction(QStringLiteral("最小化"));
    mnuFileVersion = mnuFile->addAction(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    mnuFileBar = mnuFile->addSeparator();
    mnuFileExit = mnuFile->addAction(QStringLiteral("終了"));

    connect(mnuFileRemember, &QAction::triggered, calendar, &frmDayglass::RememberPosition);
    connect(mnuFileSetting, &QAction::triggered, calendar, &frmDayglass::OpenSettings);
    connect(mnuFileMinimum, &QAction::triggered, calendar, &frmDayglass::Minimize);
    connect(mnuFileVersion, &QAction::triggered, calendar, &frmDayglass::OpenVersion);
    connect(mnuFileExit, &QAction::triggered, calendar, &QWidget::close);
}

void frmMenu::PopupAt(const QPoint &globalPos)
{
    mnuFile->exec(globalPos);
}

} // namespace dayglass
