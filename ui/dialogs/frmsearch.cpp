#include "ui/dialogs/frmsearch.h"

#include "platform/dialogframe.h"
#include "platform/platform.h"
#include "ui/common/screencentring.h"
#include "ui/common/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace dayglass {
namespace {

constexpr int kTypingPauseMs = 120;
constexpr int kShownRows = 500;

enum Role { DateRole = Qt::UserRole, FirstLineRole, LineRole, LineIsFirstRole, MatchFromRole, MatchLengthRole };

// A row: the day, the note's first line, and the match in bold; a match in
// a later line follows the first line with the line it is in.
class FoundRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, view);

        const QString line = index.data(LineRole).toString();
        const int from = index.data(MatchFromRole).toInt();
        const int length = index.data(MatchLengthRole).toInt();
        const QString day = OleDateCaption(index.data(DateRole).toDouble());
        QRect area = option.rect.adjusted(4, 0, -4, 0);
        painter->save();
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        QFont normal = option.font;
        QFont bold = normal;
        bold.setBold(true);
        // The day in a column of its own, wide enough for any date.
        painter->setFont(normal);
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, day);
        area.setLeft(area.left() + QFontMetrics(normal).horizontalAdvance(QStringLiteral("0000/00/00  ")));
        QList<std::pair<QString, bool>> pieces;
        const QString firstLine = index.data(FirstLineRole).toString();
        if (!index.data(LineIsFirstRole).toBool())
            pieces << std::pair{firstLine + QStringLiteral(u"  …  "), false};
        pieces << std::pair{line.left(from), false} << std::pair{line.mid(from, length), true}
               << std::pair{line.mid(from + length), false};
        for (const auto &[text, isMatch] : pieces) {
            if (area.width() <= 0)
                break;
            painter->setFont(isMatch ? bold : normal);
            const QFontMetrics metrics(painter->font());
            const QString shown = metrics.elidedText(text, Qt::ElideRight, area.width());
            painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, shown);
            area.setLeft(area.left() + metrics.horizontalAdvance(shown));
            if (shown != text)
                break;
        }
        painter->restore();
    }

    // A little air between the rows, which are read down a long list.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(size.height() + 6);
        return size;
    }

    static QString OleDateCaption(OleDate date) { return QString::fromStdString(FormatDate(date, "yyyy/m/d")); }
};

} // namespace

frmSearch::frmSearch(QWidget *calendar, const QString &notesDirectory)
    : QDialog(calendar, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_search(notesDirectory), m_centring(new ScreenCentring(this))
{
    setWindowTitle(QStringLiteral("予定を検索"));
    setModal(true);
    txtFind = new QLineEdit(this);
    txtFind->setAccessibleName(QStringLiteral("検索する文字"));
    txtFind->setPlaceholderText(QStringLiteral(u"探す文字を入力"));
    lstFound = new QListWidget(this);
    lstFound->setAccessibleName(QStringLiteral("見つかった予定"));
    lstFound->setItemDelegate(new FoundRowDelegate(lstFound));
    lstFound->setUniformItemSizes(true);
    lblUnreadable = new QLabel(this);
    lblUnreadable->setWordWrap(true);
    lblUnreadable->setTextFormat(Qt::PlainText);
    lblUnreadable->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtFind);
    layout->addWidget(lstFound);
    layout->addWidget(lblUnreadable);
    // A fixed size, as the other dialogs: a resizable window is offered a
    // maximize by some managers (kwin) whatever its hints ask.
    setFixedSize(TwipsRect(0, 0, 7200, 5400, ScreenOf(this)).size());

    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(kTypingPauseMs);
    connect(m_typing, &QTimer::timeout, this, &frmSearch::searchNow);
    connect(txtFind, &QLineEdit::textEdited, m_typing, qOverload<>(&QTimer::start));
    connect(lstFound, &QListWidget::itemActivated, this, &frmSearch::chooseCurrent);
    txtFind->setFocus();
    // A tool window, as the About box: a title and a close box, nothing to
    // minimize or maximize it by, and no taskbar entry; kept where the user
    // can reach it, and centred before it first shows.
    KeepOffTaskbar(this);
    KeepDialogReachable(this);
    m_centring->centre();
}

void frmSearch::searchNow()
{
    m_typing->stop();
    if (!m_search.isLoaded()) {
        m_search.load();
        if (!m_search.unreadable().isEmpty()) {
            lblUnreadable->setText(QStringLiteral(u"読み込めなかったファイル:\n") +
                                   m_search.unreadable().join(u'\n'));
            lblUnreadable->show();
        }
    }
    lstFound->clear();
    for (const NoteFound &found : m_search.find(txtFind->text(), kShownRows)) {
        const OleDate date = MakeDate(found.Year, found.Month, found.Day);
        // The plain text is what a screen reader says of the row.
        QString text = FoundRowDelegate::OleDateCaption(date) + u' ' + found.FirstLine;
        if (!found.LineIsFirst)
            text += QStringLiteral(u" … ") + found.Line;
        auto *item = new QListWidgetItem(text, lstFound);
        item->setData(DateRole, date);
        item->setData(FirstLineRole, found.FirstLine);
        item->setData(LineRole, found.Line);
        item->setData(LineIsFirstRole, found.LineIsFirst);
        item->setData(MatchFromRole, static_cast<int>(found.MatchFrom));
        item->setData(MatchLengthRole, static_cast<int>(found.MatchLength));
    }
    if (lstFound->count() > 0)
        lstFound->setCurrentRow(0);
}

void frmSearch::chooseCurrent()
{
    // Once: Enter in the list is the list's own (itemActivated) and then
    // reaches the dialog as well.
    const QListWidgetItem *item = lstFound->currentItem();
    if (!item || m_chosen)
        return;
    m_chosen = true;
    const OleDate day = item->data(DateRole).toDouble();
    accept();
    emit dayChosen(day);
}

void frmSearch::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Typed and Enter at once: the search the typing waits for comes first.
        if (m_typing->isActive())
            searchNow();
        chooseCurrent();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // From the field, the arrows move through the days found.
        if (txtFind->hasFocus() && lstFound->count() > 0) {
            const int row = std::clamp(lstFound->currentRow() + (event->key() == Qt::Key_Down ? 1 : -1), 0,
                                       lstFound->count() - 1);
            lstFound->setCurrentRow(row);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void frmSearch::setVisible(bool visible)
{
    if (visible)
        m_centring->show([this] { QDialog::setVisible(true); });
    else
        QDialog::setVisible(false);
}

} // namespace dayglass
