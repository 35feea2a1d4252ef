#include "ui/common/messages.h"

#include "ui/common/modalbox.h"

#include <QMessageBox>
#include <QPushButton>

namespace dayglass {
namespace {

const QString kTitle = QStringLiteral("Dayglass");

} // namespace

void ShowMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    ExecModal(box);
}

SaveFailure AskAfterFailedSave(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, kTitle, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *retry = box.addButton(QStringLiteral("再試行(&R)"), QMessageBox::AcceptRole);
    QPushButton *discard =
        box.addButton(QStringLiteral("保存しない(&N)"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    ExecModal(box);
    if (box.clickedButton() == retry)
        return SaveFailure::Retry;
    if (box.clickedButton() == discard)
        return SaveFailure::Discard;
    return SaveFailure::Cancel;
}

ConflictChoice AskAboutConflict(QWidget *parent, const QString &otherNote)
{
    constexpr int kShown = 400;
    const QString shown = otherNote.size() > kShown ? otherNote.left(kShown) + u'…' : otherNote;
    QMessageBox box(QMessageBox::Question, kTitle,
                    QStringLiteral("この日の予定は、開いている間にほかで保存されました。\n\n"
                                   "ほかで保存された予定:\n%1")
                        .arg(shown.isEmpty() ? QStringLiteral("（空）") : shown),
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *both = box.addButton(QStringLiteral("両方残す(&B)"), QMessageBox::AcceptRole);
    QPushButton *mine =
        box.addButton(QStringLiteral("入力した予定で上書き(&W)"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(both);
    box.setEscapeButton(cancel);
    ExecModal(box);
    if (box.clickedButton() == both)
        return ConflictChoice::KeepBoth;
    if (box.clickedButton() == mine)
        return ConflictChoice::Overwrite;
    return ConflictChoice::Cancel;
}

} // namespace dayglass
