// One running copy as far as the single-copy check is concerned, for tests
// that need several real processes. Usage:
//   instance_holder LOCK_DIRECTORY alone|beside [START_AT_MS_SINCE_EPOCH]
// Starts ("alone": may not run beside another copy) at the given moment, or at
// once, and says "running", "refused" or "unchecked <why>" on a line of its
// own. A running one then says "shown" for each request to come to the front
// (SHOW_DELAY_MS after it came) and ends when its standard input closes (or it
// is killed).

#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QThread>

#include <cstdio>
#include <unistd.h>

using dayglass::SingleInstance;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || (args[2] != "alone" && args[2] != "beside")) {
        std::fprintf(stderr, "usage: instance_holder DIR alone|beside [START_AT_MS]\n");
        return 2;
    }
    if (args.size() > 3) {
        const qint64 wait = args[3].toLongLong() - QDateTime::currentMSecsSinceEpoch();
        if (wait > 0)
            QThread::msleep(static_cast<unsigned long>(wait));
    }
    SingleInstance instance(args[1]);
    switch (instance.start(args[2] == "alone")) {
    case SingleInstance::Start::AnotherRuns:
        std::printf("refused\n");
        return 1;
    case SingleInstance::Start::Unchecked:
        std::printf("unchecked %s\n", qPrintable(instance.errorString()));
        return 3;
    case SingleInstance::Start::Registered:
        break;
    }
    std::printf("running\n");
    std::fflush(stdout);
    // SHOW_DELAY_MS: as slow to come to the front as a busy desktop may make
    // a copy; the one that asked must not end before this one is done.
    const unsigned long delay = qEnvironmentVariableIntValue("SHOW_DELAY_MS");
    QObject::connect(&instance, &SingleInstance::showRequested, [delay] {
        QThread::msleep(delay);
        std::printf("shown\n");
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
