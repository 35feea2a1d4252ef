/*
 * Builds the program's message boxes and runs them through ExecModal. The two questions share
 * AskWithThreeButtons, which returns a button index that each caller maps to its own enum, so the
 * order of the buttons and the case labels must stay in step.
 */
#include "ui/common/messages.h"

#include "ui/common/modalbox.h"

#include <QMessageBox>
#include <QPushButton>

#include <array>

namespace dayglass {
namespace {

const QString kTitle = QStringLiteral("Dayglass");

struct Button
{
    QString text;
    QMessageBox::ButtonRole role;
};

// Asks `text` with three buttons and returns the index of the one pressed;
// the last one is the escape button and what a box closed otherwise gives,
// and `defaultIndex` names the default button.
int AskWithThreeButtons(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                        const std::array<Button, 3> &buttons, int defaultIndex)
{
    QMessageBox box(icon, kTitle, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    std::array<QPushButton *, 3> added{};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        added[i] = box.addButton(buttons[i].text, buttons[i].role);
    box.setDefaultButton(added[static_cast<std::size_t>(defaultIndex)]);
    box.setEscapeButton(added[2]);
    ExecModal(box);
    // With custom buttons the result of exec() is no usable index, so the pressed button is found
    // by its pointer.
    for (std::size_t i = 0; i < added.size(); ++i)
        if (box.clickedButton() == added[i])
            return static_cast<int>(i);
    return 2;
}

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
    // Index 2, cancel, is the default, so a stray Enter neither retries nor discards.
    switch (AskWithThreeButtons(parent, QMessageBox::Warning, text,
                                {{{QStringLiteral("再試行(&R)"), QMessageBox::AcceptRole},
                                  {QStringLiteral("保存しない(&N)"), QMessageBox::DestructiveRole},
                                  {QStringLiteral("キャンセル"), QMessageBox::RejectRole}}},
                                2)) {
    case 0: return SaveFailure::Retry;
    case 1: return SaveFailure::Discard;
    default: return SaveFailure::Cancel;
    }
}

ConflictChoice AskAboutConflict(QWidget *parent, const QString &otherNote)
{
    constexpr int kShown = 400;
    // A note of 401 UTF-16 units shows its first 400 and an ellipsis; one of exactly 400 is shown
    // whole.
    const QString shown = otherNote.size() > kShown ? otherNote.left(kShown) + u'…' : otherNote;
    // The note goes in through a single arg(), so a %1 inside it is not substituted again.
    const QString text = QStringLiteral("この日の予定は、開いている間にほかで保存されました。\n\n"
                                        "ほかで保存された予定:\n%1")
                             .arg(shown.isEmpty() ? QStringLiteral("（空）") : shown);
    // Index 0 is the default, so a plain Enter picks the choice that keeps both texts.
    switch (AskWithThreeButtons(
        parent, QMessageBox::Question, text,
        {{{QStringLiteral("両方残す(&B)"), QMessageBox::AcceptRole},
          {QStringLiteral("入力した予定で上書き(&W)"), QMessageBox::DestructiveRole},
          {QStringLiteral("キャンセル"), QMessageBox::RejectRole}}},
        0)) {
    case 0: return ConflictChoice::KeepBoth;
    case 1: return ConflictChoice::Overwrite;
    default: return ConflictChoice::Cancel;
    }
}

} // namespace dayglass
