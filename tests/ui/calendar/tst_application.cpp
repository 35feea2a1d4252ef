// What PrepareApplication sets up for every window: Qt's own texts in
// Japanese and the names the desktop knows the program by.

#include "support/uitest.h"

#include <QColorDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>

using namespace dayglass;

class TestApplication : public QObject
{
    Q_OBJECT

public:
    explicit TestApplication(test::TestHome &) {}

private slots:
    void qtTextsAreJapanese_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("japanese");
        // The colour dialog of the settings, the note field's context menu,
        // and the buttons of Qt's dialogs.
        QTest::newRow("colour dialog: basic colours") << "QColorDialog" << "&Basic colors"
                                                      << "基本カラー(&B)";
        QTest::newRow("colour dialog: custom colours") << "QColorDialog" << "&Add to Custom Colors"
                                                       << "カスタムカラーに追加(&A)";
        QTest::newRow("note field: copy") << "QWidgetTextControl" << "&Copy" << "コピー(&C)";
        QTest::newRow("note field: paste") << "QWidgetTextControl" << "&Paste" << "貼り付け(&P)";
        QTest::newRow("note field: select all") << "QWidgetTextControl" << "Select All"
                                                << "すべてを選択";
        QTest::newRow("dialog button: cancel") << "QPlatformTheme" << "Cancel" << "キャンセル";
    }
    void qtTextsAreJapanese()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, japanese);
        QCOMPARE(QCoreApplication::translate(context.toLatin1(), source.toLatin1()), japanese);
    }

    void noteFieldMenuIsJapanese()
    {
        QPlainTextEdit field;
        field.setPlainText(QStringLiteral("予定"));
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0);
        for (const char *japanese : {"元に戻す(&U)", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)"})
            QVERIFY2(texts.contains(QString::fromUtf8(japanese)), qPrintable(texts.join(", ")));
    }

    void desktopNames()
    {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.dayglass.Dayglass"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Dayglass"));
        // The version the project declares, read from its top CMakeLists.txt
        // (found through the test's source folder, since __FILE__ is relative
        // in builds made with -ffile-prefix-map, as Debian's are).
        QFile lists(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../../CMakeLists.txt"));
        QVERIFY2(lists.open(QIODevice::ReadOnly), qPrintable(lists.fileName()));
        const QRegularExpression declared(QStringLiteral(R"(project\(\s*Dayglass\s+VERSION\s+([0-9.]+))"));
        const QRegularExpressionMatch match = declared.match(QString::fromUtf8(lists.readAll()));
        QVERIFY(match.hasMatch());
        QCOMPARE(QCoreApplication::applicationVersion(), match.captured(1));
    }
};

DAYGLASS_UI_TEST_MAIN(TestApplication)
#include "tst_application.moc"
