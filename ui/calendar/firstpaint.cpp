/*
 * An event filter arms a single-shot timer when the window shows, the first paint cuts its wait to
 * zero, and the timeout runs the work.
 */
#include "ui/calendar/firstpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace dayglass {

AfterFirstPaint::AfterFirstPaint(QWidget *window, std::function<void()> work)
    : QObject(window), m_work(std::move(work)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(2000);
    connect(m_timer, &QTimer::timeout, this, &AfterFirstPaint::run);
    window->installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (m_done || watched != parent())
        return false;
    // Interval zero also marks a paint already seen, so later paints do not restart the timer.
    if (event->type() == QEvent::Paint && m_timer->interval() != 0) {
        // Painted: what waits runs as soon as the paint is on the screen.
        m_timer->setInterval(0);
        m_timer->start();
    } else if (event->type() == QEvent::Show && !m_timer->isActive()) {
        m_timer->start();
    }
    return false;
}

void AfterFirstPaint::run()
{
    // Set before the work runs, so isDone() is already true while m_work executes.
    if (std::exchange(m_done, true))
        return;
    parent()->removeEventFilter(this);
    m_work();
}

} // namespace dayglass
