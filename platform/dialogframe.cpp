#include "platform/dialogframe.h"

#include "platform/x11/x11frame.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace dayglass {
namespace {

class ReachableKeeper : public QObject
{
public:
    ReachableKeeper(QWidget *dialog, TaskbarEntry entry) : QObject(dialog), m_dialog(dialog), m_entry(entry) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_dialog)
            return false;
        if (event->type() == QEvent::WindowStateChange &&
            (m_dialog->windowState() & Qt::WindowMinimized)) {
            // After the change is over: the window system is still busy with it.
            QMetaObject::invokeMethod(this, &ReachableKeeper::restore, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Show && !event->spontaneous() &&
                   m_entry == TaskbarEntry::Listed) {
            // A window type would keep it out of the taskbar: the Motif
            // hints ask instead, before the map and once more after it, as
            // Qt writes its own at the map. IceWM and mutter honour them;
            // openbox takes minimize away only from toolbar and menu
            // windows, kwin only from those it keeps out of the taskbar, so
            // there the dialog comes back at once if it is minimized.
            // mutter keeps every dialog that has an owner out of the
            // taskbar: there it is framed as a normal window, still kept
            // above the calendar.
            const QString manager = X11WindowManagerName();
            if (manager == QLatin1String("GNOME Shell") || manager == QLatin1String("Mutter"))
                PreferX11WindowType(m_dialog, "_NET_WM_WINDOW_TYPE_NORMAL");
            OfferOnlyMoveAndClose(m_dialog);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_dialog && m_dialog->isVisible())
                        OfferOnlyMoveAndClose(m_dialog);
                },
                Qt::QueuedConnection);
        } else if (event->type() == QEvent::Show && !event->spontaneous()) {
            // Some managers offer minimize whatever the hints ask, and
            // minimize the dialog's owner with it; each offers none for some
            // window type, and still frames such a window with its title
            // and close box. The type is written before the map.
            const QString manager = X11WindowManagerName();
            // kwin: for any window but a normal one or a dialog.
            if (manager == QLatin1String("KWin"))
                PreferX11WindowType(m_dialog, "_NET_WM_WINDOW_TYPE_UTILITY");
            // Openbox: for a few types, not a dialog or a tool window. It
            // reads a changed type too, so it is written once more after
            // the map.
            if (manager == QLatin1String("Openbox")) {
                PreferX11WindowType(m_dialog, "_NET_WM_WINDOW_TYPE_TOOLBAR");
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        if (m_dialog && m_dialog->isVisible())
                            PreferX11WindowType(m_dialog, "_NET_WM_WINDOW_TYPE_TOOLBAR");
                    },
                    Qt::QueuedConnection);
            }
        } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
            if (QWidget *owner = m_dialog->parentWidget())
                Unminimize(owner->window());
        }
        return false;
    }

private:
    void restore()
    {
        if (!m_dialog || !m_dialog->isVisible())
            return;
        if (QWidget *owner = m_dialog->parentWidget())
            Unminimize(owner->window());
        Unminimize(m_dialog);
        m_dialog->raise();
        m_dialog->activateWindow();
    }

    QPointer<QWidget> m_dialog;
    TaskbarEntry m_entry;
};

} // namespace

void Unminimize(QWidget *window)
{
    if (window->isVisible() && (window->windowState() & Qt::WindowMinimized))
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

// Marks a dialog that is kept already.
constexpr char kKeptProperty[] = "dayglassKeptReachable";

void KeepDialogReachable(QWidget *dialog, TaskbarEntry entry)
{
    if (KeptReachable(dialog))
        return;
    dialog->setProperty(kKeptProperty, true);
    dialog->installEventFilter(new ReachableKeeper(dialog, entry));
}

bool KeptReachable(const QWidget *dialog)
{
    return dialog->property(kKeptProperty).toBool();
}

} // namespace dayglass
