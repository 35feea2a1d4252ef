#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace dayglass {

class FileLock;
class ShowServer;

// The running copies of the program of one user. Every copy is registered
// for its whole life by a shared lock on one file of the user's lock folder
// (see PrepareLockFolder), whether or not it lets others run beside it. A
// start looks for other copies and registers itself under a short exclusive
// start lock, so two copies started at the same moment still see each other.
// The system drops both locks when a copy ends, however it ends.
//
// Each registered copy also listens on a local socket of its own in the same
// folder, through which a copy that may not start asks it to come to the front.
// A copy that is stopped or hangs never holds up another's start for long,
// and never lets a copy that may not run beside others run.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Start
    {
        Registered,  // this copy runs and is registered
        AnotherRuns, // a copy that may not run beside others found one
        Unchecked,   // no lock could be had: nothing is known about other copies
    };

    // `lockDirectory` empty: the user's lock folder.
    explicit SingleInstance(const QString &lockDirectory = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Looks for other running copies and registers this one. `alone`: this
    // copy may not run beside another; when one runs, this one is not
    // registered, every running copy is asked to come to the front, and the
    // answer is AnotherRuns, within a second even when copies are stopped.
    // Call once.
    Start start(bool alone);

    // Whether another copy was running when this one started.
    bool othersWereRunning() const { return m_othersRunning; }
    // Unchecked: why, naming the folder or file.
    QString errorString() const { return m_error; }
    // The lock folder; empty when none could be had.
    QString directory() const { return m_directory; }

signals:
    // A copy that may not start asked this one to come to the front.
    void showRequested();

private:
    enum class StartLock
    {
        Held,
        Stuck, // another start holds it far longer than a start takes
        Failed,
    };
    Start registerUnderStartLock(bool alone);
    StartLock takeStartLock(FileLock &lock);
    void listen();
    void askOthersToShow();
    QString fileName(const QString &kind) const;

    QString m_directory;
    QString m_host;
    QString m_error;
    bool m_othersRunning = false;
    std::unique_ptr<FileLock> m_running;
    ShowServer *m_server = nullptr;
};

} // namespace dayglass
