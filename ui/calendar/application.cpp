#include "ui/calendar/application.h"

#include "ui/calendar/accessiblenames.h"
#include "ui/common/artwork.h"
#include "ui/common/fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

static void initUiResources()
{
    Q_INIT_RESOURCE(dayglass);
}

namespace dayglass {
namespace {

// Qt's own texts (the colour dialog, the note field's context menu, the
// buttons of message boxes) in Japanese like the rest of the window, whatever
// the desktop's language. Without the translation they stay in English.
void InstallQtTranslation()
{
    auto *translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void PrepareApplication()
{
    initUiResources();
    QApplication::setApplicationName(QStringLiteral("Dayglass"));
    QApplication::setApplicationVersion(QStringLiteral(DAYGLASS_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(DAYGLASS_DESKTOP_ID));
    QApplication::setQuitOnLastWindowClosed(false);
    // A window made native (a dialog over the calendar, the calendar's own
    // stay-on-top) must not turn the calendar's 45 labels into X windows.
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    InstallQtTranslation();
    InstallFonts();
    WatchForReaders();
}

void InstallProgramIcon()
{
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(ProgramIcon());
}

} // namespace dayglass
