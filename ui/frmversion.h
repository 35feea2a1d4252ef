#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace dayglass {

// The About box: name and version, the program icon and an OK button.
class frmVersion : public QDialog
{
    Q_OBJECT

public:
    explicit frmVersion(QWidget *parent = nullptr);

    QLabel *Label2 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *cmdOK = nullptr;
};

} // namespace dayglass
