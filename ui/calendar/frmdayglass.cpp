#include "ui/calendar/frmdayglass.h"

#include "notes/basecopy.h"
#include "notes/notesfolder.h"
#include "notes/noteswatcher.h"
#include "platform/busywait.h"
#include "platform/platform.h"
#include "platform/singleinstance.h"
#include "settings/settingsstore.h"
#include "ui/calendar/accessiblenames.h"
#include "ui/calendar/application.h"
#include "ui/calendar/daytooltips.h"
#include "ui/calendar/firstpaint.h"
#include "ui/calendar/noteedit.h"
#include "ui/common/colorscheme.h"
#include "ui/common/twips.h"
#include "ui/dialogs/frmmenu.h"
#include "ui/dialogs/frmminimum.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QTimer>

namespace dayglass {
namespace {

constexpr int kTimerInterval = 60000;

const QString kRangeMessage =
    QStringLiteral("私は100年1月から9999年12月までしか表示できません。(T-T)");
const QString kUncheckedMessage =
    QStringLiteral("ほかに起動しているDayglassがあるか確かめられませんでした。"
                   "このまま起動します。\n\n%1");

} // namespace

frmDayglass::frmDayglass(Preferences &prefs, const QString &notesDirectory, QWidget *parent)
    : QWidget(parent),
      m_prefs(prefs),
      // Only the program's own notes folder has bases and a machine id kept
      // in the state folder: a window given its folder (a test) keeps them
      // in memory.
      m_editor(notesDirectory.isEmpty() ? NotesDirectory() : notesDirectory,
               notesDirectory.isEmpty() ? StateDirectory() : QString()),
      m_clock(&Now)
{
    setWindowTitle(QStringLiteral("Dayglass"));
    m_prompts.notice = [this](QWidget *owner, const QString &text) {
        m_notice = ShowNotice(owner, m_notice, text);
    };
    MakeToolWindow(this);
    InstallBusyWait();
    m_labels.create(this);
    lblLastMonth = m_labels.lastMonth;
    lblThisMonth = m_labels.title;
    lblNextMonth = m_labels.nextMonth;
    NameNavigationAreas(lblLastMonth, lblThisMonth, lblNextMonth);
    WhenReaderStarts(this, [this] {
        NameDayCells();
        if (m_firstPaint->isDone())
            EnsureEditor();
    });
    new DayToolTips(this, m_labels.days(), m_state, m_editor);
    m_labels.place(ScreenOf(this));
    setWidthTwips(CollapsedWidth);

    m_firstPaint = new AfterFirstPaint(this, [this] { afterFirstPaint(); });

    m_modifierTaps.watchInputMethod(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(kTimerInterval);
    Timer1->setTimerType(Qt::CoarseTimer);
    connect(Timer1, &QTimer::timeout, this, &frmDayglass::Timer1_Timer);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &frmDayglass::CommitSessionData);
    // While the editor is closed the window itself holds the keyboard focus:
    // the year keys work, and no caret blinks in the hidden note field.
    setFocus();
}

frmDayglass::~frmDayglass()
{
    if (m_dateBar)
        m_dateBar->disconnect(this);
    delete m_dateBar;
    delete m_menu;
}

int frmDayglass::px(double twips) const
{
    return TwipsToPixels(twips, ScreenOf(this));
}

void frmDayglass::setWidthTwips(int twips)
{
    setFixedSize(px(twips), px(kCalendarHeight));
}

bool frmDayglass::Load()
{
    setWidthTwips(CollapsedWidth);
    const TwipsPoint centred = CentredTwips(ScreenOf(this), widthTwips(), kCalendarHeight);
    const TwipsPoint position = ReadWindowPosition(StoredWindow::Calendar, centred);
    MoveToStoredTwips(this, position.x, position.y, centred.x, centred.y);

    m_prefs = ReadPreferences();
    // Every copy registers, so that a later copy that may not run beside
    // others finds it, whether or not this one may.
    m_singleInstance = std::make_unique<SingleInstance>();
    switch (m_singleInstance->start(m_prefs.DoubleBoot)) {
    case SingleInstance::Start::AnotherRuns: return false;
    case SingleInstance::Start::Unchecked:
        if (m_prefs.DoubleBoot) {
            // The box comes before the first paint, which would bring the icon.
            InstallProgramIcon();
            m_prompts.message(nullptr, kUncheckedMessage.arg(m_singleInstance->errorString()));
        }
        // Asked to end while the message was open: the exit sequence has run.
        if (m_unloaded)
            return false;
        break;
    case SingleInstance::Start::Registered: break;
    }
    connect(m_singleInstance.get(), &SingleInstance::showRequested, this,
            &frmDayglass::ComeToFront);

    ApplyStayOnTop(this, m_prefs.StayOnTop);
    BackToToday(m_state, now());
    ApplyWindowColors();
    Redraw();
    Timer1->start();
    return true;
}

void frmDayglass::Redraw()
{
    dayglass::Redraw(m_state, m_grid, m_prefs, now());
    m_labels.paint(m_grid, SchemeOn(m_prefs.BGColor));
    // The day cells are named for screen readers from the first paint on, or
    // at once while a reader listens.
    if (m_cellsNamed || ReaderListens())
        NameDayCells();
}

// --- navigation ---------------------------------------------------------

void frmDayglass::navigate(const NavigationResult &result)
{
    m_state.ShownDate = result.ShownDate;
    if (result.RangeMessage)
        showRangeMessage();
    Redraw();
}

void frmDayglass::showRangeMessage()
{
    // A held year key pages no further behind the message: the box takes the
    // keyboard, so its release would never reach the window.
    m_keyRepeat.stop();
    m_prompts.message(this, kRangeMessage);
}

void frmDayglass::ShowPreviousMonth() { navigate(PreviousMonth(m_state.ShownDate)); }
void frmDayglass::ShowNextMonth() { navigate(NextMonth(m_state.ShownDate)); }
void frmDayglass::ShowNextYear() { navigate(NextYear(m_state.ShownDate)); }
void frmDayglass::ShowPreviousYear() { navigate(PreviousYear(m_state.ShownDate)); }

void frmDayglass::ShowToday()
{
    BackToToday(m_state, now());
    Redraw();
}

void frmDayglass::Timer1_Timer()
{
    const OleDate current = now();
    if (!MidnightRefreshDue(current, m_state.RefreshedFor))
        return;
    BackToToday(m_state, current);
    Redraw();
    DateBar()->setDateText(QString::fromStdString(FormatDate(current, "yyyy/m/d/(aaa)")));
}

void frmDayglass::pageFor(Qt::Key held)
{
    if (held == Qt::Key_Shift)
        ShowNextYear();
    else
        ShowPreviousYear();
}

void frmDayglass::onYearKey(const QKeyEvent *event)
{
    // While an input method composes text in the note, Shift and Ctrl are
    // its keys (a kana / alphanumeric switch, a conversion): it may pass their
    // key-downs on and keep the key-ups, so they neither page nor repeat.
    if (txtSchedule && static_cast<const NoteEdit *>(txtSchedule)->isComposing()) {
        m_keyRepeat.stop();
        m_modifierTaps.drop();
        Redraw();
        return;
    }
    m_keyRepeat.keyDown(*event);
    // In the note, a tap of Shift or Ctrl alone may be the input method's
    // switch: it pages once that is ruled out (modifiertaps.h).
    if (txtSchedule && txtSchedule->hasFocus() && m_modifierTaps.holdBack(*event))
        return;
    m_modifierTaps.otherKeyDown(*event);
    const Qt::KeyboardModifiers mods = ModifiersWithOwnKey(*event);
    switch (YearKeyActionFor(mods & Qt::ShiftModifier, mods & Qt::ControlModifier,
                             mods & Qt::AltModifier, mods & Qt::MetaModifier)) {
    case YearKeyAction::NextYear: ShowNextYear(); break;
    case YearKeyAction::PreviousYear: ShowPreviousYear(); break;
    case YearKeyAction::RedrawOnly: Redraw(); break;
    }
}

bool frmDayglass::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Tab and Shift+Tab are key-downs like any other: they reach the year
        // keys instead of being taken for focus moves first.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            break;
        keyPressEvent(key);
        const Qt::KeyboardModifiers mods = key->modifiers();
        if (!(mods & (Qt::ControlModifier | Qt::AltModifier)))
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return true;
    }
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        // The release of a held key goes elsewhere now.
        m_keyRepeat.stop();
        m_modifierTaps.drop();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool frmDayglass::focusNextPrevChild(bool next)
{
    // While the editor is closed the window keeps the focus: the note field
    // beyond its edge takes no keys.
    if (!m_editorOpen)
        return true;
    return QWidget::focusNextPrevChild(next);
}

bool frmDayglass::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every key-down before the control that has the focus.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        onYearKey(key);
        const bool menuOpened =
            m_menuRequests.keyPressed(watched == txtSchedule ? txtSchedule : nullptr, key);
        // The Menu key opens the program's menu, not the note field's own.
        if (IsMenuKey(key)) {
            ShowPopupMenu(MenuKeyPosition(*this, px(CollapsedWidth)));
            return true;
        }
        if (menuOpened)
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        m_keyRepeat.keyUp(*static_cast<QKeyEvent *>(event));
        m_modifierTaps.keyUp(*static_cast<QKeyEvent *>(event));
    } else if (event->type() == QEvent::FocusOut && watched == txtSchedule) {
        m_modifierTaps.drop();
    } else if (watched == txtSchedule && m_menuRequests.request(txtSchedule, event)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmDayglass::keyPressEvent(QKeyEvent *event)
{
    // A key the focused control did not take comes here after the preview in
    // eventFilter has already acted on it.
    QWidget *focus = focusWidget();
    if (!focus || focus == this) {
        onYearKey(event);
        if (IsMenuKey(event))
            ShowPopupMenu(MenuKeyPosition(*this, px(CollapsedWidth)));
    }
    event->accept();
}

void frmDayglass::keyReleaseEvent(QKeyEvent *event)
{
    m_keyRepeat.keyUp(*event);
    m_modifierTaps.keyUp(*event);
    event->accept();
}

// --- mouse --------------------------------------------------------------

void frmDayglass::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressArea = m_labels.hit(this, event->position().toPoint()).area;
    if (DragsWindow(m_pressArea))
        m_dragger.press(event);
}

void frmDayglass::mouseMoveEvent(QMouseEvent *event)
{
    m_dragger.move(event);
}

void frmDayglass::mouseReleaseEvent(QMouseEvent *event)
{
    const Area area = m_labels.hit(this, event->position().toPoint()).area;
    if (event->button() == Qt::RightButton) {
        if (OpensMenu(area))
            ShowPopupMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_dragger.release();
    const Area pressed = std::exchange(m_pressArea, Area::Other);
    if (area != pressed)
        return;
    if (area == Area::LastMonth)
        ShowPreviousMonth();
    else if (area == Area::NextMonth)
        ShowNextMonth();
    else if (area == Area::Title)
        ShowToday();
}

void frmDayglass::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The second click of a double-click pages no further.
    m_pressArea = Area::Other;
    const GridHit hit = m_labels.hit(this, event->position().toPoint());
    if (hit.area == Area::Day)
        OpenDayEditor(hit.index);
}

void frmDayglass::NameDayCells()
{
    m_cellsNamed = true;
    // Made again only when the month or today changed since the last time.
    m_cellNames.update(m_state, now(), m_labels.days(), lblThisMonth);
}

void frmDayglass::afterFirstPaint()
{
    if (m_unloaded)
        return;
    // The sweep reads the notes folder: it does not hold up the window. It
    // may come after a save of this copy's, as it holds the lock saves
    // write under. A copy that hands over to the one running never shows,
    // so it does not sweep.
    m_editor.RemoveLeftovers();
    if (!m_editor.StateFolder().isEmpty())
        WatchNotesFolder(MergedDirectory(m_editor.StateFolder()));
    NameDayCells();
    // The editor's controls wait for the first opening, which then only
    // builds them: the faces they show Japanese in are looked up now. A
    // screen reader that listens finds them in the window at once, as it
    // does when it starts later.
    if (ReaderListens())
        EnsureEditor();
    else if (!txtSchedule)
        EditorPane::prepareFonts();
    InstallProgramIcon();
    // The window icon's bitmaps went through Qt's pixmap cache, which trims
    // itself on a half-minute timer while it holds anything: emptied now, it
    // leaves the idle program asleep.
    QPixmapCache::clear();
    // What start-up freed goes back to the system before the program idles.
    ReturnFreedMemory();
    ShowRecoveredNotes();
}

void frmDayglass::WatchNotesFolder(const QString &mergedDirectory)
{
    if (m_notesWatcher)
        return;
    m_mergedDirectory = mergedDirectory;
    m_notesWatcher = new NotesWatcher(m_editor, mergedDirectory, this);
    connect(m_notesWatcher, &NotesWatcher::merged, this, [this, mergedDirectory](const FolderMerge &merge) {
        const QString text = MergeNoticeText(merge, mergedDirectory);
        if (!text.isEmpty() && !m_unloaded)
            m_prompts.notice(this, text);
    });
    m_notesWatcher->start();
}

} // namespace dayglass
