// The yardstick for start-up: a bare Qt window with 45 labels, shown at once.
// Like the calendar it shows a Japanese title and weekday names over 37 day
// numbers, so it loads a Japanese font as the calendar must; with
// --numbers it shows numbers only.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    const bool numbersOnly = argc > 1 && std::strcmp(argv[1], "--numbers") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(103, 117);
    auto *title = new QLabel(numbersOnly ? QStringLiteral("1997 11") : QStringLiteral("1997年11月"),
                             &window);
    title->setGeometry(16, 0, 73, 15);
    title->setAlignment(Qt::AlignCenter);
    const QString weekdays = QStringLiteral("日月火水木金土");
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(numbersOnly ? QString::number(i) : QString(weekdays[i]), &window);
        label->setGeometry(i * 15, 16, 15, 15);
        label->setAlignment(Qt::AlignCenter);
    }
    for (int i = 0; i < 37; ++i) {
        auto *label = new QLabel(QString::number(i % 31 + 1), &window);
        label->setGeometry((i % 7) * 15, 31 + (i / 7) * 15, 15, 15);
        label->setAlignment(Qt::AlignCenter);
    }
    window.show();
    return QApplication::exec();
}
