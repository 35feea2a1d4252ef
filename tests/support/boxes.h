#pragma once

// Reading a message box the code under test opens and waits in.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace dayglass::test {

// What a message box showed.
struct ShownBox
{
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

// Once the event loop runs, waits up to five seconds for a modal window; when
// it is a message box, reads it into `shown` and has `close` close it. Set up
// just before the call that opens the box; `shown` must outlive that call.
inline void ReadNextBox(QObject *context, ShownBox &shown,
                        std::function<void(QMessageBox *)> close)
{
    QTimer::singleShot(0, context, [&shown, close = std::move(close)] {
        QWidget *open = nullptr;
        if (!QTest::qWaitFor([&] { return (open = QApplication::activeModalWidget()); }, 5000))
            return;
        if (auto *box = qobject_cast<QMessageBox *>(open)) {
            shown.text = box->text();
            shown.format = box->textFormat();
            close(box);
        }
    });
}

} // namespace dayglass::test
