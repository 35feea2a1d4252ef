#pragma once

#include "dayglass/preferences.h"
#include "settings/twipspoint.h"
#include "ui/common/windowdragger.h"

#include <QSizeF>
#include <QWidget>

#include <functional>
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
    // Where the bar is kept, given the place a window of the calendar's size
    // would have centred on the screen (the calendar reads it from the store).
    using StoredPlace = std::function<TwipsPoint(const TwipsPoint &centred)>;

    // Load: the stored place (none given: centred, as with nothing stored),
    // then stay-on-top, then colours. Runs once, here; a later show does not
    // read them again. `calendar` is only measured, never kept; null measures
    // the bar itself. `calendarTwips`, when given, is the calendar's size in
    // twips as the program set it, measured instead of its rounded pixels.
    frmMinimum(const Preferences &prefs, QWidget *calendar,
               std::optional<QSizeF> calendarTwips = std::nullopt,
               const StoredPlace &storedPlace = {});

    // The date text, shown as plain text.
    void setDateText(const QString &text);
    QString dateText() const;

    QLabel *lblMinimum = nullptr;

signals:
    // The bar is closing where it stands, in twips: the calendar keeps the
    // place before the close goes on.
    void closing(dayglass::TwipsPoint position);
    // A double-click closed the bar (its place is kept by then): the
    // calendar is to be shown again.
    void restoreRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override; // tells where it closed

private:
    void createLabel();
    void placeBar(const QWidget *calendar, std::optional<QSizeF> calendarTwips,
                  const StoredPlace &storedPlace);
    void applyColors(const Preferences &prefs);

    WindowDragger m_dragger{this};
};

} // namespace dayglass
