// The calendar window's exit: the popup menu's 終了, a termination signal
// and the end of the desktop session; and the notes that one of those could
// not save, shown at the next start.

#include "notes/answeredsave.h"
#include "notes/recovery.h"
#include "settings/settingsstore.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/twips.h"
#include "ui/dialogs/frmmenu.h"
#include "ui/dialogs/frmminimum.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

namespace dayglass {
namespace {

// A note longer than this is shown cut short; the file keeps all of it.
constexpr int kShownNoteLength = 2000;

QString SettingsFileText()
{
    return QDir::toNativeSeparators(SettingsFileName());
}

QString RecoveredNoteMessage(const RecoveredNote &note)
{
    QString text = note.text;
    if (text.size() > kShownNoteLength)
        text = text.left(kShownNoteLength) + QStringLiteral("…");
    return QStringLiteral("前回の終了時に保存できなかった予定です。\n%1\n\n%2\n\n"
                          "この予定は次のファイルに残してあります。\n%3")
        .arg(QString::fromStdString(FormatDate(note.date, "yyyy年m月d日")), text,
             QDir::toNativeSeparators(ShownPath(note)));
}

// Nothing can be shown while the program is being ended: what was not
// written goes to the standard error, which the session keeps in its log.
void Warn(const QString &text)
{
    std::fprintf(stderr, "Dayglass: %s\n", text.toLocal8Bit().constData());
}

} // namespace

void frmDayglass::closeEvent(QCloseEvent *event)
{
    // The exit sequence has run already (a termination signal): what is left
    // is to end, wherever the close came from.
    if (m_unloaded) {
        event->accept();
        QCoreApplication::quit();
        return;
    }
    // After the session's request to save, its end closes the window: what
    // was saved or kept then is not asked about again.
    if (m_sessionCommitted && (!m_editorOpen || openNoteText() == m_committedNote)) {
        EndSession();
        event->accept();
        QCoreApplication::quit();
        return;
    }
    // The note typed since the editor opened is saved first; when that fails
    // the program stays, with the note on screen, until the user decides.
    if (m_editorOpen && !saveOpenNote()) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
    QCoreApplication::quit();
}

void frmDayglass::unload()
{
    if (!unloadWindows())
        ReportSettingsFailure();
}

// The preferences, then the date bar (its close writes its position), then
// the menu host. True when every setting was written.
bool frmDayglass::unloadWindows()
{
    m_unloaded = true;
    Timer1->stop();
    bool written = WritePreferences(m_prefs);
    if (m_dateBar) {
        m_dateBar->close();
        // The bar deletes itself only once back in the event loop.
        written = m_dateBarWritten && written;
    }
    if (m_menu)
        m_menu->close();
    return written;
}

void frmDayglass::CommitSessionData()
{
    if (m_unloaded)
        return;
    keepOpenNote();
    m_sessionCommitted = true;
    m_committedNote = m_editorOpen && txtSchedule ? openNoteText() : QString();
    bool written = WritePreferences(m_prefs);
    if (m_dateBar)
        written = WriteWindowPosition(StoredWindow::DateBar,
                                      {static_cast<float>(LeftTwips(m_dateBar)),
                                       static_cast<float>(TopTwips(m_dateBar))}) &&
                  written;
    if (!written)
        Warn(QStringLiteral("the settings could not be written to %1").arg(SettingsFileText()));
}

void frmDayglass::EndSession()
{
    if (m_unloaded)
        return;
    keepOpenNote();
    if (!unloadWindows())
        Warn(QStringLiteral("the settings could not be written to %1").arg(SettingsFileText()));
    close();
}

// Saves the open note without asking. When its month cannot be written the
// note is kept in a file of its own, shown at the next start.
void frmDayglass::keepOpenNote()
{
    if (!m_editorOpen || !txtSchedule)
        return;
    const KeptNote kept = SaveOrKeepOpenDay(m_editor, openNoteText(), m_openDate, m_keptNote);
    const QString day = QString::fromStdString(FormatDate(m_openDate, "yyyy/m/d"));
    switch (kept.outcome) {
    case KeptNote::Outcome::Saved:
    case KeptNote::Outcome::NothingNew:
        return;
    case KeptNote::Outcome::Lost:
        Warn(QStringLiteral("the note of %1 could not be saved anywhere; it read:\n%2")
                 .arg(day, kept.text));
        return;
    case KeptNote::Outcome::Kept:
        m_keptNote = kept.text;
        Warn(QStringLiteral("the note of %1 could not be saved; it is kept in %2")
                 .arg(day, kept.keptPath));
        return;
    }
}

void frmDayglass::ShowRecoveredNotes()
{
    for (const RecoveredNote &note : RecoveredNotes(RecoveryDirectories())) {
        m_prompts.message(this, RecoveredNoteMessage(note));
        // Ended while the box was open: the note was not read to its end,
        // and this and the rest are shown at the next start.
        if (m_unloaded)
            return;
        MarkShown(note);
    }
}

void frmDayglass::ReportSettingsFailure(const QString &lead)
{
    m_prompts.message(this, QStringLiteral("%1\n設定のファイルに書き込めません。\n%2")
                           .arg(lead, SettingsFileText()));
}

} // namespace dayglass
