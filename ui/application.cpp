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
    QIcon icon(QStringLiteral(":/dayglass/dayglass.svg"));
    icon.addFile(QStringLiteral(":/dayglass/dayglass.png"));
    QApplication::setWindowIcon(icon);
    InstallFonts();
}

} // namespace dayglass
