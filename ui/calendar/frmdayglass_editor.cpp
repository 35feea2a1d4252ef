// The day editor: the right-hand part of the calendar window, shown by
// widening the window and hidden by narrowing it again.

#include "ui/common/colorscheme.h"
#include "ui/common/artwork.h"
#include "platform/composingkeys.h"
#include "ui/common/fonts.h"
#include "ui/calendar/noteedit.h"
#include "ui/calendar/frmdayglass.h"
#include "ui/common/messages.h"
#include "platform/platform.h"
#include "ui/common/twips.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>


namespace dayglass {
namespace {

NoteEdit *noteEdit(QPlainTextEdit *field)
{
    return static_cast<NoteEdit *>(field);
}

// The title's face is wider on some systems than the one the layout was made
// for; a long date then steps down in size rather than losing "の予定".
void FitTitle(QLabel *label)
{
    QFont font = TitleFont(12, false);
    while (font.pointSizeF() > 7 &&
           QFontMetrics(font).horizontalAdvance(label->text()) > label->width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
}

} // namespace

void frmDayglass::EnsureEditor()
{
    if (!txtSchedule)
        createEditor();
}

void frmDayglass::createEditor()
{
    lblTargetDay = new QLabel(this);
    lblTargetDay->setFont(TitleFont(12, false));
    lblHoliday = new QLabel(this);
    lblHoliday->setAlignment(Qt::AlignCenter);
    QPalette red = lblHoliday->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    lblHoliday->setPalette(red);

    txtSchedule = new NoteEdit(this);
    txtSchedule->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtSchedule->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtSchedule->setTabChangesFocus(true);
    SetInputMethodMode(txtSchedule, 4);

    // Neither default nor cancel button, so Enter in the note stays a line
    // break; Alt+O presses it even while the window is narrow.
    cmdOK = new QPushButton(QStringLiteral("OK(&O)"), this);
    cmdOK->setAutoDefault(false);
    cmdOK->setDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmDayglass::CloseDayEditor);

    const QScreen *screen = ScreenOf(this);
    Image1 = new QLabel(this);
    Image1->setPixmap(ArtworkPixmap(Artwork::WritingHand, TwipsRect(0, 0, 480, 480, screen).size(),
                                    devicePixelRatioF()));
    Image1->setScaledContents(true);

    lblTargetDay->setGeometry(TwipsRect(1680, 0, 2415, 255, screen));
    lblHoliday->setGeometry(TwipsRect(4200, 0, 1455, 225, screen));
    txtSchedule->setGeometry(TwipsRect(1680, 240, 2775, 1470, screen));
    cmdOK->setGeometry(TwipsRect(4620, 1320, 915, 375, screen));
    Image1->setGeometry(TwipsRect(4860, 600, 480, 480, screen));
    for (QWidget *control : {static_cast<QWidget *>(lblTargetDay), static_cast<QWidget *>(lblHoliday),
                             static_cast<QWidget *>(txtSchedule), static_cast<QWidget *>(cmdOK),
                             static_cast<QWidget *>(Image1)})
        control->show();

    // The editor's title names the note field for screen readers.
    lblTargetDay->setBuddy(txtSchedule);
    setTabOrder(txtSchedule, cmdOK);
    txtSchedule->installEventFilter(this);
    cmdOK->installEventFilter(this);
    // Alt+O presses OK even while an input method composes in the note.
    new ComposingAccessKeys(this, [this] { return noteEdit(txtSchedule)->isComposing(); });
}

QString frmDayglass::openNoteText() const
{
    return noteEdit(txtSchedule)->noteText();
}

frmDayglass::ConflictChoice frmDayglass::AskAboutConflict(QWidget *parent, const QString &otherNote)
{
    return ::dayglass::AskAboutConflict(parent, otherNote);
}

bool frmDayglass::saveOpenNote()
{
    const SaveQuestions ask{
        [this](const QString &otherNote) { return m_prompts.conflict(this, otherNote); },
        [this](const QString &error) {
            return m_prompts.saveFailure(this, QStringLiteral("予定を保存できませんでした。\n%1").arg(error));
        }};
    return SaveOpenDayAnswering(m_editor, openNoteText(), ask);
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
    lblTargetDay->setText(QString::fromStdString(FormatDate(date, "yyyy年m月d日の予定")));
    FitTitle(lblTargetDay);
    lblHoliday->clear();
    QPalette palette = lblHoliday->palette();
    palette.setColor(QPalette::WindowText, ToQColorOn(m_prefs.HolidayColor, m_prefs.BGColor));
    lblHoliday->setPalette(palette);
    if (target.ForeColor == m_prefs.HolidayColor)
        lblHoliday->setText(QString::fromStdString(HolidayName(m_state, MonthOf(date), day)));

    const NotesLoad loaded = m_editor.OpenDay(m_state.ShownDate, day);
    noteEdit(txtSchedule)->setNoteText(m_editor.OpenNote());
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
    noteEdit(txtSchedule)->commitComposition();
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
