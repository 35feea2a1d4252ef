#include "application.h"

#include "fonts.h"

#include <QApplication>
#include <QIcon>

static void initUiResources()
{
    Q_INIT_RESOURCE(dayglass);
}

namespace dayglass {

void PrepareApplication()
{
    initUiResources();
    QApplication::setApplicationName(QStringLiteral("Dayglass"));
    QApplication::setQuitOnLastWindowClosed(false);
    // A window made native (a dialog over the calendar, the calendar's own
    // stay-on-top) must not turn the calendar's 45 labels into X windows.
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QIcon icon(QStringLiteral(":/dayglass/dayglass.svg"));
    icon.addFile(QStringLiteral(":/dayglass/dayglass.png"));
    QApplication::setWindowIcon(icon);
    InstallFonts();
}

} // namespace dayglass
