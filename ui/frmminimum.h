#pragma once

#include "dayglass/preferences.h"
#include "windowdragger.h"

#include <QWidget>

class QLabel;

namespace dayglass {

// The one-line date bar the calendar shrinks into. Borderless, without a
// taskbar entry; every mouse button drags it, a double-click brings the
// calendar back. Its text is set from outside only.
class frmMinimum : public QWidget
{
    Q_OBJECT

public:
    // `calendar` is the calendar window, whose size at this moment gives the
    // default position.
    frmMinimum(const Preferences &prefs, QWidget *calendar);

    // Load: position from "MinLeft"/"MinTop" (defaults from the calendar
    // window's current size), stay-on-top and colours. Runs once, from the
    // constructor; a later show does not read them again.
    void setDateText(const QString &text);
    QString dateText() const;

    QLabel *lblMinimum = nullptr;

signals:
    // A double-click closed the bar: the calendar is to be shown again.
    void restoreRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override; // writes "MinLeft", "MinTop"

private:
    WindowDragger m_dragger{this};
};

} // namespace dayglass
