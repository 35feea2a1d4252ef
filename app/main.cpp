#include "application.h"
#include "commandline.h"
#include "frmdayglass.h"
#include "platform.h"
#include "terminationsignals.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // --help, --version, --holidays, a wrong option and a missing display end here,
    // before Qt opens a display.
    if (const auto status = dayglass::HandleCommandLine(argc, argv))
        return *status;
    QApplication app(argc, argv);
    dayglass::PrepareApplication();

    dayglass::Preferences prefs;
    dayglass::frmDayglass calendar(prefs);
    // A request to end from outside runs the exit sequence and ends normally,
    // so the lock is released by the usual teardown.
    dayglass::TerminationSignals termination;
    QObject::connect(&termination, &dayglass::TerminationSignals::received, &calendar, [&] {
        calendar.EndSession();
        QCoreApplication::exit(0);
    });
    if (!calendar.Load())
        return 0;
    dayglass::ShowToolWindow(&calendar);
    return QApplication::exec();
}
