// The calendar window's popup menu and the commands it runs: remember the
// position, the settings dialog (and the window colours it sets, as start-up
// does) and the About box (最小化 is the date bar's).

#include "ui/calendar/frmdayglass.h"

#include "platform/autostart.h"
#include "platform/platform.h"
#include "settings/settingsstore.h"
#include "ui/common/colors.h"
#include "ui/common/colorscheme.h"
#include "ui/common/modalbox.h"
#include "ui/common/twips.h"
#include "ui/dialogs/frmcustomize.h"
#include "ui/dialogs/frmmenu.h"
#include "ui/dialogs/frmsearch.h"
#include "ui/dialogs/frmversion.h"

#include <QCoreApplication>
#include <QLabel>

namespace dayglass {

void frmDayglass::ShowPopupMenu(const QPoint &globalPos)
{
    if (!m_menu) {
        m_menu = new frmMenu(this);
        ConnectMenu(*m_menu);
    }
    m_menu->PopupAt(globalPos);
}

void frmDayglass::ConnectMenu(frmMenu &menu)
{
    connect(&menu, &frmMenu::rememberChosen, this, &frmDayglass::RememberPosition);
    connect(&menu, &frmMenu::settingChosen, this, &frmDayglass::OpenSettings);
    connect(&menu, &frmMenu::minimumChosen, this, &frmDayglass::Minimize);
    connect(&menu, &frmMenu::versionChosen, this, &frmDayglass::OpenVersion);
    connect(&menu, &frmMenu::searchChosen, this, &frmDayglass::OpenSearch);
    connect(&menu, &frmMenu::exitChosen, this, &QWidget::close);
}

void frmDayglass::RememberPosition()
{
    if (!WriteWindowPosition(StoredWindow::Calendar, {static_cast<float>(LeftTwips(this)),
                                                      static_cast<float>(TopTwips(this))}))
        ReportSettingsFailure(QStringLiteral("位置を記憶できませんでした。"));
}

void frmDayglass::OpenSettings()
{
    frmCustomize dialog(this, m_prefs);
    ConnectSettings(dialog);
    ExecModal(dialog);
}

void frmDayglass::ApplyWindowColors()
{
    setAutoFillBackground(true);
    // The window's children take their text colours from this scheme too.
    const QPalette scheme = SchemeOn(m_prefs.BGColor);
    QPalette palette = scheme;
    palette.setColor(QPalette::Window, ToQColor(m_prefs.BGColor));
    setPalette(palette);
    SetForeColor(lblThisMonth, m_prefs.MonthColor, scheme);
    if (lblHoliday)
        SetForeColor(lblHoliday, m_prefs.HolidayColor, scheme);
}

void frmDayglass::ConnectSettings(frmCustomize &dialog)
{
    connect(&dialog, &frmCustomize::colorsChosen, this, &frmDayglass::ApplyWindowColors);
    connect(&dialog, &frmCustomize::doubleBootChosen, this, [this](bool doubleBoot) {
        if (!WriteDoubleBoot(doubleBoot))
            ReportSettingsFailure();
    });
    connect(&dialog, &frmCustomize::choicesChosen, this, [this] {
        ApplyStayOnTop(this, m_prefs.StayOnTop);
        Redraw();
    });
    connect(&dialog, &frmCustomize::startAtLoginChosen, this, [this](bool start) {
        // The copy running now is the one to start: installed, or portable.
        // Ticked, an entry that starts another (a copy moved since) is
        // pointed at this one.
        const QString program = QCoreApplication::applicationFilePath();
        if (start ? StartsAtLoginAs(program) : !StartsAtLogin())
            return;
        QString error;
        if (!SetStartsAtLogin(start, program, &error))
            m_prompts.message(this, QStringLiteral(u"ログイン時の起動を%1できませんでした。\n%2")
                                        .arg(start ? QStringLiteral(u"設定") : QStringLiteral(u"解除"), error));
    });
}

void frmDayglass::OpenSearch()
{
    std::optional<OleDate> chosen;
    {
        frmSearch dialog(this, m_editor.Directory());
        connect(&dialog, &frmSearch::dayChosen, this, [&chosen](OleDate day) { chosen = day; });
        ExecModal(dialog);
    }
    if (chosen)
        ShowDay(*chosen);
}

void frmDayglass::ShowDay(OleDate day)
{
    // Paged there as by the month keys: the grid shows day 1's month.
    m_state.ShownDate = MakeDate(YearOf(day), MonthOf(day), 1);
    Redraw();
    OpenDayEditor(CellOfDay(m_state.FirstCell, DayOf(day)));
}

void frmDayglass::OpenVersion()
{
    frmVersion box(this);
    ExecModal(box);
}

} // namespace dayglass
