#pragma once

#include "dayglass/preferences.h"
#include "ui/common/windowdragger.h"

#include <QSizeF>
#include <QWidget>

#include <optional>

class QLabel;

namespace dayglass {

// The one-line date bar the calendar shrinks into. Borderless, without a
// taskbar entry; every mouse button drags it, a double-click brings the
// calendar back. Its text is set from outside only.
//
// The bar deletes itself when it is closed (Qt::WA_DeleteOnClose, set by the
// constructor), so its owner holds it in a QPointer and makes a new one for
// the next use. It has no parent: it lives beside the calendar, not in it.
class frmMinimum : public QWidget
{
    Q_OBJECT

public:
    // Load: position from "MinLeft"/"MinTop" (defaults centre a window of the
    // calendar window's current size on the screen), then stay-on-top, then
    // colours. Runs once, here; a later show does not read them again.
    // `calendar` is only measured, never kept; null measures the bar itself.
    // `calendarTwips`, when given, is the calendar's size in twips as the
    // program set it, measured instead of its rounded pixels.
    frmMinimum(const Preferences &prefs, QWidget *calendar,
               std::optional<QSizeF> calendarTwips = std::nullopt);

    // The date text, shown as plain text.
    void setDateText(const QString &text);
    QString dateText() const;

    // Whether the last close wrote the position (true before any close).
    bool positionWritten() const { return m_positionWritten; }

    QLabel *lblMinimum = nullptr;

signals:
    // A double-click closed the bar (its position is written by then): the
    // calendar is to be shown again.
    void restoreRequested();
    // The close could not write the bar's position to the settings store.
    void settingsNotWritten();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override; // writes "MinLeft", "MinTop"

private:
    void createLabel();
    void placeBar(const QWidget *calendar, std::optional<QSizeF> calendarTwips);
    void applyColors(const Preferences &prefs);

    WindowDragger m_dragger{this};
    bool m_positionWritten = true;
};

} // namespace dayglass
