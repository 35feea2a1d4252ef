#pragma once

#include "colorchooser.h"
#include "dayglass/preferences.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace dayglass {

class frmDayglass;

// The settings dialog: eight colours, the first weekday, the single running
// copy and stay-on-top. Picked colours reach the preferences at once; the
// other choices on OK.
class frmCustomize : public QDialog
{
    Q_OBJECT

public:
    frmCustomize(frmDayglass *calendar, Preferences &prefs,
                 ColorChooser chooser = ChooseColorWithDialog);

    // Controls by their program names.
    QGroupBox *fraCalendar = nullptr;
    QGroupBox *fraMinimum = nullptr;
    QGroupBox *fraStart = nullptr;
    QRadioButton *optSunday = nullptr;
    QRadioButton *optMonday = nullptr;
    QCheckBox *chkDoubleBoot = nullptr;
    QCheckBox *chkStayOnTop = nullptr;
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
};

} // namespace dayglass
