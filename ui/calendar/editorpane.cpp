/*
 * Lays out the day editor in twips converted for the window's screen, then retitles, refits and
 * recolours it for each day shown. Creation comes first, since showing a day and reading the note
 * go straight through the control pointers; the font warm-up is static and can run before it. The
 * note's text is only read back here, through the concrete note widget.
 */
#include "ui/calendar/editorpane.h"

#include "platform/platform.h"
#include "ui/calendar/noteedit.h"
#include "ui/common/artwork.h"
#include "ui/common/colorscheme.h"
#include "ui/common/fonts.h"
#include "ui/common/twips.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace dayglass {
namespace {

// The title's face is wider on some systems than the one the layout was made
// for; a long date then steps down in size rather than losing "の予定".
void FitTitle(QLabel *label)
{
    // Starts again from the full title font, so a short date after a long one regains its size.
    // From 12 points the loop tries 11.5, 11 and so on while the text is wider than the label, and
    // stops at 7 even if it still overflows.
    QFont font = TitleFont(12, false);
    while (font.pointSizeF() > 7 &&
           QFontMetrics(font).horizontalAdvance(label->text()) > label->width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
}

} // namespace

void EditorPane::prepareFonts()
{
    // Mixes digits, kanji and kana as a real title does; measuring it makes Qt resolve the fonts,
    // and the widths are dropped.
    const QString sample = QStringLiteral(u"1997年11月20日の予定");
    QFontMetrics(TitleFont(12, false)).horizontalAdvance(sample);
    QFontMetrics(QApplication::font("QPlainTextEdit")).horizontalAdvance(sample);
}

void EditorPane::create(QWidget *window)
{
    lblTargetDay = new QLabel(window);
    lblTargetDay->setFont(TitleFont(12, false));
    lblHoliday = new QLabel(window);
    lblHoliday->setAlignment(Qt::AlignCenter);
    QPalette red = lblHoliday->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    lblHoliday->setPalette(red);

    txtSchedule = new NoteEdit(window);
    txtSchedule->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtSchedule->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtSchedule->setTabChangesFocus(true);
    SetInputMethodMode(txtSchedule, 4);

    // Neither default nor cancel button, so Enter in the note stays a line
    // break; Alt+O presses it even while the window is narrow.
    cmdOK = new QPushButton(QStringLiteral("OK(&O)"), window);
    cmdOK->setAutoDefault(false);
    cmdOK->setDefault(false);

    const QScreen *screen = ScreenOf(window);
    Image1 = new QLabel(window);
    // With 1440 twips to the inch, 480 come to 32 pixels at 96 dpi.
    Image1->setPixmap(ArtworkPixmap(Artwork::WritingHand, TwipsRect(0, 0, 480, 480, screen).size(),
                                    window->devicePixelRatioF()));
    Image1->setScaledContents(true);

    lblTargetDay->setGeometry(TwipsRect(1680, 0, 2415, 255, screen));
    lblHoliday->setGeometry(TwipsRect(4200, 0, 1455, 225, screen));
    txtSchedule->setGeometry(TwipsRect(1680, 240, 2775, 1470, screen));
    cmdOK->setGeometry(TwipsRect(4620, 1320, 915, 375, screen));
    Image1->setGeometry(TwipsRect(4860, 600, 480, 480, screen));
    // Shown explicitly, because children added to a window that is already visible stay hidden
    // until told otherwise.
    for (QWidget *control : {static_cast<QWidget *>(lblTargetDay), static_cast<QWidget *>(lblHoliday),
                             static_cast<QWidget *>(txtSchedule), static_cast<QWidget *>(cmdOK),
                             static_cast<QWidget *>(Image1)})
        control->show();

    // The editor's title names the note field for screen readers.
    lblTargetDay->setBuddy(txtSchedule);
    QWidget::setTabOrder(txtSchedule, cmdOK);
}

void EditorPane::showDay(OleDate date, const QString &holiday, OLE_COLOR holidayColor,
                         OLE_COLOR backColor)
{
    lblTargetDay->setText(QString::fromStdString(FormatDate(date, "yyyy年m月d日の予定")));
    FitTitle(lblTargetDay);
    // Cleared first, so a day without a holiday keeps nothing from the day before it.
    lblHoliday->clear();
    QPalette palette = lblHoliday->palette();
    palette.setColor(QPalette::WindowText, ToQColorOn(holidayColor, backColor));
    lblHoliday->setPalette(palette);
    if (!holiday.isEmpty())
        lblHoliday->setText(holiday);
}

NoteEdit *EditorPane::noteEdit() const
{
    // The cast holds because create puts a NoteEdit in this field, which is declared by its base
    // class; before create the result is null.
    return static_cast<NoteEdit *>(txtSchedule);
}

QString EditorPane::noteText() const
{
    return noteEdit()->noteText();
}

} // namespace dayglass
