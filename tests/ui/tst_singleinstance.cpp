// The single-copy lock, between two objects of one process and between two
// real processes, one of them killed with SIGKILL while holding it.

#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace dayglass;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    // Starts the helper holding the lock in `directory`; true once it says so.
    static bool startHolder(QProcess &holder, const QString &directory)
    {
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QStringLiteral(DAYGLASS_INSTANCE_HOLDER), {directory});
        if (!holder.waitForStarted(10000))
            return false;
        QByteArray said;
        while (!said.contains('\n') && holder.waitForReadyRead(10000))
            said += holder.readAll();
        return said.trimmed() == "held";
    }

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }

    void lockLivesInTheRuntimeDirectory()
    {
        SingleInstance instance;
        QCOMPARE(instance.lockPath(),
                 QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                     QStringLiteral("/Dayglass.lock"));
        QCOMPARE(instance.lockPath(), m_dir.filePath(QStringLiteral("runtime/Dayglass.lock")));
        QVERIFY(instance.tryAcquire());
        QVERIFY(QFile::exists(instance.lockPath()));
    }

    void secondObjectFailsWhileFirstHolds()
    {
        const QString directory = m_dir.filePath(QStringLiteral("one-process"));
        auto first = std::make_unique<SingleInstance>(directory);
        SingleInstance second(directory);
        QVERIFY(first->tryAcquire());
        QVERIFY(first->isHeld());
        QVERIFY(first->tryAcquire()); // asking again while holding stays true

        QVERIFY(!second.tryAcquire());
        QVERIFY(!second.isHeld());
        QVERIFY(!second.tryAcquire());

        first.reset();
        QVERIFY(!QFile::exists(second.lockPath()));
        QVERIFY(second.tryAcquire()); // a copy keeps trying at each call
        QVERIFY(second.isHeld());
    }

    void killedHolderDoesNotBlockTheNextStart()
    {
        const QString directory = m_dir.filePath(QStringLiteral("two-processes"));
        QProcess holder;
        QVERIFY2(startHolder(holder, directory), "the helper did not take the lock");

        SingleInstance instance(directory);
        QVERIFY(!instance.tryAcquire());
        QVERIFY(!instance.isHeld());

        holder.kill(); // SIGKILL: the lock file stays behind
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFile::exists(instance.lockPath()));

        QVERIFY(instance.tryAcquire());
        QVERIFY(instance.isHeld());

        // The lock now held here turns a further copy away.
        QProcess late;
        QVERIFY(!startHolder(late, directory));
        QVERIFY(late.waitForFinished(10000));
        QCOMPARE(late.exitCode(), 1);
    }

    void missingDirectoryIsCreated()
    {
        const QString directory = m_dir.filePath(QStringLiteral("not/there/yet"));
        SingleInstance instance(directory);
        QVERIFY(instance.tryAcquire());
        QVERIFY(instance.isHeld());
        QVERIFY(QFile::exists(directory + QStringLiteral("/Dayglass.lock")));
    }

    void unusableDirectoryDoesNotClaimAnotherCopy()
    {
        // A directory that cannot exist: its parent is a plain file.
        QFile file(m_dir.filePath(QStringLiteral("plain-file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SingleInstance instance(file.fileName() + QStringLiteral("/locks"));
        QVERIFY(instance.tryAcquire());
        QVERIFY(!instance.isHeld());
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
