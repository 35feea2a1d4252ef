/*
 * Puts together the texts of the program's message boxes and shows them. Both questions go through
 * one three-button helper, which hands back an index that the caller turns into its enum value;
 * the third button must be the one that cancels. A merge result takes another path: its lists are
 * first turned into one text, which then opens a modeless box or is appended to the one still
 * showing. That box lives on after the call, so its pointer has to be handed back in for the next
 * notice to join it.
 */
#include "ui/common/messages.h"

#include "ui/common/modalbox.h"

#include <QDir>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace dayglass {
namespace {

const QString kTitle = QStringLiteral("Dayglass");

// The role only steers where the platform's layout puts the button; the answer comes from the
// button's place in the array.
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
    // For buttons added with their own text, the result of running the box is an opaque value, so
    // the pressed one is found by comparing pointers.
    for (std::size_t i = 0; i < added.size(); ++i)
        if (box.clickedButton() == added[i])
            return static_cast<int>(i);
    return 2;
}

// "202701.dat" -> "2027年1月".
QString MonthCaption(const QString &month)
{
    // The conversion to int drops the leading zero: "01" becomes 1. Digits that cannot be read
    // would show as 0.
    return QStringLiteral(u"%1年%2月").arg(month.left(4).toInt()).arg(month.mid(4, 2).toInt());
}

// The month is named once, before its first day: "202701.dat" with days 3 and 15 gives
// "2027年1月3日、15日".
QString DaysCaption(const QString &month, const QList<int> &days)
{
    QStringList named;
    for (const int day : days)
        named << QStringLiteral(u"%1日").arg(day);
    return MonthCaption(month) + named.join(QStringLiteral(u"、"));
}

} // namespace

// One month can appear in several sections, as its lists are looked at independently. A section
// without entries is left out, heading included.
QString MergeNoticeText(const FolderMerge &merge, const QString &mergedDirectory)
{
    QStringList broughtIn;
    QStringList keptBoth;
    QStringList failed;
    bool copies = false;
    for (const MonthMergeNote &month : merge.Months) {
        if (!month.BroughtIn.isEmpty())
            broughtIn << DaysCaption(month.Month, month.BroughtIn);
        if (!month.KeptBoth.isEmpty())
            keptBoth << DaysCaption(month.Month, month.KeptBoth);
        // Goes in as it stands, with no month caption put before it.
        if (!month.Error.isEmpty())
            failed << month.Error;
        copies = copies || !month.Copies.isEmpty();
    }
    QStringList parts;
    if (!broughtIn.isEmpty())
        parts << QStringLiteral(u"同期ツールが別に残していた、ほかの端末や別の保存の予定を取り込みました。\n") +
                     broughtIn.join(u'\n');
    if (!keptBoth.isEmpty())
        parts << QStringLiteral(u"次の日は、ほかの端末や別の保存と予定が食い違っていたため、両方を残しました。"
                                u"【】の見出しの下が、もう一方の予定です。\n") +
                     keptBoth.join(u'\n');
    if (!failed.isEmpty())
        parts << QStringLiteral(u"次の月は読み込みか保存ができなかったため、取り込めませんでした。\n") + failed.join(u'\n');
    if (!merge.Unreadable.isEmpty())
        parts << QStringLiteral(u"次のファイルは読み込めないため、そのままにしてあります。\n") +
                     merge.Unreadable.join(u'\n');
    // Tested before the folder is added, so moved copies alone do not produce a notice.
    if (parts.isEmpty())
        return {};
    if (copies)
        parts << QStringLiteral(u"取り込んだファイルは次のフォルダーに移してあります（記録は log.txt）。\n") +
                     QDir::toNativeSeparators(mergedDirectory);
    return parts.join(QStringLiteral("\n\n"));
}

namespace {

// A notice beside the window it tells of, not over it: the calendar stays in
// reach while it is read. A message box takes its size only as it is shown,
// so it is placed then, before it is mapped, and again when text is added.
class NoticeBox : public QMessageBox
{
public:
    NoticeBox(const QString &text, QWidget *parent)
        : QMessageBox(QMessageBox::Information, kTitle, text, QMessageBox::Ok, parent)
    {
    }

    void place()
    {
        if (!parentWidget())
            return;
        const QWidget *owner = parentWidget()->window();
        const QRect frame = owner->frameGeometry();
        const QRect screen = owner->screen()->availableGeometry();
        const int gap = 8;
        // On a screen from 0 to 1079, a box 200 high beside a window at 1000 is pulled up to 880.
        // The inner max keeps the upper bound from falling below the lower one when the box is
        // taller than the screen, which std::clamp does not allow.
        const int top = std::clamp(frame.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - height()));
        const int left = std::clamp(frame.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - width()));
        // To the right, else to the left, else below, else above; where none
        // has room, to the right as far as the screen allows.
        const QPoint places[] = {{frame.right() + 1 + gap, top},
                                 {frame.left() - gap - width(), top},
                                 {left, frame.bottom() + 1 + gap},
                                 {left, frame.top() - gap - height()}};
        for (const QPoint &place : places) {
            if (screen.contains(QRect(place, size()))) {
                move(place);
                return;
            }
        }
        // With the window filling a screen 1920 wide and a box of 400, 1928 is cut to 1520, so the
        // box overlaps the window but stays whole. A box wider than the screen starts at its left
        // edge.
        move(std::min(places[0].x(), std::max(screen.left(), screen.right() + 1 - width())), top);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        place();
    }
};

} // namespace

// `open` must be null or a box that still exists, as it is asked whether it is visible. The box
// deletes itself when closed, so a pointer kept between calls has to be cleared by then.
QMessageBox *ShowNotice(QWidget *parent, QMessageBox *open, const QString &text)
{
    if (open && open->isVisible()) {
        open->setText(open->text() + QStringLiteral("\n\n") + text);
        // The added text can change the box's size, so the spot chosen earlier may no longer fit.
        if (auto *notice = dynamic_cast<NoticeBox *>(open))
            notice->place();
        return open;
    }
    auto *box = new NoticeBox(text, parent);
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->show();
    return box;
}

void ShowMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    ExecModal(box);
}

// Cancelling is the default as well as the escape answer, so neither a stray Enter nor Escape
// discards the unsaved text.
SaveFailure AskAfterFailedSave(QWidget *parent, const QString &text)
{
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

ConflictChoice AskAboutConflict(QWidget *parent, const QString &otherNote, const QString &origin)
{
    constexpr int kShown = 400;
    // A note of exactly 400 UTF-16 units is shown whole; one of 401 is cut to 400 and gets the
    // ellipsis.
    const QString shown = otherNote.size() > kShown ? otherNote.left(kShown) + u'…' : otherNote;
    // Both values go into a single arg call, which fills the places at once: a "%1" or "%2" inside
    // the origin or the note stays as typed instead of being replaced by a second pass.
    const QString text = QStringLiteral(u"この日の予定は、開いている間に別の保存で書き換わりました。\n\n"
                                        u"%1:\n%2")
                             .arg(origin.isEmpty() ? QStringLiteral(u"もう一方の予定") : origin,
                                  shown.isEmpty() ? QStringLiteral(u"（空）") : shown);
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
