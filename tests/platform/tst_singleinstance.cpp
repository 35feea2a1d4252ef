// The running copies of one user: the lock folder, real processes that start
// beside each other, one after another and at the same moment, copies killed
// with SIGKILL or stopped with SIGSTOP, the request to come to the front, and
// callers that hold connections open.

#include "platform/lockfolder.h"
#include "platform/singleinstance.h"
#include "support/uitest.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace dayglass;

namespace {

// One helper process: a copy as far as the check is concerned.
class Copy
{
public:
    // Starts a copy in `directory`; `startAt` (ms since the epoch) makes
    // several start at one moment.
    bool launch(const QString &directory, const char *mode, qint64 startAt = 0)
    {
        QStringList args{directory, QString::fromLatin1(mode)};
        if (startAt)
            args << QString::number(startAt);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (m_openFiles > 0) {
            const rlim_t limit = rlim_t(m_openFiles);
            m_process.setChildProcessModifier([limit] {
                const rlimit files{limit, limit};
                ::setrlimit(RLIMIT_NOFILE, &files);
            });
        }
        m_process.start(QStringLiteral(DAYGLASS_INSTANCE_HOLDER), args);
        return m_process.waitForStarted(10000);
    }
    // Starts a copy at once; its first line.
    QByteArray start(const QString &directory, const char *mode)
    {
        return launch(directory, mode) ? readLine() : QByteArray("not started");
    }
    // Starts a copy that takes `ms` to come to the front when asked.
    QByteArray startSlow(const QString &directory, const char *mode, int ms)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SHOW_DELAY_MS"), QString::number(ms));
        m_process.setProcessEnvironment(env);
        return launch(directory, mode) ? readLine() : QByteArray("not started");
    }
    QByteArray readLine()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        return m_process.readLine().trimmed();
    }
    // Every further line said within `ms`.
    // What it has said so far, without waiting.
    QByteArray saidSoFar()
    {
        m_process.waitForReadyRead(0);
        return m_process.readAll();
    }
    QByteArray linesWithin(int ms)
    {
        m_process.waitForReadyRead(ms);
        QTest::qWait(50);
        return m_process.readAll();
    }
    // Ends it as a user would (its input closes), or with SIGKILL.
    bool stop(bool kill = false)
    {
        if (kill)
            m_process.kill();
        else
            m_process.closeWriteChannel();
        return m_process.waitForFinished(10000);
    }
    qint64 pid() const { return m_process.processId(); }
    // The copy may open no more than `count` files, as under the usual limit.
    void limitOpenFiles(int count) { m_openFiles = count; }
    // Stops it (SIGSTOP) or lets it go on.
    bool pause(bool stop) { return ::kill(pid_t(pid()), stop ? SIGSTOP : SIGCONT) == 0; }
    // How it ended: its status, or -1 when it was ended by a signal.
    int exitStatus() const
    {
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    ~Copy()
    {
        if (m_process.state() != QProcess::NotRunning) {
            pause(false);
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

private:
    QProcess m_process;
    int m_openFiles = 0;
};

// A caller's end of the socket at `path`, without waiting; -1 when it cannot
// connect now (a full queue included).
int ConnectTo(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || std::size_t(native.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// As ConnectTo, trying again while the copy's queue is full.
int ConnectSoon(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const int fd = ConnectTo(path);
        if (fd >= 0 || timer.elapsed() > test::kLoadedMachineMs)
            return fd;
        QThread::msleep(1);
    }
}

// What the copy said on `fd` until it hung up, or until `ms` passed.
QByteArray AnswerOn(int fd, int ms)
{
    QByteArray heard;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        pollfd one{fd, POLLIN, 0};
        ::poll(&one, 1, 50);
        char buffer[64];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            break;
        if (got > 0)
            heard.append(buffer, got);
    }
    return heard;
}

// Whether the copy closed its end of `fd`.
bool HungUp(int fd)
{
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

int OpenFilesOf(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::System).size());
}

mode_t ModeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

uid_t OwnerOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_uid : 0xffffffffu;
}

// The socket through which the copy of process `pid` is asked to come to the front.
QString SocketOf(const QString &directory, qint64 pid)
{
    const QStringList found =
        QDir(directory).entryList({QStringLiteral("show-*-%1").arg(pid)}, QDir::System);
    return found.size() == 1 ? QDir(directory).filePath(found.first()) : QString();
}

bool ChownToNobody(const QString &path)
{
    return ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
}

// The environment of one row, put back afterwards.
class Environment
{
public:
    void set(const char *name, const QByteArray &value)
    {
        m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Environment()
    {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> m_saved;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_row = 0;

    QString freshDirectory() { return m_dir.filePath(QStringLiteral("case-%1").arg(++m_row)); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Where the lock folder is, from the environment. Each row gets a fresh
    // folder; "runtime" is made 700 and ours unless the row says otherwise.
    void lockFolderIsPrivateToTheUser_data()
    {
        QTest::addColumn<QString>("runtime"); // XDG_RUNTIME_DIR: "" unset
        QTest::addColumn<int>("runtimeMode");
        QTest::addColumn<bool>("runtimeOfNobody");
        QTest::addColumn<QString>("cache");    // XDG_CACHE_HOME: "" unset
        QTest::addColumn<int>("existingMode"); // 0: the folder is made anew
        QTest::addColumn<QString>("expected");

        QTest::newRow("runtime directory") << "run" << 0700 << false << "cache" << 0 << "run";
        QTest::newRow("runtime unset: cache folder") << "" << 0 << false << "cache" << 0 << "cache";
        QTest::newRow("runtime and cache unset: ~/.cache")
            << "" << 0 << false << "" << 0 << "home/.cache";
        QTest::newRow("runtime open to others")
            << "run" << 0777 << false << "cache" << 0 << "cache";
        QTest::newRow("runtime of another user")
            << "run" << 0700 << true << "cache" << 0 << "cache";
        QTest::newRow("relative runtime path")
            << "relative" << 0700 << false << "cache" << 0 << "cache";
        QTest::newRow("our folder left open is closed")
            << "run" << 0700 << false << "cache" << 0777 << "run";
        QTest::newRow("our folder readable by the group")
            << "" << 0 << false << "cache" << 0750 << "cache";
    }

    void lockFolderIsPrivateToTheUser()
    {
        QFETCH(QString, runtime);
        QFETCH(int, runtimeMode);
        QFETCH(bool, runtimeOfNobody);
        QFETCH(QString, cache);
        QFETCH(int, existingMode);
        QFETCH(QString, expected);
        if (runtimeOfNobody && ::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");

        const QString base = freshDirectory();
        QVERIFY(QDir().mkpath(base + "/home"));
        Environment env;
        env.set("HOME", QFile::encodeName(base + "/home"));
        env.set("XDG_CACHE_HOME",
                cache.isEmpty() ? QByteArray() : QFile::encodeName(base + "/" + cache));
        if (runtime.isEmpty()) {
            env.set("XDG_RUNTIME_DIR", QByteArray());
        } else if (runtime == "relative") {
            QVERIFY(QDir().mkpath(base + "/relative"));
            env.set("XDG_RUNTIME_DIR", "relative");
        } else {
            const QString path = base + "/" + runtime;
            QVERIFY(QDir().mkpath(path));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(runtimeMode)), 0);
            if (runtimeOfNobody)
                QVERIFY(ChownToNobody(path));
            env.set("XDG_RUNTIME_DIR", QFile::encodeName(path));
        }
        const QString folder = base + "/" + expected + "/Dayglass";
        if (existingMode) {
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(existingMode)), 0);
        }

        SingleInstance instance;
        QCOMPARE(instance.directory(), folder);
        QCOMPARE(ModeOf(folder), mode_t(0700));
        QCOMPARE(OwnerOf(folder), ::geteuid());
        QCOMPARE(instance.start(true), SingleInstance::Start::Registered);
        QCOMPARE(QDir(folder).entryList({"running-*.lock"}, QDir::Files).size(), 1);
        QVERIFY(!QFile::exists(QDir::tempPath() + "/Dayglass.lock"));
    }

    // A folder that another user could reach into is never used: no copy
    // counts itself alone there, and the answer says which folder failed.
    void unsafeLockFolderIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("parent is a plain file") << "file parent";
        QTest::newRow("folder is a link") << "link";
        QTest::newRow("folder of another user") << "nobody";
        QTest::newRow("runtime unset, cache open to others") << "open cache";
    }

    void unsafeLockFolderIsRefused()
    {
        QFETCH(QString, kind);
        const QString base = freshDirectory();
        QVERIFY(QDir().mkpath(base));
        QString folder = base + "/locks";
        Environment env;
        if (kind == "file parent") {
            QFile file(base + "/plain");
            QVERIFY(file.open(QIODevice::WriteOnly));
            folder = file.fileName() + "/locks";
        } else if (kind == "link") {
            QVERIFY(QDir().mkpath(base + "/elsewhere"));
            QVERIFY(QFile::link(base + "/elsewhere", folder));
        } else if (kind == "nobody") {
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user needs root");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(ChownToNobody(folder));
        } else {
            QVERIFY(QDir().mkpath(base + "/cache"));
            QCOMPARE(::chmod(QFile::encodeName(base + "/cache").constData(), 0777), 0);
            env.set("XDG_RUNTIME_DIR", QByteArray());
            env.set("XDG_CACHE_HOME", QFile::encodeName(base + "/cache"));
            folder.clear();
        }

        for (const bool alone : {true, false}) {
            SingleInstance instance(folder);
            QVERIFY(instance.directory().isEmpty());
            QCOMPARE(instance.start(alone), SingleInstance::Start::Unchecked);
            QVERIFY2(instance.errorString().contains(base), qPrintable(instance.errorString()));
        }
        if (kind == "link")
            QVERIFY(QDir(base + "/elsewhere").isEmpty());
    }

    void secondObjectIsRefusedWhileFirstRuns()
    {
        const QString directory = freshDirectory();
        auto first = std::make_unique<SingleInstance>(directory);
        QCOMPARE(first->start(true), SingleInstance::Start::Registered);
        QVERIFY(!first->othersWereRunning());

        SingleInstance second(directory);
        QCOMPARE(second.start(true), SingleInstance::Start::AnotherRuns);
        SingleInstance beside(directory);
        QCOMPARE(beside.start(false), SingleInstance::Start::Registered);
        QVERIFY(beside.othersWereRunning());

        first.reset();
        SingleInstance third(directory);
        QCOMPARE(third.start(true), SingleInstance::Start::AnotherRuns); // `beside` still runs
    }

    void killedCopyDoesNotBlockTheNextStart()
    {
        const QString directory = freshDirectory();
        Copy holder;
        QCOMPARE(holder.start(directory, "alone"), QByteArray("running"));
        {
            SingleInstance instance(directory);
            QCOMPARE(instance.start(true), SingleInstance::Start::AnotherRuns);
        }
        QVERIFY(holder.stop(true)); // SIGKILL: its files stay behind
        QVERIFY(!QDir(directory).entryList({"running-*.lock"}, QDir::Files).isEmpty());

        SingleInstance instance(directory);
        QCOMPARE(instance.start(true), SingleInstance::Start::Registered);
        // The copy running here now turns a further one away.
        Copy late;
        QCOMPARE(late.start(directory, "alone"), QByteArray("refused"));
    }

    void missingDirectoryIsCreated()
    {
        const QString directory = freshDirectory() + QStringLiteral("/not/there/yet");
        SingleInstance instance(directory);
        QCOMPARE(instance.directory(), directory);
        QCOMPARE(ModeOf(directory), mode_t(0700));
        QCOMPARE(instance.start(true), SingleInstance::Start::Registered);
    }

    // Copies A and B run beside each other, A ends, then C may not run beside
    // another: B still counts, and it is asked to come to the front.
    void everyRunningCopyCounts_data()
    {
        QTest::addColumn<bool>("killFirst");
        QTest::newRow("first copy ends") << false;
        QTest::newRow("first copy killed") << true;
    }

    void everyRunningCopyCounts()
    {
        QFETCH(bool, killFirst);
        const QString directory = freshDirectory();
        Copy a, b;
        QCOMPARE(a.start(directory, "beside"), QByteArray("running"));
        QCOMPARE(b.startSlow(directory, "beside", 200), QByteArray("running"));
        const QString socketOfA = SocketOf(directory, a.pid());
        QVERIFY(!socketOfA.isEmpty());
        QVERIFY(a.stop(killFirst));
        QCOMPARE(QFileInfo::exists(socketOfA), killFirst);

        Copy c;
        QCOMPARE(c.start(directory, "alone"), QByteArray("refused"));
        // B came to the front before C went on to end.
        QCOMPARE(b.saidSoFar(), QByteArray("shown\n"));
        QVERIFY(!QFileInfo::exists(socketOfA)); // a dead copy's socket is cleared

        QVERIFY(b.stop(killFirst));
        Copy d;
        QCOMPARE(d.start(directory, "alone"), QByteArray("running"));
        Copy e;
        QCOMPARE(e.start(directory, "alone"), QByteArray("refused"));
        QCOMPARE(d.linesWithin(5000), QByteArray("shown\n"));
    }

    // Copies started at the same moment, again and again, each either may
    // not run beside another ("alone") or may. Every start is answered
    // properly: a copy that may run beside others always runs, and of those
    // that may not, one runs only when it came first.
    void simultaneousStartsSeeEachOther_data()
    {
        QTest::addColumn<int>("alone");
        QTest::addColumn<int>("beside");
        QTest::newRow("six alone") << 6 << 0;
        QTest::newRow("six beside") << 0 << 6;
        QTest::newRow("three and three") << 3 << 3;
    }

    void simultaneousStartsSeeEachOther()
    {
        QFETCH(int, alone);
        QFETCH(int, beside);
        constexpr int kRounds = 10;
        for (int round = 0; round < kRounds; ++round) {
            const QString directory = freshDirectory();
            const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 300;
            std::vector<std::unique_ptr<Copy>> copies;
            for (int i = 0; i < alone + beside; ++i) {
                copies.push_back(std::make_unique<Copy>());
                QVERIFY(copies.back()->launch(directory, i < alone ? "alone" : "beside", startAt));
            }
            QByteArrayList aloneSaid, besideSaid;
            for (int i = 0; i < alone + beside; ++i)
                (i < alone ? aloneSaid : besideSaid) << copies[std::size_t(i)]->readLine();
            QCOMPARE(besideSaid.count("running"), beside);
            QCOMPARE(aloneSaid.count("running") + aloneSaid.count("refused"), alone);
            if (beside == 0)
                QCOMPARE(aloneSaid.count("running"), 1);
            else
                QVERIFY(aloneSaid.count("running") <= 1);
        }
    }

    // Only the one short message brings a copy to the front.
    void onlyTheShowMessageCounts_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<int>("shown");
        QTest::newRow("show") << QByteArray("show\n") << 1;
        QTest::newRow("twice in one connection") << QByteArray("show\nshow\n") << 1;
        QTest::newRow("without its line end") << QByteArray("show") << 0;
        QTest::newRow("something else") << QByteArray("quit\n") << 0;
        QTest::newRow("a flood") << QByteArray(1 << 20, 'x') << 0;
        QTest::newRow("nothing") << QByteArray() << 0;
    }

    void onlyTheShowMessageCounts()
    {
        QFETCH(QByteArray, message);
        QFETCH(int, shown);
        const QString directory = freshDirectory();
        SingleInstance instance(directory);
        QCOMPARE(instance.start(false), SingleInstance::Start::Registered);
        QSignalSpy spy(&instance, &SingleInstance::showRequested);

        const int fd = ConnectTo(SocketOf(directory, QCoreApplication::applicationPid()));
        QVERIFY(fd >= 0);
        // As much as the socket takes at once; the copy hangs up after the
        // first few bytes anyway.
        [[maybe_unused]] const ssize_t sent =
            ::send(fd, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL);
        if (message.size() >= qsizetype(sizeof("show\n") - 1)) {
            // A message's worth: the copy reads it, answers or not, and hangs
            // up; by then it has said whether to show.
            QTRY_VERIFY_WITH_TIMEOUT(HungUp(fd), test::kLoadedMachineMs);
        } else {
            // Too short to be read: nothing may come of it, and the copy
            // hangs up once it has waited long enough.
            QTest::qWait(200);
            QCOMPARE(spy.count(), 0);
            QTRY_VERIFY_WITH_TIMEOUT(HungUp(fd), test::kLoadedMachineMs);
        }
        ::close(fd);
        QCOMPARE(spy.count(), shown);
    }

    // Only processes of this user are heard, even where another user could
    // reach the socket: here the folder and the socket are opened to all.
    void callerOfAnotherUserIsNotHeard()
    {
        if (::geteuid() != 0)
            QSKIP("calling as another user needs root");
        const QString directory = freshDirectory();
        SingleInstance instance(directory);
        QCOMPARE(instance.start(false), SingleInstance::Start::Registered);
        QSignalSpy spy(&instance, &SingleInstance::showRequested);
        const QString socket = SocketOf(directory, QCoreApplication::applicationPid());
        const QByteArray top = QFile::encodeName(m_dir.path());
        const auto closeAgain = qScopeGuard([top] { ::chmod(top.constData(), 0700); });
        QCOMPARE(::chmod(top.constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(directory).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(socket).constData(), 0777), 0);

        // The child says 0 when it was hung up on unanswered, 1 when it was
        // answered, 2 when it could not even ask.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            const int fd = ConnectTo(socket);
            if (fd < 0 || ::send(fd, "show\n", 5, MSG_NOSIGNAL) != 5)
                ::_exit(2);
            ::_exit(AnswerOn(fd, test::kLoadedMachineMs).isEmpty() ? 0 : 1);
        }
        int status = -1;
        bool ended = false;
        QTRY_VERIFY_WITH_TIMEOUT(ended || (ended = ::waitpid(child, &status, WNOHANG) == child),
                                 test::kLoadedMachineMs);
        QVERIFY2(WIFEXITED(status), qPrintable(QString::number(status)));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(spy.count(), 0);
    }

    // Copies that are stopped (SIGSTOP) do not answer. Two starts that may
    // not run beside another, made at the same moment, are both refused: a
    // start that waits for a stopped copy must not keep the other from the
    // start lock until it gives up and runs anyway. A stopped copy is alive,
    // so its socket stays.
    void stoppedCopiesAreSkipped_data()
    {
        QTest::addColumn<int>("stopped");
        QTest::newRow("one stopped copy") << 1;
        QTest::newRow("six stopped copies") << 6;
    }

    void stoppedCopiesAreSkipped()
    {
        QFETCH(int, stopped);
        const QString directory = freshDirectory();
        std::vector<std::unique_ptr<Copy>> copies;
        for (int i = 0; i < stopped; ++i) {
            copies.push_back(std::make_unique<Copy>());
            QCOMPARE(copies.back()->start(directory, "beside"), QByteArray("running"));
            QVERIFY(copies.back()->pause(true));
        }
        QElapsedTimer timer;
        timer.start();
        const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 200;
        Copy first, second;
        QVERIFY(first.launch(directory, "alone", startAt));
        QVERIFY(second.launch(directory, "alone", startAt));
        QCOMPARE(first.readLine(), QByteArray("refused"));
        QCOMPARE(second.readLine(), QByteArray("refused"));
        qInfo("%d stopped: two refused starts took %lld ms from launch", stopped,
              timer.elapsed() - 200);
        for (const auto &copy : copies)
            QVERIFY(!SocketOf(directory, copy->pid()).isEmpty());
    }

    // A caller of this user that opens connections by the thousand and says
    // nothing: the copy holds a few at a time, closes idle ones, still comes
    // to the front when asked, and ends normally, removing its socket.
    void idleConnectionsAreCapped()
    {
        constexpr int kFlood = 1100;
        constexpr int kUsualLimit = 1024;
        rlimit files{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &files), 0);
        if (files.rlim_max < rlim_t(kFlood + 100))
            QSKIP("this test needs more open files than the hard limit allows");
        const QString directory = freshDirectory();
        Copy copy;
        copy.limitOpenFiles(kUsualLimit);
        QCOMPARE(copy.start(directory, "beside"), QByteArray("running"));
        const QString socket = SocketOf(directory, copy.pid());
        const int before = OpenFilesOf(copy.pid());
        // This test's own end of the flood.
        const rlimit saved = files;
        files.rlim_cur = files.rlim_max;
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &files), 0);

        std::vector<int> idle;
        for (int i = 0; i < kFlood; ++i) {
            const int fd = ConnectSoon(socket);
            if (fd < 0)
                break;
            idle.push_back(fd);
        }
        QCOMPARE(int(idle.size()), kFlood);
        const int held = OpenFilesOf(copy.pid()) - before;
        qInfo("%d idle connections: the copy holds %d descriptors more", kFlood, held);
        QVERIFY2(held <= 16, qPrintable(QString::number(held)));

        const int asking = ConnectSoon(socket);
        QVERIFY(asking >= 0);
        QCOMPARE(::send(asking, "show\n", 5, MSG_NOSIGNAL), ssize_t(5));
        QCOMPARE(AnswerOn(asking, test::kLoadedMachineMs), QByteArray("shown\n"));
        QCOMPARE(copy.readLine(), QByteArray("shown"));
        ::close(asking);
        // Every idle one is hung up on, the last ones by the idle timeout.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(idle.cbegin(), idle.cend(), HungUp),
                                 test::kLoadedMachineMs);
        for (const int fd : idle)
            ::close(fd);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);

        QVERIFY(copy.stop());
        QCOMPARE(copy.exitStatus(), 0);
        QVERIFY(!QFileInfo::exists(socket));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
