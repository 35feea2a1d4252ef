#include "ui/dialogs/frmversion.h"

#include "platform/dialogframe.h"
#include "ui/common/screencentring.h"

#include "platform/platform.h"
#include "ui/common/artwork.h"
#include "ui/common/dialogkeys.h"
#include "ui/common/fonts.h"
#include "ui/common/twips.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

namespace dayglass {

frmVersion::frmVersion(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_centring(new ScreenCentring(this))
{
    // A tool window: the hints leave out the minimize and maximize buttons.
    // Being transient for the calendar does not keep the box out of every
    // X11 taskbar.
    setWindowTitle(QStringLiteral("Dayglassのﾊﾞｰｼﾞｮﾝ情報"));
    setFixedSize(TwipsRect(0, 0, 6105, 3525, ScreenOf(this)).size());
    createControls();
    KeepOffTaskbar(this);
    KeepDialogReachable(this);
}

void frmVersion::createControls()
{
    const QScreen *screen = ScreenOf(this);

    Label2 = new QLabel(QStringLiteral("Dayglass Ver2.0"), this);
    Label2->setGeometry(TwipsRect(1800, 120, 2295, 255, screen));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFont(TitleFont(12, true));

    Image1 = new QLabel(this);
    Image1->setGeometry(TwipsRect(5160, 1560, 480, 480, screen));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(ArtworkPixmap(Artwork::ProgramIcon, Image1->size(), devicePixelRatioF()));

    // A sunken rule across the box: the frame is three pixels high and draws
    // its two-pixel line in the middle, on the rule's own height.
    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    const QRect rule = TwipsRect(120, 2280, 6000 - 120, 0, screen);
    Line1->setGeometry(rule.x(), rule.y() - 1, rule.width(), 3);

    // Neither default nor auto-default; it holds the focus, so Enter and
    // Space press it (see keyPressEvent), as does a click.
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(TwipsRect(4560, 3000, 1215, 375, screen));
    cmdOK->setAutoDefault(false);
    cmdOK->setDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    cmdOK->setFocus();
}

void frmVersion::setVisible(bool visible)
{
    if (!visible) {
        QDialog::setVisible(false);
        return;
    }
    // Centred by its outer frame before it first appears, and never moved
    // again (a minimized box that comes back stays where it was); having
    // moved it also keeps QDialog from placing it over its parent instead.
    if (!m_centred) {
        m_centring->centre();
        m_centred = true;
    }
    m_centring->show([this] { QDialog::setVisible(true); });
}

void frmVersion::keyPressEvent(QKeyEvent *event)
{
    // OK is neither the default nor the cancel button: Escape closes nothing,
    // and Enter presses OK because OK, the only control, has the focus.
    if (!HandleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}

} // namespace dayglass
