#include "ui/calendar/daytooltips.h"

#include "dayglass/core.h"
#include "notes/dayeditor.h"

#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

namespace dayglass {
namespace {

QString FirstLine(const QString &note)
{
    // Blank lines are passed over, so a CR LF may split as two breaks.
    const QStringList lines = QString(note).replace(u'\r', u'\n').split(u'\n');
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed.size() <= DayToolTips::kLineLength)
            return trimmed;
        return trimmed.left(DayToolTips::kLineLength) + QChar(0x2026);
    }
    return QString();
}

// A note is the user's own text: shown as it is, never read as markup.
QString AsToolTipMarkup(const QString &plain)
{
    QString escaped = plain.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p style='white-space:pre'>") + escaped + QStringLiteral("</p>");
}

} // namespace

DayToolTips::DayToolTips(QObject *parent, const DayLabels &cells, const CalendarState &state,
                         const DayEditor &editor)
    : QObject(parent), m_cells(cells), m_state(state), m_editor(editor)
{
    m_wakeUp.setSingleShot(true);
    m_wakeUp.setInterval(kWakeUpMs);
    connect(&m_wakeUp, &QTimer::timeout, this, [this] { showFor(m_hoveredCell); });
    for (int i = 1; i <= MonthGrid::kDayCells; ++i)
        DayLabel(m_cells, i)->installEventFilter(this);
}

int DayToolTips::cellOf(const QObject *label) const
{
    for (int i = 1; i <= MonthGrid::kDayCells; ++i)
        if (DayLabel(m_cells, i) == label)
            return i;
    return 0;
}

bool DayToolTips::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        m_hoveredCell = cellOf(watched);
        m_wakeUp.start();
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
        m_wakeUp.stop();
        QToolTip::hideText();
        break;
    case QEvent::ToolTip:
        // Qt's own, slower wake-up, e.g. after the tooltip timed out.
        showFor(cellOf(watched));
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DayToolTips::showFor(int cell)
{
    if (!IsDayCell(cell))
        return;
    const QString text = textFor(cell);
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QLabel *label = DayLabel(m_cells, cell);
    QToolTip::showText(QCursor::pos(), AsToolTipMarkup(text), label, label->rect());
}

QString DayToolTips::textFor(int cell)
{
    const CalendarState &state = m_state;
    const int day = DayOfCell(state.FirstCell, state.DaysInMonth, cell);
    if (day == 0)
        return QString();
    QStringList lines;
    if (const std::string holiday = HolidayName(state, MonthOf(state.ShownDate), day);
        !holiday.empty())
        lines << QString::fromStdString(holiday);
    if (const QString note = FirstLine(notesOf(state.ShownDate)(day)); !note.isEmpty())
        lines << note;
    return lines.join(QLatin1Char('\n'));
}

const DayNotes &DayToolTips::notesOf(OleDate shownDate)
{
    const QString path = NotesFilePath(m_editor.Directory(), shownDate);
    // What is on disk: a save through the editor, or any other change to the
    // file, gives it a new stamp. One stat a hover; the file is read only
    // when the stamp changed.
    const FileStamp stamp = StampOf(path);
    if (path != m_path || stamp != m_stamp) {
        m_path = path;
        m_stamp = stamp;
        // A file that cannot be read gives no notes here; the editor reports it.
        m_notes = LoadDayNotes(path).Notes;
    }
    return m_notes;
}

} // namespace dayglass
