#pragma once

#include <QObject>

class QSocketNotifier;

namespace dayglass {

// Turns the signals that ask the program to end (SIGTERM, SIGHUP, SIGINT)
// into a Qt signal delivered on the event loop, where the exit sequence can
// run. The handler itself only writes the signal's number to a pipe, which
// is all a signal handler may safely do. Only the first request arrives:
// after it the ending signals are ignored, since the exit has begun. One
// instance at a time; it restores the default handlers when destroyed,
// unless ignoreFromNowOn was called. Elsewhere than on Unix it does nothing.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the handlers could not be installed.
    bool isInstalled() const { return m_notifier != nullptr; }

    // The exit sequence has begun: from now until the process ends, the
    // ending signals are ignored, also once this object is gone, so that a
    // second request cannot cut the teardown short. Nothing more is received.
    void ignoreFromNowOn();

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace dayglass
