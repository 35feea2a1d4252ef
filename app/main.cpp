#include "platform/commandline.h"
#include "platform/platform.h"
#include "platform/terminationsignals.h"
#include "ui/calendar/application.h"
#include "ui/calendar/frmdayglass.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // --help, --version, --holidays, a wrong option and a missing display end here,
    // before Qt opens a display.
    if (const auto status = dayglass::HandleCommandLine(argc, argv))
        return *status;
    QApplication app(argc, argv);
    dayglass::PrepareApplication();

    // Caught before this copy makes its lock and socket, and until after
    // they are gone: a request to end from outside runs the exit sequence
    // and ends normally, so the usual teardown removes them.
    dayglass::TerminationSignals termination;
    dayglass::Preferences prefs;
    dayglass::frmDayglass calendar(prefs);
    QObject::connect(&termination, &dayglass::TerminationSignals::received, &calendar, [&] {
        // One request is enough; more of them must not cut the exit short.
        termination.ignoreFromNowOn();
        calendar.EndSession();
        QCoreApplication::exit(0);
    });
    int status = 0;
    if (calendar.Load()) {
        dayglass::ShowToolWindow(&calendar);
        status = QApplication::exec();
    }
    // However the program ends, what follows is its teardown.
    termination.ignoreFromNowOn();
    return status;
}
