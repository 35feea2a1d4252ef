// The date bar: the one-line window the calendar shrinks into, where its
// place is read and written, and how the calendar comes back from it or to
// the front.

#include "ui/calendar/frmdayglass.h"

#include "platform/bringtofront.h"
#include "platform/platform.h"
#include "settings/settingsstore.h"
#include "ui/dialogs/frmminimum.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

namespace dayglass {

void frmDayglass::Minimize()
{
    hide();
    frmMinimum *bar = DateBar();
    bar->setDateText(QString::fromStdString(FormatDate(now(), "yyyy/m/d/(aaa)")));
    ShowToolWindow(bar);
}

frmMinimum *frmDayglass::DateBar()
{
    if (!m_dateBar) {
        m_dateBar = new frmMinimum(m_prefs, this, QSizeF(widthTwips(), kCalendarHeight),
                                   [](const TwipsPoint &centred) {
                                       return ReadWindowPosition(StoredWindow::DateBar, centred);
                                   });
        m_dateBarWritten = true;
        // Written while the bar closes, before its double-click asks for the
        // calendar back.
        connect(m_dateBar, &frmMinimum::closing, this, &frmDayglass::keepDateBarPlace);
        connect(m_dateBar, &frmMinimum::restoreRequested, this, &frmDayglass::RestoreFromDateBar);
        // A bar closed some other way (the window manager's close) must not
        // leave the calendar hidden with nothing on screen.
        connect(m_dateBar, &QObject::destroyed, this, [this] {
            if (!m_unloaded && !isVisible())
                RestoreFromDateBar();
        });
    }
    return m_dateBar;
}

void frmDayglass::keepDateBarPlace(const TwipsPoint &position)
{
    m_dateBarWritten = WriteWindowPosition(StoredWindow::DateBar, position);
    if (m_dateBarWritten)
        return;
    // Reported once the bar is gone; the exit reports its own writes.
    QTimer::singleShot(0, this, [this] {
        if (!m_unloaded)
            ReportSettingsFailure();
    });
}

bool frmDayglass::isDateBarLoaded() const
{
    return !m_dateBar.isNull();
}

void frmDayglass::ComeToFront()
{
    // An open dialog stays in front of the calendar; the date bar stands for
    // the calendar while it shows.
    QWidget *target = QApplication::activeModalWidget();
    if (!target && m_dateBar && m_dateBar->isVisible())
        target = m_dateBar;
    if (!target)
        target = this;
    if (target->isVisible())
        BringToFront(target);
}

void frmDayglass::RestoreFromDateBar()
{
    ShowToolWindow(this);
    if (m_editorOpen)
        txtSchedule->setFocus();
}

} // namespace dayglass
