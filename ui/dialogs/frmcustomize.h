#pragma once

#include "dayglass/preferences.h"
#include "ui/common/colorchooser.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace dayglass {

class ScreenCentring;

// The settings dialog: eight colours, the first weekday, the single running
// copy, stay-on-top, whether the holidays follow the law of each year and
// whether the program starts at login.
// Picked colours reach the preferences at once; the other choices on OK,
// which tells the calendar through the signals below, in their order. The
// dialog neither changes the calendar nor writes the settings store itself.
class frmCustomize : public QDialog
{
    Q_OBJECT

public:
    frmCustomize(QWidget *calendar, Preferences &prefs,
                 ColorChooser chooser = ChooseColorWithDialog);

    // Controls by their program names.
    QGroupBox *fraCalendar = nullptr;
    QGroupBox *fraMinimum = nullptr;
    QGroupBox *fraStart = nullptr;
    QRadioButton *optSunday = nullptr;
    QRadioButton *optMonday = nullptr;
    QCheckBox *chkDoubleBoot = nullptr;
    QCheckBox *chkStayOnTop = nullptr;
    QCheckBox *chkHolidayLaw = nullptr;
    QCheckBox *chkStartAtLogin = nullptr;
    QPushButton *cmdDefault = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QLabel *lblCalBack = nullptr;
    QLabel *lblCalMonth = nullptr;
    QLabel *lblCalToday = nullptr;
    QLabel *lblCalLetter = nullptr;
    QLabel *lblCalHoliday = nullptr;
    QLabel *lblCalSaturday = nullptr;
    QLabel *lblMinBack = nullptr;
    QLabel *lblMinLetter = nullptr;
    QPushButton *cmdCalBackAppoint = nullptr;
    QPushButton *cmdCalMonthAppoint = nullptr;
    QPushButton *cmdCalTodayAppoint = nullptr;
    QPushButton *cmdCalLetterAppoint = nullptr;
    QPushButton *cmdCalHolidayAppoint = nullptr;
    QPushButton *cmdCalSaturdayAppoint = nullptr;
    QPushButton *cmdMinBack = nullptr;
    QPushButton *cmdMinLetter = nullptr;

    // Shown where the constructor centred it (see ScreenCentring).
    void setVisible(bool visible) override;

signals:
    // OK was pressed: first, the colours picked are final.
    void colorsChosen();
    // Then the single-copy choice is in the preferences, to be stored.
    void doubleBootChosen(bool doubleBoot);
    // Then the first weekday, stay-on-top and the holiday law are in the
    // preferences.
    void choicesChosen();
    // Last, whether the program is to start at login; the calendar keeps
    // that in the desktop's autostart entry, not in the preferences.
    void startAtLoginChosen(bool start);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // One of the eight colour rows: its swatch and the preference it shows.
    struct ColorRow
    {
        QLabel *swatch = nullptr;
        OLE_COLOR Preferences::*field = nullptr;
        // The back colour the row's colour is painted on, for a system colour.
        OLE_COLOR Preferences::*background = nullptr;
    };

    void createColorFrames();
    void createChoices();
    void createButtons();
    void setTabOrderChain();
    void nameControls();
    QPushButton *addColorRow(QGroupBox *frame, int top, const QString &caption, QLabel *&swatch,
                             OLE_COLOR Preferences::*field);
    QRect twips(int left, int top, int width, int height) const;
    void loadPreferences();
    void showSwatch(const ColorRow &row);
    void pickColor(const ColorRow &row);
    void cmdDefault_Click();
    void cmdOK_Click();

    Preferences &m_prefs;
    ColorChooser m_chooser;
    OLE_COLOR m_chooserColor = 0; // black until a colour is chosen in this dialog
    QButtonGroup *m_startGroup = nullptr;
    std::array<ColorRow, 8> m_rows{};
    int m_rowCount = 0;
    ScreenCentring *m_centring = nullptr;
};

} // namespace dayglass
