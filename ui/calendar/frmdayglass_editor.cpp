// The day editor: the right-hand part of the calendar window, shown by
// widening the window and hidden by narrowing it again.

#include "ui/calendar/frmdayglass.h"

#include "platform/composingkeys.h"
#include "platform/platform.h"
#include "ui/calendar/noteedit.h"
#include "ui/common/messages.h"
#include "ui/common/twips.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace dayglass {

void frmDayglass::EnsureEditor()
{
    if (!txtSchedule)
        createEditor();
}

void frmDayglass::createEditor()
{
    m_pane.create(this);
    lblTargetDay = m_pane.lblTargetDay;
    lblHoliday = m_pane.lblHoliday;
    txtSchedule = m_pane.txtSchedule;
    cmdOK = m_pane.cmdOK;
    Image1 = m_pane.Image1;
    connect(cmdOK, &QPushButton::clicked, this, &frmDayglass::CloseDayEditor);
    txtSchedule->installEventFilter(this);
    cmdOK->installEventFilter(this);
    // Alt+O presses OK even while an input method composes in the note.
    new ComposingAccessKeys(this, [this] { return m_pane.noteEdit()->isComposing(); });
}

QString frmDayglass::openNoteText() const
{
    return m_pane.noteText();
}

frmDayglass::ConflictChoice frmDayglass::AskAboutConflict(QWidget *parent, const QString &otherNote,
                                                          const QString &origin)
{
    return ::dayglass::AskAboutConflict(parent, otherNote, origin);
}

bool frmDayglass::saveOpenNote()
{
    const SaveQuestions ask{
        [this](const QString &otherNote, const QString &origin) {
            return m_prompts.conflict(this, otherNote, origin);
        },
        [this](const QString &error) {
            return m_prompts.saveFailure(this, QStringLiteral("予定を保存できませんでした。\n%1").arg(error));
        }};
    const bool goOn = SaveOpenDayAnswering(m_editor, openNoteText(), ask);
    TellKeptBoth();
    return goOn;
}

void frmDayglass::TellKeptBoth()
{
    const QList<int> days = m_editor.TakeKeptBoth();
    if (days.isEmpty() || m_mergedDirectory.isEmpty())
        return;
    FolderMerge merge;
    MonthMergeNote note;
    note.Month = QFileInfo(m_editor.NotesPath).fileName();
    note.KeptBoth = days;
    std::sort(note.KeptBoth.begin(), note.KeptBoth.end());
    LogMerge(m_mergedDirectory, note);
    merge.Months << note;
    m_prompts.notice(this, MergeNoticeText(merge, m_mergedDirectory));
}

void frmDayglass::OpenDayEditor(int cell)
{
    // The day open now is saved first; if that fails it stays open, so the
    // note typed there is not lost.
    if (m_editorOpen && !saveOpenNote())
        return;
    EnsureEditor();
    const int day = DayOfCell(m_state.FirstCell, m_state.DaysInMonth, cell);
    if (day == 0)
        return;
    const DayCell &target = m_grid.Day(cell);

    // The room to the screen's edge is measured in pixels, the unit the window
    // is placed in. 5600 twips are seldom a whole number of pixels (373.33 at
    // 96 dpi): measured in twips, the edge an opening moved to reads back a
    // few twips short of the room, and the next opening would save that edge
    // over the one OK has to go back to.
    const QRect area = ScreenOf(this)->geometry();
    if (const auto left = m_editor.LeftForOpening(area.x() + area.width(), x(),
                                                  px(ExpandedWidth), qRound(LeftTwips(this))))
        move(*left, y());

    setWidthTwips(ExpandedWidth);
    m_editorOpen = true;
    txtSchedule->setFocus();

    const OleDate date = MakeDate(YearOf(m_state.ShownDate), MonthOf(m_state.ShownDate), day);
    m_openDate = date;
    const QString holiday = target.ForeColor == m_prefs.HolidayColor
                                ? QString::fromStdString(HolidayName(m_state, MonthOf(date), day))
                                : QString();
    m_pane.showDay(date, holiday, m_prefs.HolidayColor, m_prefs.BGColor);

    const NotesLoad loaded = m_editor.OpenDay(m_state.ShownDate, day);
    m_pane.noteEdit()->setNoteText(m_editor.OpenNote());
    SetInputMethodMode(txtSchedule, 4);
    if (!loaded.Ok)
        m_prompts.message(this, QStringLiteral("予定のファイルを読み込めませんでした。\n%1\n"
                                          "このファイルは読み込めるようになるまで上書きしません。")
                               .arg(loaded.Error));
}

void frmDayglass::CloseDayEditor()
{
    // Only an open editor has a note to save: before any day was opened
    // there is no day to save into, and a closed one was saved at its OK.
    if (!m_editorOpen)
        return;
    // OK takes the focus, as a click on it does, so an input method commits
    // the text it is composing; without one, that text is taken as shown.
    if (txtSchedule->hasFocus())
        cmdOK->setFocus();
    m_pane.noteEdit()->commitComposition();
    if (!saveOpenNote())
        return;
    if (const auto left = m_editor.TakeSavedLeft())
        MoveToTwips(this, *left, TopTwips(this));
    setWidthTwips(CollapsedWidth);
    m_editorOpen = false;
    SetInputMethodMode(txtSchedule, 0);
    // The window itself takes the keys now, so typing does not land in the
    // hidden note field.
    setFocus();
}

} // namespace dayglass
