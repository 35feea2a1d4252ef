// The yardstick for start-up: a bare Qt window with 45 labels, shown at once.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(103, 117);
    for (int i = 0; i < 45; ++i) {
        auto *label = new QLabel(QString::number(i % 31 + 1), &window);
        label->setGeometry((i % 7) * 15, 16 + (i / 7) * 15, 15, 15);
        label->setAlignment(Qt::AlignCenter);
    }
    window.show();
    return QApplication::exec();
}
