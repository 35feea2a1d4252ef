#include "application.h"
#include "frmdayglass.h"
#include "platform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    dayglass::PrepareApplication();

    dayglass::Preferences prefs;
    dayglass::frmDayglass calendar(prefs);
    if (!calendar.Load())
        return 0;
    dayglass::ShowToolWindow(&calendar);
    return QApplication::exec();
}
