#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <list>

class QSocketNotifier;
class QTimer;

namespace dayglass {

// The local socket through which a copy of the program that may not start
// asks the running one to come to the front: a plain Unix stream socket in
// the user's lock folder. Only processes of the same user are heard, at most
// a few connections are held at a time, and one that says nothing is closed
// after a short while, so no caller can use up this program's descriptors.
// Elsewhere than on Unix it never listens.
class ShowServer : public QObject
{
    Q_OBJECT

public:
    // Connections held at once; a further one closes the oldest.
    static constexpr int kMaxConnections = 8;
    // A connection that has not said its request by then is closed (ms).
    static constexpr int kIdleTimeout = 1000;

    explicit ShowServer(QObject *parent = nullptr);
    // Closes every connection and removes the socket file, if it is still ours.
    ~ShowServer() override;
    ShowServer(const ShowServer &) = delete;
    ShowServer &operator=(const ShowServer &) = delete;

    // Listens on the socket file `path`, replacing a file left there. False
    // (with the reason in errorString) when it cannot, e.g. a path too long
    // for a socket.
    bool listen(const QString &path);
    QString errorString() const { return m_error; }
    // Connections open now.
    int connectionCount() const { return static_cast<int>(m_connections.size()); }

signals:
    // A connection said the request; it is answered once this returns.
    void showRequested();

private:
    struct Connection
    {
        int fd = -1;
        QByteArray said;
        QSocketNotifier *notifier = nullptr;
        QTimer *idle = nullptr;
    };

    void acceptPending();
    void readFrom(int fd);
    void release(std::list<Connection>::iterator connection);
    void close(std::list<Connection>::iterator connection);
    void closeAll();

    QString m_path;
    QString m_error;
    int m_listener = -1;
    // The socket file as bound, so that only our own is removed.
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
    QSocketNotifier *m_listenerNotifier = nullptr;
    QTimer *m_resume = nullptr;
    std::list<Connection> m_connections;
};

// What asking the running copies came to.
struct ShowAnswers
{
    int answered = 0;   // came to the front and said so
    QStringList absent; // nobody listens on these: left by copies that are gone
};

// Asks the copy behind each socket file of `sockets` to come to the front,
// all at once, and waits until each has answered or `timeoutMs` have passed,
// whichever comes first: a copy that is stopped or busy is not waited for
// longer. Sockets of another user are not spoken to.
ShowAnswers AskToShow(const QStringList &sockets, int timeoutMs);

} // namespace dayglass
