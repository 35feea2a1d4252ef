#include "ui/dialogs/frmcustomize.h"

#include "platform/autostart.h"

#include "platform/dialogframe.h"
#include "ui/common/screencentring.h"

#include "platform/platform.h"
#include "ui/common/colors.h"
#include "ui/common/colorscheme.h"
#include "ui/common/dialogkeys.h"
#include "ui/common/twips.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

namespace dayglass {
namespace {

// Client area of the dialog, twips.
constexpr int kClientWidth = 7440;
constexpr int kClientHeight = 4080;

// Columns of a colour row inside its frame, twips.
constexpr int kCaptionLeft = 120;
constexpr int kCaptionWidth = 975;
constexpr int kSwatchLeft = 1200;
constexpr int kSwatchWidth = 735;
constexpr int kAppointLeft = 2520;
constexpr int kAppointWidth = 1095;
constexpr int kRowHeight = 255;

// A push button that neither is the default button nor becomes one when it
// takes the focus: Enter presses only the button that has the focus.
QPushButton *PlainButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The name of a colour row's 指定 button, from the
// captions of its frame and its row: "ｶﾚﾝﾀﾞｰの色" and "背景" give
// "ｶﾚﾝﾀﾞｰの背景の色を指定". Both frames have a 背景 and a 文字 row, so the
// frame is part of the name.
QString AppointButtonName(const QString &frameCaption, const QString &rowCaption)
{
    const QString colour = QStringLiteral("の色");
    QString frame = frameCaption;
    if (frame.endsWith(colour))
        frame.chop(colour.size());
    return frame + QStringLiteral("の") + rowCaption + colour + QStringLiteral("を指定");
}

} // namespace

frmCustomize::frmCustomize(QWidget *calendar, Preferences &prefs, ColorChooser chooser)
    : QDialog(calendar), m_prefs(prefs), m_chooser(std::move(chooser)),
      m_centring(new ScreenCentring(this))
{
    // A fixed single border with a close box only. A plain dialog window,
    // without the calendar's skip-taskbar state, so the taskbar lists it
    // while it is open, with the program's icon; transient for the
    // calendar, so it stays above a topmost calendar. No minimize is
    // offered (KeepDialogReachable).
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("設定"));
    setModal(true);
    // The native window first, so the twips below use the screen the dialog
    // will really be on.
    winId();
    setFixedSize(twips(0, 0, kClientWidth, kClientHeight).size());

    createColorFrames();
    createChoices();
    createButtons();
    setTabOrderChain();
    nameControls();
    loadPreferences();
    m_centring->centre();
    KeepDialogReachable(this, TaskbarEntry::Listed);
}

void frmCustomize::setVisible(bool visible)
{
    if (visible)
        m_centring->show([this] { QDialog::setVisible(true); });
    else
        QDialog::setVisible(false);
}

QRect frmCustomize::twips(int left, int top, int width, int height) const
{
    return TwipsRect(left, top, width, height, ScreenOf(this));
}

void frmCustomize::createColorFrames()
{
    fraCalendar = new QGroupBox(QStringLiteral("ｶﾚﾝﾀﾞｰの色"), this);
    fraCalendar->setGeometry(twips(120, 120, 3975, 2535));
    cmdCalBackAppoint =
        addColorRow(fraCalendar, 360, QStringLiteral("背景"), lblCalBack, &Preferences::BGColor);
    cmdCalMonthAppoint = addColorRow(fraCalendar, 720, QStringLiteral("表示月"), lblCalMonth,
                                     &Preferences::MonthColor);
    cmdCalTodayAppoint = addColorRow(fraCalendar, 1080, QStringLiteral("今日の日付"), lblCalToday,
                                     &Preferences::TodayColor);
    cmdCalLetterAppoint = addColorRow(fraCalendar, 1440, QStringLiteral("文字"), lblCalLetter,
                                      &Preferences::LetterColor);
    cmdCalHolidayAppoint = addColorRow(fraCalendar, 1800, QStringLiteral("休日"), lblCalHoliday,
                                       &Preferences::HolidayColor);
    cmdCalSaturdayAppoint = addColorRow(fraCalendar, 2160, QStringLiteral("土曜日"), lblCalSaturday,
                                        &Preferences::SaturdayColor);

    fraMinimum = new QGroupBox(QStringLiteral("最小化ﾊﾞｰの色"), this);
    fraMinimum->setGeometry(twips(120, 2880, 3975, 1095));
    cmdMinBack =
        addColorRow(fraMinimum, 360, QStringLiteral("背景"), lblMinBack, &Preferences::MinBGColor);
    cmdMinLetter = addColorRow(fraMinimum, 720, QStringLiteral("文字"), lblMinLetter,
                               &Preferences::MinLetterColor);
}

QPushButton *frmCustomize::addColorRow(QGroupBox *frame, int top, const QString &caption,
                                       QLabel *&swatch, OLE_COLOR Preferences::*field)
{
    auto *label = new QLabel(caption, frame);
    label->setGeometry(twips(kCaptionLeft, top, kCaptionWidth, kRowHeight));

    swatch = new QLabel(frame);
    swatch->setGeometry(twips(kSwatchLeft, top, kSwatchWidth, kRowHeight));
    swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
    swatch->setAutoFillBackground(true);

    QPushButton *appoint = PlainButton(QStringLiteral("指定"), frame);
    appoint->setGeometry(twips(kAppointLeft, top, kAppointWidth, kRowHeight));
    appoint->setAccessibleName(AppointButtonName(frame->title(), caption));

    const ColorRow row{swatch, field,
                       frame == fraMinimum ? &Preferences::MinBGColor : &Preferences::BGColor};
    m_rows[static_cast<std::size_t>(m_rowCount++)] = row;
    connect(appoint, &QPushButton::clicked, this, [this, row] { pickColor(row); });
    return appoint;
}

void frmCustomize::createChoices()
{
    fraStart = new QGroupBox(QStringLiteral("初めの曜日"), this);
    fraStart->setGeometry(twips(4320, 120, 2895, 855));
    optSunday = new QRadioButton(QStringLiteral("日曜始まり"), fraStart);
    optSunday->setGeometry(twips(120, 240, 2655, 255));
    optMonday = new QRadioButton(QStringLiteral("月曜始まり"), fraStart);
    optMonday->setGeometry(twips(120, 480, 2655, 255));
    m_startGroup = new QButtonGroup(this);
    m_startGroup->addButton(optSunday);
    m_startGroup->addButton(optMonday);

    chkDoubleBoot = new QCheckBox(QStringLiteral("二重起動を禁止する"), this);
    chkDoubleBoot->setGeometry(twips(4440, 1200, 2775, 255));
    chkStayOnTop = new QCheckBox(QStringLiteral("常に手前に表示する"), this);
    chkStayOnTop->setGeometry(twips(4440, 1560, 2775, 255));
    // Below the other two boxes, as wide as the dialog's right margin allows.
    chkHolidayLaw = new QCheckBox(QStringLiteral("祝日を法律どおりに表示する"), this);
    chkHolidayLaw->setGeometry(twips(4440, 1920, 2880, 255));
    chkStartAtLogin = new QCheckBox(QStringLiteral("ログイン時に起動する"), this);
    chkStartAtLogin->setGeometry(twips(4440, 2280, 2880, 255));
}

void frmCustomize::createButtons()
{
    cmdDefault = PlainButton(QStringLiteral("ﾃﾞﾌｫﾙﾄ"), this);
    cmdDefault->setGeometry(twips(6240, 3240, 1095, 255));
    cmdOK = PlainButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(twips(5160, 3600, 975, 375));
    cmdCancel = PlainButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel->setGeometry(twips(6360, 3600, 975, 375));

    connect(cmdDefault, &QPushButton::clicked, this, &frmCustomize::cmdDefault_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmCustomize::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmCustomize::setTabOrderChain()
{
    // The holiday box and the start-at-login box came last and take the last
    // stops, so every older control keeps its neighbours.
    const std::array<QWidget *, 17> chain{chkDoubleBoot,       cmdOK,
                                          cmdCancel,           cmdCalBackAppoint,
                                          cmdCalLetterAppoint, cmdCalMonthAppoint,
                                          cmdCalTodayAppoint,  cmdMinBack,
                                          cmdMinLetter,        chkStayOnTop,
                                          optSunday,           optMonday,
                                          cmdDefault,          cmdCalSaturdayAppoint,
                                          cmdCalHolidayAppoint, chkHolidayLaw,
                                          chkStartAtLogin};
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    // The head of the tab order is also where the focus starts.
    chkDoubleBoot->setFocus(Qt::OtherFocusReason);
}

void frmCustomize::nameControls()
{
    // The program's names for its controls, so tools and tests can find them.
    const std::pair<QWidget *, const char *> names[] = {
        {fraCalendar, "fraCalendar"},
        {fraMinimum, "fraMinimum"},
        {fraStart, "fraStart"},
        {optSunday, "optSunday"},
        {optMonday, "optMonday"},
        {chkDoubleBoot, "chkDoubleBoot"},
        {chkStayOnTop, "chkStayOnTop"},
        {chkHolidayLaw, "chkHolidayLaw"},
        {chkStartAtLogin, "chkStartAtLogin"},
        {cmdDefault, "cmdDefault"},
        {cmdOK, "cmdOK"},
        {cmdCancel, "cmdCancel"},
        {lblCalBack, "lblCalBack"},
        {lblCalMonth, "lblCalMonth"},
        {lblCalToday, "lblCalToday"},
        {lblCalLetter, "lblCalLetter"},
        {lblCalHoliday, "lblCalHoliday"},
        {lblCalSaturday, "lblCalSaturday"},
        {lblMinBack, "lblMinBack"},
        {lblMinLetter, "lblMinLetter"},
        {cmdCalBackAppoint, "cmdCalBackAppoint"},
        {cmdCalMonthAppoint, "cmdCalMonthAppoint"},
        {cmdCalTodayAppoint, "cmdCalTodayAppoint"},
        {cmdCalLetterAppoint, "cmdCalLetterAppoint"},
        {cmdCalHolidayAppoint, "cmdCalHolidayAppoint"},
        {cmdCalSaturdayAppoint, "cmdCalSaturdayAppoint"},
        {cmdMinBack, "cmdMinBack"},
        {cmdMinLetter, "cmdMinLetter"},
    };
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));
}

void frmCustomize::loadPreferences()
{
    for (const ColorRow &row : m_rows)
        showSwatch(row);

    // A first day other than Sunday or Monday shows neither option; the group
    // is made exclusive again afterwards, so a click still selects just one.
    m_startGroup->setExclusive(false);
    optSunday->setChecked(m_prefs.FirstDay == 0);
    optMonday->setChecked(m_prefs.FirstDay == 1);
    m_startGroup->setExclusive(true);

    chkDoubleBoot->setChecked(m_prefs.DoubleBoot);
    chkStayOnTop->setChecked(m_prefs.StayOnTop);
    chkHolidayLaw->setChecked(m_prefs.HolidayLaw);
    chkStartAtLogin->setChecked(StartsAtLogin());
}

void frmCustomize::showSwatch(const ColorRow &row)
{
    // A system colour shows as the window it belongs to paints it.
    QLabel *swatch = row.swatch;
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, ToQColorOn(m_prefs.*row.field, m_prefs.*row.background));
    swatch->setPalette(palette);
}

void frmCustomize::pickColor(const ColorRow &row)
{
    const std::optional<OLE_COLOR> chosen = m_chooser(this, m_chooserColor);
    if (!chosen)
        return;
    // The chooser starts from the colour last chosen in this dialog, whichever
    // row it was chosen for.
    m_chooserColor = *chosen;
    m_prefs.*row.field = *chosen;
    // A new back colour can change how the other rows' system colours show.
    for (const ColorRow &shown : m_rows)
        showSwatch(shown);
}

void frmCustomize::cmdDefault_Click()
{
    m_prefs.ResetColors();
    for (const ColorRow &row : m_rows)
        showSwatch(row);
}

void frmCustomize::cmdOK_Click()
{
    emit colorsChosen();
    if (optSunday->isChecked())
        m_prefs.FirstDay = 0;
    else if (optMonday->isChecked())
        m_prefs.FirstDay = 1;
    m_prefs.DoubleBoot = chkDoubleBoot->isChecked();
    emit doubleBootChosen(m_prefs.DoubleBoot);
    m_prefs.StayOnTop = chkStayOnTop->isChecked();
    m_prefs.HolidayLaw = chkHolidayLaw->isChecked();
    emit choicesChosen();
    emit startAtLoginChosen(chkStartAtLogin->isChecked());
    accept();
}

void frmCustomize::keyPressEvent(QKeyEvent *event)
{
    // No button is the default or the cancel button: Escape does nothing, and
    // Enter presses the focused push button only.
    if (HandleDialogKey(this, event))
        return;
    // An arrow key the focused first-day option left alone (Qt moves only
    // towards an option that lies in the arrow's direction) goes to the other
    // option, as every arrow does in the platform's option groups.
    const int key = event->key();
    QWidget *focus = focusWidget();
    if ((key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) &&
        (focus == optSunday || focus == optMonday)) {
        QRadioButton *other = focus == optSunday ? optMonday : optSunday;
        other->setFocus(Qt::TabFocusReason);
        other->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmCustomize::focusNextPrevChild(bool next)
{
    // The two first-day options are one tab stop, as in the platform's option
    // groups: Tab and Shift+Tab come to the checked one (日曜始まり when
    // neither is) and pass the other by; the arrow keys move between them.
    QAbstractButton *checked = m_startGroup->checkedButton();
    const QWidget *passedBy = checked == optMonday ? static_cast<QWidget *>(optSunday) : optMonday;
    QWidget *from = focusWidget();
    if (!from)
        return QDialog::focusNextPrevChild(next);
    for (QWidget *w = from;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w == from)
            return false;
        if (w == passedBy || !isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) ||
            !w->isVisibleTo(this) || !w->isEnabled())
            continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
}

} // namespace dayglass
