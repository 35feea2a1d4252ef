// Finding a note in a hundred years of notes: 1,200 month files with a note
// on every third day, a tenth of them in the UTF-8 form. Prints, each as the
// median of several runs from a warm file cache: reading every month and
// searching, a further search once they are read, and the search dialog's
// first rows from a fresh dialog up to their repaint (the offscreen platform,
// or the one QT_QPA_PLATFORM names).

#include "notes/notesearch.h"
#include "notes/notesfile.h"
#include "ui/calendar/application.h"
#include "ui/dialogs/frmsearch.h"

#include "../benchhome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace dayglass;
using bench::Median;

namespace {

double Ms(const QElapsedTimer &timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

bool WriteYears(const QString &dir, int from, int to, qint64 &bytes)
{
    static const char16_t *const kinds[] = {u"打ち合わせ（第二会議室）", u"歯医者", u"ｶﾞｲﾄﾞ本を返す", u"Team meeting",
                                            u"燃えないゴミ", u"誕生日 🎂"};
    int n = 0;
    for (int year = from; year <= to; ++year) {
        for (int month = 1; month <= 12; ++month) {
            DayNotes notes;
            for (int day = 1; day <= DaysInMonthOf(year, month); day += 3) {
                const QString kind = QString::fromUtf16(kinds[n++ % 6]);
                // Only every tenth month holds a character CP932 lacks.
                const bool plain = kind.contains(u"🎂") && month != 10;
                notes(day) = QStringLiteral(u"%1 %2:00\r\n持ち物: 資料、筆記用具").arg(plain ? QStringLiteral(u"誕生日") : kind).arg(9 + day % 8);
            }
            const QByteArray encoded = EncodeDayNotes(notes);
            QFile file(dir + QStringLiteral("/%1%2.dat").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly) || file.write(encoded) != encoded.size())
                return false;
            bytes += encoded.size();
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    bench::UsePrivateHome(home);
    QApplication app(argc, argv);
    PrepareApplication();

    const QString dir = home.path() + "/notes";
    QDir().mkpath(dir);
    qint64 bytes = 0;
    if (!WriteYears(dir, 1927, 2026, bytes))
        return 1;
    const int files = static_cast<int>(QDir(dir).entryList(QDir::Files).size());
    std::printf("notes folder: %d month files, %.1f MB\n", files, static_cast<double>(bytes) / 1e6);

    const QString queries[] = {QStringLiteral(u"歯医者"), QStringLiteral(u"ガイド"), QStringLiteral("MEETING"),
                               QStringLiteral(u"見つからない")};
    // A first read warms the file cache; it is not counted.
    NotesSearch(dir).load();
    for (const QString &query : queries) {
        std::vector<double> whole, again;
        qsizetype found = 0;
        for (int run = 0; run < 9; ++run) {
            QElapsedTimer timer;
            timer.start();
            NotesSearch search(dir);
            search.load();
            found = search.find(query, 1 << 30).size();
            whole.push_back(Ms(timer));
            timer.restart();
            search.find(query, 1 << 30);
            again.push_back(Ms(timer));
        }
        std::printf("search %-8s %4lld days: read every month and search %6.1f ms, search again %5.2f ms\n",
                    qPrintable(query), static_cast<long long>(found), Median(whole), Median(again));
    }

    std::vector<double> shown;
    int rows = 0;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        frmSearch dialog(nullptr, dir);
        dialog.show();
        dialog.txtFind->setText(queries[0]);
        dialog.searchNow();
        dialog.repaint();
        shown.push_back(Ms(timer));
        rows = dialog.lstFound->count();
    }
    std::printf("dialog: a fresh dialog to its first %d rows painted %.1f ms\n", rows, Median(shown));
    return 0;
}
