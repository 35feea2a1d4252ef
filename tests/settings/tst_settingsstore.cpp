/*
 * Checks how settings become text and back, what the store file holds after each write, and what
 * is read when values are missing, malformed or unwritable. Before each test, init points
 * QSettings at a new temporary folder, so a test starts with no stored values and its reads and
 * writes go to a real file there. The tests then compare values read back through the store
 * functions, or the raw bytes of the file. The location test instead starts this same executable
 * as a child process, which main turns into a single write.
 */
#include "settings/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace dayglass;

// Picks the pair of functions textForms runs for a row: one that reads the text and one that
// writes the value back.
enum class Conversion
{
    Color,
    FirstDay,
    Bool,
    Position
};
// QtTest carries column values in QVariant, so types used in addColumn and QFETCH need a metatype.
// The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(Conversion)
Q_DECLARE_METATYPE(dayglass::Preferences)
Q_DECLARE_METATYPE(dayglass::StoredWindow)
Q_DECLARE_METATYPE(dayglass::TwipsPoint)

namespace {

// Run with this argument, the test binary writes one setting and exits; the
// location test starts it with its own environment.
const QString kChildArgument = QStringLiteral("--write-double-boot");
// Passed as the fallback to ReadSetting, it tells a key that is missing from one that holds some
// value, even an empty one.
const QString kAbsent = QStringLiteral("<absent>");

// Turns the preferences into one string, so a single QCOMPARE covers the whole struct and a
// failure prints each value by name. A preference left out here could be lost by the store without
// a test noticing.
QString describe(const Preferences &p)
{
    // Each arg() call fills the lowest-numbered marker still left, so the calls below must stay in
    // the order of the markers. Two-digit markers work: %10 is not taken as %1 followed by a zero.
    return QStringLiteral("TodayColor=%1 LetterColor=%2 HolidayColor=%3 SaturdayColor=%4 "
                          "BGColor=%5 MonthColor=%6 MinBGColor=%7 MinLetterColor=%8 "
                          "FirstDay=%9 StayOnTop=%10 DoubleBoot=%11 HolidayLaw=%12")
        .arg(p.TodayColor)
        .arg(p.LetterColor)
        .arg(p.HolidayColor)
        .arg(p.SaturdayColor)
        .arg(p.BGColor)
        .arg(p.MonthColor)
        .arg(p.MinBGColor)
        .arg(p.MinLetterColor)
        .arg(p.FirstDay)
        .arg(p.StayOnTop)
        .arg(p.DoubleBoot)
        .arg(p.HolidayLaw);
}

QString describe(TwipsPoint point)
{
    // Nine significant digits are enough to tell any two single-precision values apart, so
    // different positions of that precision cannot print alike.
    return QStringLiteral("(%1, %2)").arg(point.x, 0, 'g', 9).arg(point.y, 0, 'g', 9);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // The marker carries the path, so a missing file fails the comparison with a readable message.
    // Two missing files also compare as different, where empty results would have matched.
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot open " + path.toUtf8() + ">";
    return file.readAll();
}

QString fixture(const char *name)
{
    // The folder macro must expand to a plain string literal, because it is joined to the next
    // literal at compile time.
    return QStringLiteral(DAYGLASS_TEST_DATA "/settings/") + QLatin1String(name);
}

// Each field differs from its default, so a preference that is not written, or not read back,
// shows up as the default. A new preference needs a non-default value here as well as a place in
// describe.
Preferences changedPreferences()
{
    Preferences p;
    p.TodayColor = 0;
    p.LetterColor = 65280;
    p.HolidayColor = 128;
    p.SaturdayColor = 8388608;
    // The value has its top bit set, the mark of a system colour, with index 15 below it. The cast
    // is needed because the literal is unsigned while the stored form of such a colour is
    // negative.
    p.BGColor = static_cast<OLE_COLOR>(0x8000000Fu);
    p.MonthColor = 0;
    p.MinBGColor = 16777215;
    p.MinLetterColor = 0;
    p.FirstDay = 1;
    p.StayOnTop = true;
    p.DoubleBoot = true;
    p.HolidayLaw = true;
    return p;
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function, and again before each row of a data-driven one,
    // so rows cannot see each other's files.
    void init();

    // QtTest pairs a function with its rows by name: textForms_data fills the table that textForms
    // runs through. Renaming one without the other leaves the test without data.
    void textForms_data();
    void textForms();
    void emptyStoreReadsDefaults();
    void defaultPreferencesFileContents();
    void defaultPreferencesKeys_data();
    void defaultPreferencesKeys();
    void handEditedStore_data();
    void handEditedStore();
    void preferencesRoundTripKeepsOtherKeys();
    void windowPositionRoundTrip_data();
    void windowPositionRoundTrip();
    void doubleBootLivesInFirstDaySection();
    void unwritableStoreIsReported();
    void systemWideFilesAreIgnored();
    void storeLivesUnderXdgConfigHome();

private:
    // The organisation folder and application file that QSettings uses below the path set in init.
    // It depends on m_dir, so it is valid only once init has run.
    QString storeFile() const { return m_dir->filePath(QStringLiteral("Dayglass/Dayglass.conf")); }

    // Owns the current test's folder. Replacing it in init deletes the previous folder with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettingsStore::init()
{
    // A fresh, empty store for every test; the user's own is never touched.
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure inside init makes QtTest skip the test function, so no test runs without a usable
    // folder.
    QVERIFY(m_dir->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
}

void TestSettingsStore::textForms_data()
{
    // Values are matched to columns by position and to QFETCH by name and type, so a change here
    // must be repeated in the row helper and in textForms.
    QTest::addColumn<Conversion>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<double>("value");    // every value here is exact in a double
    QTest::addColumn<QString>("written"); // the value written back as text; null: not checked

    const auto row = [](const char *name, Conversion kind, const char *text, bool converts,
                        double value, const char *written) {
        // A null QString, unlike an empty one, means there is no text to compare; textForms tests
        // for it with isNull().
        QTest::newRow(name) << kind << QString::fromUtf8(text) << converts << value
                            << (written ? QString::fromUtf8(written) : QString());
    };
    using C = Conversion;
    row("colour light grey", C::Color, "12632256", true, 12632256, "12632256");
    // As 32 bits this is 0x80000012: the top bit marks a system colour and the low bits give index
    // 18. Read as a signed number it is negative.
    row("colour button-text system colour is negative", C::Color, "-2147483630", true,
        -2147483630.0, "-2147483630");
    row("colour black", C::Color, "0", true, 0, "0");
    row("colour int32 maximum", C::Color, "2147483647", true, 2147483647.0, "2147483647");
    row("colour int32 minimum", C::Color, "-2147483648", true, -2147483648.0, "-2147483648");
    row("colour surrounding spaces", C::Color, " 255 ", true, 255, "255");
    // 0x8000001E, index 30, is the last index accepted; the row for index 31 below is the first
    // one past it.
    row("colour highest system index, menu bar", C::Color, "-2147483618", true, -2147483618.0,
        "-2147483618");
    // All 32 bits are set, so the top bit does mark a system colour, but what remains is far above
    // the highest index.
    row("colour -1 is no system colour", C::Color, "-1", false, 0, nullptr);
    row("colour system index 25 was never assigned", C::Color, "-2147483623", false, 0, nullptr);
    row("colour system index 31 is beyond the platform's", C::Color, "-2147483617", false, 0,
        nullptr);
    // 0x80010012 has the valid index 18 in its low bits but also bit 16. The bits between the mark
    // and the index must be zero, so masking out the index alone would wrongly accept it.
    row("colour system colour with stray bits", C::Color, "-2147418094", false, 0, nullptr);
    row("colour one above int32", C::Color, "2147483648", false, 0, nullptr);
    row("colour one below int32", C::Color, "-2147483649", false, 0, nullptr);
    // The same 32 bits as -2147483630, since 2147483648 + 18 = 2147483666. Only the signed
    // spelling is accepted.
    row("colour as unsigned 32-bit", C::Color, "2147483666", false, 0, nullptr);
    row("colour with a fraction", C::Color, "255.0", false, 0, nullptr);
    row("colour in hex", C::Color, "&HFF", false, 0, nullptr);
    row("colour with trailing junk", C::Color, "255abc", false, 0, nullptr);
    row("colour empty", C::Color, "", false, 0, nullptr);

    row("first day Sunday", C::FirstDay, "0", true, 0, "0");
    row("first day Monday", C::FirstDay, "1", true, 1, "1");
    row("first day with spaces", C::FirstDay, " 1 ", true, 1, "1");
    row("first day 2 is no weekday column", C::FirstDay, "2", false, 0, nullptr);
    row("first day -1 is no weekday column", C::FirstDay, "-1", false, 0, nullptr);
    // Cut to 16 bits, 65537 becomes 1, which is a valid first day. The range has to be checked
    // before the value is narrowed.
    row("first day beyond 16 bits", C::FirstDay, "65537", false, 0, nullptr);
    row("first day junk", C::FirstDay, "x", false, 0, nullptr);
    row("first day empty", C::FirstDay, "", false, 0, nullptr);

    row("bool True", C::Bool, "True", true, 1, "True");
    row("bool False", C::Bool, "False", true, 0, "False");
    row("bool upper case", C::Bool, "FALSE", true, 0, "False");
    row("bool lower case", C::Bool, "true", true, 1, "True");
    row("bool with spaces", C::Bool, " True ", true, 1, "True");
    row("bool 1", C::Bool, "1", true, 1, "True");
    row("bool 0", C::Bool, "0", true, 0, "False");
    row("bool -1 as an old store wrote it", C::Bool, "-1", true, 1, "True");
    // Numbers are accepted as booleans with fractions too, and the written form is normalised to
    // True or False.
    row("bool any non-zero number", C::Bool, "2.5", true, 1, "True");
    row("bool yes is no boolean", C::Bool, "yes", false, 0, nullptr);
    // Not-a-number compares unequal to zero, so a bare non-zero test would turn this text into
    // True.
    row("bool nan is no number", C::Bool, "nan", false, 0, nullptr);
    row("bool empty", C::Bool, "", false, 0, nullptr);

    row("position whole twips", C::Position, "3060", true, 3060, "3060");
    row("position with a fraction", C::Position, "3060.5", true, 3060.5, "3060.5");
    row("position negative", C::Position, "-120", true, -120, "-120");
    // The nearest single-precision value to 0.1 is about 0.1000000015, which is what the value
    // column expects. The text must still be the short "0.1", not the longer digits of that value
    // widened to a double.
    row("position shortest single precision", C::Position, "0.1", true, double(0.1f), "0.1");
    row("position far right stays decimal", C::Position, "100000", true, 100000, "100000");
    row("position exponent read, written decimal", C::Position, "1e5", true, 100000, "100000");
    // Negative zero equals zero, so the value column cannot tell them apart; only the written text
    // shows whether the sign was dropped.
    row("position negative zero written as 0", C::Position, "-0", true, 0, "0");
    row("position with spaces", C::Position, " 3060 ", true, 3060, "3060");
    // Single precision ends near 3.4e38, so this number fits a double but not the stored
    // precision. It must be refused rather than become infinite.
    row("position beyond single precision", C::Position, "1e39", false, 0, nullptr);
    row("position nan", C::Position, "nan", false, 0, nullptr);
    row("position infinite", C::Position, "inf", false, 0, nullptr);
    row("position thousands separator", C::Position, "3,060", false, 0, nullptr);
    row("position junk", C::Position, "twelve", false, 0, nullptr);
    row("position empty", C::Position, "", false, 0, nullptr);
}

void TestSettingsStore::textForms()
{
    QFETCH(Conversion, kind);
    QFETCH(QString, text);
    QFETCH(bool, converts);
    QFETCH(double, value);
    QFETCH(QString, written);

    // Results of every kind are widened to double so that one comparison serves them all; 32-bit
    // integers and single-precision values fit without rounding. It stays empty when the text is
    // refused.
    std::optional<double> read;
    QString rewritten;
    switch (kind) {
    case Conversion::Color:
        if (const auto color = ColorFromText(text)) {
            read = *color;
            rewritten = NumberText(*color);
        }
        break;
    case Conversion::FirstDay:
        if (const auto day = FirstDayFromText(text)) {
            read = *day;
            rewritten = NumberText(*day);
        }
        break;
    case Conversion::Bool:
        if (const auto flag = BoolFromText(text)) {
            read = *flag ? 1 : 0;
            rewritten = BoolText(*flag);
        }
        break;
    case Conversion::Position:
        if (const auto twips = PositionFromText(text)) {
            read = *twips;
            rewritten = PositionText(*twips);
        }
        break;
    }

    // Compared before the value is used, because dereferencing an empty optional is undefined.
    // Rows that expect a refusal end at the return below.
    QCOMPARE(read.has_value(), converts);
    if (!converts)
        return;
    // Exact equality is intended, as nothing here is rounded on the way. Seventeen digits in the
    // message make even a last-bit difference visible.
    QVERIFY2(*read == value, qPrintable(QString::number(*read, 'g', 17)));
    if (!written.isNull())
        QCOMPARE(rewritten, written);
}

void TestSettingsStore::emptyStoreReadsDefaults()
{
    QCOMPARE(describe(ReadPreferences()), describe(Preferences{}));
    // The fractional half shows that the caller's fallback comes back unrounded.
    const TwipsPoint centre{4845, 3622.5};
    QCOMPARE(describe(ReadWindowPosition(StoredWindow::Calendar, centre)), describe(centre));
    QCOMPARE(describe(ReadWindowPosition(StoredWindow::DateBar, centre)), describe(centre));
    QCOMPARE(ReadSetting(kApplicationName, QStringLiteral("Color"), QStringLiteral("TodayColor"),
                         kAbsent),
             kAbsent);
    QVERIFY2(!QFileInfo::exists(storeFile()), "reading must not create the store");
}

void TestSettingsStore::defaultPreferencesFileContents()
{
    QVERIFY(WritePreferences(Preferences{}));
    // Comparing bytes also pins the section and key order, the spelling of values and the line
    // ends. The file is opened directly, so the write must have reached the disk by the time
    // WritePreferences returns.
    QCOMPARE(fileBytes(storeFile()), fileBytes(fixture("defaults.conf")));
}

void TestSettingsStore::defaultPreferencesKeys_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");

    const auto row = [](const char *name, const char *section, const char *key, QString text) {
        QTest::newRow(name) << QString::fromLatin1(section) << QString::fromLatin1(key) << text;
    };
    row("today white", "Color", "TodayColor", "16777215");
    row("letters button-text system colour", "Color", "LetterColor", "-2147483630");
    row("background light grey", "Color", "BGColor", "12632256");
    // Red is the low byte and blue the third: 255 is 0x0000FF, 32768 is 0x008000 and 16711680 is
    // 0xFF0000.
    row("holidays red", "Color", "HolidayColor", "255");
    row("Saturdays blue", "Color", "SaturdayColor", "16711680");
    row("month title green", "Color", "MonthColor", "32768");
    row("date bar dark red", "Color", "MinBGColor", "192");
    row("date bar letters white", "Color", "MinLetterColor", "16777215");
    row("not on top", "StayOnTop", "StayOnTop", "False");
    row("Sunday first", "FirstDay", "FirstDay", "0");
    row("second copy allowed", "FirstDay", "DoubleBoot", "False");
    row("holidays by the fixed table", "Holiday", "Law", "False");
    // Expecting the fallback text means the key must be missing: WritePreferences leaves window
    // positions alone, so saving preferences cannot put a made-up position in the store.
    row("calendar left not written at exit", "WindowSize", "Left", kAbsent);
    row("calendar top not written at exit", "WindowSize", "Top", kAbsent);
    row("date bar left not written at exit", "WindowSize", "MinLeft", kAbsent);
    row("date bar top not written at exit", "WindowSize", "MinTop", kAbsent);
}

void TestSettingsStore::defaultPreferencesKeys()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, text);

    QVERIFY(WritePreferences(Preferences{}));
    QCOMPARE(ReadSetting(kApplicationName, section, key, kAbsent), text);
}

void TestSettingsStore::handEditedStore_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Preferences>("preferences");
    QTest::addColumn<TwipsPoint>("calendar");
    QTest::addColumn<TwipsPoint>("dateBar");

    // The positions expected here equal the fallbacks that handEditedStore passes in, so they
    // prove that the file's own values were refused.
    QTest::newRow("every value unusable takes its default")
        << fixture("bad-values.conf") << Preferences{} << TwipsPoint{1, 2} << TwipsPoint{3, 4};

    // Starts from the defaults, so a field not assigned below is expected to read as its default.
    Preferences edited;
    edited.TodayColor = 255;
    // The lowest 32-bit integer. Written as a subtraction because 2147483648 does not fit an int,
    // so a direct literal would be a negated wider type.
    edited.LetterColor = -2147483647 - 1;
    edited.HolidayColor = 0;
    edited.BGColor = 2147483647;
    edited.MinBGColor = 16777215;
    edited.MinLetterColor = kButtonTextSystemColor;
    edited.StayOnTop = true;
    edited.FirstDay = 1;
    edited.DoubleBoot = true;
    edited.HolidayLaw = true;
    // "SaturdayColor=blue" and "MinTop=twelve" keep their defaults alone.
    QTest::newRow("odd but valid forms read, one bad value defaults")
        << fixture("hand-edited.conf") << edited << TwipsPoint{3060.5, -120}
        << TwipsPoint{100000, 4};
}

void TestSettingsStore::handEditedStore()
{
    QFETCH(QString, file);
    QFETCH(Preferences, preferences);
    QFETCH(TwipsPoint, calendar);
    QFETCH(TwipsPoint, dateBar);

    // QFile::copy neither creates folders nor overwrites a file, so the folder is made first; the
    // target cannot exist yet because init gave this row an empty folder.
    QVERIFY(QDir().mkpath(QFileInfo(storeFile()).path()));
    QVERIFY(QFile::copy(file, storeFile()));

    QCOMPARE(describe(ReadPreferences()), describe(preferences));
    // The fallbacks must match the rows. With "MinTop=twelve" the date bar reads as (100000, 4):
    // the left comes from the file and only the top falls back.
    QCOMPARE(describe(ReadWindowPosition(StoredWindow::Calendar, {1, 2})), describe(calendar));
    QCOMPARE(describe(ReadWindowPosition(StoredWindow::DateBar, {3, 4})), describe(dateBar));
}

void TestSettingsStore::preferencesRoundTripKeepsOtherKeys()
{
    // Stored before the preferences are written, so the two writes below would destroy them if
    // saving rebuilt the file from scratch.
    QVERIFY(WriteWindowPosition(StoredWindow::Calendar, {3060, 2400}));
    QVERIFY(WriteSetting(kApplicationName, QStringLiteral("Extra"), QStringLiteral("Note"),
                         QStringLiteral("kept")));

    const Preferences changed = changedPreferences();
    QVERIFY(WritePreferences(changed));
    QCOMPARE(describe(ReadPreferences()), describe(changed));

    // Writing defaults over changed values shows that a default is really stored; if defaults were
    // skipped on writing, the changed values would still be read.
    QVERIFY(WritePreferences(Preferences{}));
    QCOMPARE(describe(ReadPreferences()), describe(Preferences{}));

    QCOMPARE(describe(ReadWindowPosition(StoredWindow::Calendar, {0, 0})),
             describe(TwipsPoint{3060, 2400}));
    QCOMPARE(
        ReadSetting(kApplicationName, QStringLiteral("Extra"), QStringLiteral("Note"), kAbsent),
        QStringLiteral("kept"));
}

void TestSettingsStore::windowPositionRoundTrip_data()
{
    QTest::addColumn<StoredWindow>("window");
    QTest::addColumn<TwipsPoint>("position");
    QTest::addColumn<QString>("leftKey");
    QTest::addColumn<QString>("topKey");
    QTest::addColumn<QString>("leftText");
    QTest::addColumn<QString>("topText");
    QTest::addColumn<StoredWindow>("otherWindow");

    const auto row = [](const char *name, StoredWindow window, TwipsPoint position,
                        const char *leftKey, const char *topKey, const char *leftText,
                        const char *topText, StoredWindow otherWindow) {
        QTest::newRow(name) << window << position << QString::fromLatin1(leftKey)
                            << QString::fromLatin1(topKey) << QString::fromLatin1(leftText)
                            << QString::fromLatin1(topText) << otherWindow;
    };
    row("calendar in whole twips", StoredWindow::Calendar, {3060, 2400}, "Left", "Top", "3060",
        "2400", StoredWindow::DateBar);
    row("calendar on a far right screen", StoredWindow::Calendar, {172800, 0}, "Left", "Top",
        "172800", "0", StoredWindow::DateBar);
    // The fractions .5 and .25 are exact in binary, so the text and the value read back can be
    // compared without tolerance.
    row("date bar off the left edge with fractions", StoredWindow::DateBar, {-1500.5, 120.25},
        "MinLeft", "MinTop", "-1500.5", "120.25", StoredWindow::Calendar);
}

void TestSettingsStore::windowPositionRoundTrip()
{
    QFETCH(StoredWindow, window);
    QFETCH(TwipsPoint, position);
    QFETCH(QString, leftKey);
    QFETCH(QString, topKey);
    QFETCH(QString, leftText);
    QFETCH(QString, topText);
    QFETCH(StoredWindow, otherWindow);

    QVERIFY(WriteWindowPosition(window, position));
    // No row uses (-1, -1), so a position that failed to be stored or read shows as this fallback.
    QCOMPARE(describe(ReadWindowPosition(window, {-1, -1})), describe(position));
    const QString section = QStringLiteral("WindowSize");
    QCOMPARE(ReadSetting(kApplicationName, section, leftKey, kAbsent), leftText);
    QCOMPARE(ReadSetting(kApplicationName, section, topKey, kAbsent), topText);
    // The calendar and the date bar keep separate positions.
    QCOMPARE(describe(ReadWindowPosition(otherWindow, {-1, -1})), describe(TwipsPoint{-1, -1}));
}

void TestSettingsStore::doubleBootLivesInFirstDaySection()
{
    QVERIFY(WriteDoubleBoot(true));
    // The whole file is compared, which shows that WriteDoubleBoot stores its one key and does not
    // add the other preferences.
    QCOMPARE(fileBytes(storeFile()), QByteArray("[FirstDay]\nDoubleBoot=True\n"));
    Preferences expected;
    expected.DoubleBoot = true;
    QCOMPARE(describe(ReadPreferences()), describe(expected));

    QVERIFY(WriteDoubleBoot(false));
    QCOMPARE(fileBytes(storeFile()), QByteArray("[FirstDay]\nDoubleBoot=False\n"));

    // A "DoubleBoot" anywhere else is not the preference.
    QVERIFY(WriteSetting(kApplicationName, QStringLiteral("StayOnTop"),
                         QStringLiteral("DoubleBoot"), QStringLiteral("True")));
    // The FirstDay section still holds False from the write above while the stray key says True,
    // so the result shows which section was read.
    QCOMPARE(ReadPreferences().DoubleBoot, false);
}

void TestSettingsStore::unwritableStoreIsReported()
{
    // A plain file where the store's folder should be: nothing can be written.
    QFile blocker(m_dir->filePath(QStringLiteral("Dayglass")));
    // Opening for writing creates the file. A folder cannot be made where a plain file stands,
    // whatever rights the process has, which a read-only folder would not guarantee.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // Each writing function is tried on its own, since each has to pass the failure on to its
    // caller.
    QVERIFY(!WriteSetting(kApplicationName, QStringLiteral("Color"), QStringLiteral("TodayColor"),
                          QStringLiteral("0")));
    QVERIFY(!WritePreferences(changedPreferences()));
    QVERIFY(!WriteDoubleBoot(true));
    QVERIFY(!WriteWindowPosition(StoredWindow::DateBar, {10, 20}));
    QVERIFY(!QFileInfo::exists(storeFile()));
    // The file a message about the failure names.
    QCOMPARE(SettingsFileName(), storeFile());
    // Nothing that failed to reach the disk is read back as if it had.
    QCOMPARE(describe(ReadPreferences()), describe(Preferences{}));
    // The fallback differs from the (10, 20) that failed to be stored, so the two outcomes cannot
    // be confused.
    QCOMPARE(describe(ReadWindowPosition(StoredWindow::DateBar, {1, 2})),
             describe(TwipsPoint{1, 2}));
}

void TestSettingsStore::systemWideFilesAreIgnored()
{
    // A system-wide store and an organisation-wide file beside the user's own
    // folder: neither may supply a value the user never stored.
    QTemporaryDir system;
    QVERIFY(system.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system.path());
    const QByteArray firstDayMonday = "[FirstDay]\nFirstDay=1\n";
    // These are the places where QSettings looks for a missing key when its fallbacks are on: the
    // system-wide application file, the system-wide organisation file and the user's organisation
    // file.
    for (const QString &path : {system.filePath(QStringLiteral("Dayglass/Dayglass.conf")),
                                system.filePath(QStringLiteral("Dayglass.conf")),
                                m_dir->filePath(QStringLiteral("Dayglass.conf"))}) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The QFile closes at the end of each pass, so the planted files are complete on disk
        // before the first read.
        QCOMPARE(file.write(firstDayMonday), firstDayMonday.size());
    }

    // The planted files say 1 and the default is 0, so a 1 here would mean that one of them was
    // consulted.
    QCOMPARE(ReadPreferences().FirstDay, std::int16_t(0));
    // Now the user's store exists and has a FirstDay section, but still no FirstDay key. The
    // missing key must give the default even then.
    QVERIFY(WriteDoubleBoot(true));
    QCOMPARE(ReadPreferences().FirstDay, std::int16_t(0));
}

// Needs a separate process: init has already overridden the settings path in this one, which would
// hide where the store goes by default.
void TestSettingsStore::storeLivesUnderXdgConfigHome()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString configHome = root.filePath(QStringLiteral("xdg"));
    const QString home = root.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));

    // Built on the current environment so that the child keeps whatever it needs to start; only
    // the two variables that decide the location are replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("HOME"), home);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {kChildArgument});
    // Also false when the child could not be started, so the checks below run only on a child that
    // has ended.
    QVERIFY(child.waitForFinished(60000));
    // Checked before the exit code, which has meaning only after a normal exit.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    QCOMPARE(fileBytes(configHome + QStringLiteral("/Dayglass/Dayglass.conf")),
             QByteArray("[FirstDay]\nDoubleBoot=True\n"));
    // HOME points to an empty folder, so a store written to the usual .config fallback would be
    // found here.
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/.config")));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Must come before qExec, which would not know the argument. The child never runs init, so its
    // write goes where the environment says, and its exit code tells the parent whether the write
    // succeeded.
    if (app.arguments().contains(kChildArgument))
        return WriteDoubleBoot(true) ? 0 : 1;
    TestSettingsStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsstore.moc"
