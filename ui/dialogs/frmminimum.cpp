#include "ui/dialogs/frmminimum.h"

#include "platform/platform.h"
#include "ui/common/colors.h"
#include "ui/common/colorscheme.h"
#include "ui/common/fonts.h"
#include "ui/common/twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>

namespace dayglass {
namespace {

constexpr int kBarWidth = 1575;
constexpr int kBarHeight = 195;
// The label reaches below the bar, which crops it: the text sits at the
// label's top and its lowest pixels are cut off by the bar's edge.
constexpr int kLabelHeight = 255;

} // namespace

frmMinimum::frmMinimum(const Preferences &prefs, QWidget *calendar,
                       std::optional<QSizeF> calendarTwips, const StoredPlace &storedPlace)
{
    setAttribute(Qt::WA_DeleteOnClose);
    MakeToolWindow(this);
    setWindowTitle(QString());
    setFixedSize(TwipsRect(0, 0, kBarWidth, kBarHeight, ScreenOf(this)).size());
    createLabel();

    placeBar(calendar, calendarTwips, storedPlace);
    ApplyStayOnTop(this, prefs.StayOnTop);
    applyColors(prefs);
}

void frmMinimum::createLabel()
{
    lblMinimum = new QLabel(this);
    lblMinimum->setGeometry(TwipsRect(0, 0, kBarWidth, kLabelHeight, ScreenOf(this)));
    lblMinimum->setTextFormat(Qt::PlainText);
    lblMinimum->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblMinimum->setFont(TitleFont(9, true));
    // Presses on the text are the bar's: they drag it and double-click it.
    lblMinimum->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void frmMinimum::placeBar(const QWidget *calendar, std::optional<QSizeF> calendarTwips,
                          const StoredPlace &storedPlace)
{
    const QWidget *measured = calendar ? calendar : this;
    const QScreen *screen = ScreenOf(this);
    // The calendar's size in twips as the program sets it, not read back from
    // its rounded pixels; the default is turned into pixels once, by the move.
    double width = PixelsToTwips(measured->width(), screen);
    double height = PixelsToTwips(measured->height(), screen);
    if (calendar && calendarTwips) {
        width = calendarTwips->width();
        height = calendarTwips->height();
    }
    const TwipsPoint centred = CentredTwips(screen, width, height);
    const TwipsPoint position = storedPlace ? storedPlace(centred) : centred;
    MoveToStoredTwips(this, position.x, position.y, centred.x, centred.y);
}

void frmMinimum::applyColors(const Preferences &prefs)
{
    QPalette barPalette = palette();
    barPalette.setColor(QPalette::Window, ToQColor(prefs.MinBGColor));
    setPalette(barPalette);
    setAutoFillBackground(true);

    // The label paints no background of its own, so the bar's colour shows
    // through it.
    QPalette textPalette = lblMinimum->palette();
    textPalette.setColor(QPalette::WindowText, ToQColorOn(prefs.MinLetterColor, prefs.MinBGColor));
    lblMinimum->setPalette(textPalette);
    lblMinimum->setAutoFillBackground(false);
}

void frmMinimum::setDateText(const QString &text)
{
    lblMinimum->setText(text);
}

QString frmMinimum::dateText() const
{
    return lblMinimum->text();
}

void frmMinimum::mousePressEvent(QMouseEvent *event)
{
    // Unlike the calendar, the bar hands every button to the drag.
    m_dragger.press(event);
}

void frmMinimum::mouseMoveEvent(QMouseEvent *event)
{
    m_dragger.move(event);
}

void frmMinimum::mouseReleaseEvent(QMouseEvent *)
{
    m_dragger.release();
}

void frmMinimum::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragger.release();
    // The close has the place kept first; the bar itself is deleted only
    // once control is back in the event loop, so the signal is still safe.
    close();
    emit restoreRequested();
}

void frmMinimum::closeEvent(QCloseEvent *event)
{
    emit closing({static_cast<float>(LeftTwips(this)), static_cast<float>(TopTwips(this))});
    event->accept();
}

} // namespace dayglass
