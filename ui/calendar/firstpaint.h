#pragma once

#include <QObject>

#include <functional>

class QTimer;
class QWidget;

namespace dayglass {

// Runs what a window's first look does not need once the window has been
// painted, or two seconds after its show when no paint comes (a window that
// opened where nothing of it can be seen). Once only, from the event loop.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *window, std::function<void()> work);

    bool isDone() const { return m_done; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();

    std::function<void()> m_work;
    QTimer *m_timer = nullptr;
    bool m_done = false;
};

} // namespace dayglass
