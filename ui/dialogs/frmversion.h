#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace dayglass {

class ScreenCentring;

// The About box: name and version, the program icon and an OK button. A
// fixed-size dialog with a close box only, centred on the screen when shown.
// OK (a click, Enter or Space) and the close box close it; Escape does
// nothing.
class frmVersion : public QDialog
{
    Q_OBJECT

public:
    explicit frmVersion(QWidget *parent = nullptr);

    QLabel *Label2 = nullptr;
    QLabel *Image1 = nullptr;
    QFrame *Line1 = nullptr;
    QPushButton *cmdOK = nullptr;

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();

    ScreenCentring *m_centring = nullptr;
    bool m_centred = false;
};

} // namespace dayglass
