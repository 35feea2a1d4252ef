#pragma once

#include "dayglass/core.h"
#include "notes/answeredsave.h"
#include "notes/dayeditor.h"
#include "platform/keyrepeat.h"
#include "platform/modifiertaps.h"
#include "ui/calendar/accessiblenames.h"
#include "ui/calendar/editorpane.h"
#include "ui/calendar/gridlabels.h"
#include "ui/calendar/menukey.h"
#include "ui/common/messages.h"
#include "ui/common/windowdragger.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace dayglass {

class AfterFirstPaint;
class NotesWatcher;
class frmCustomize;
class frmMenu;
class frmMinimum;
class SingleInstance;
struct TwipsPoint;

// Width of the calendar window with the grid only, and with the day editor.
constexpr int CollapsedWidth = 1550;
constexpr int ExpandedWidth = 5600;
constexpr int kCalendarHeight = 1755;

// The calendar window: a borderless month grid without a taskbar entry,
// moved by dragging the grid, widened into the day editor by a double-click.
class frmDayglass : public QWidget
{
    Q_OBJECT

public:
    using Clock = std::function<OleDate()>;
    using MessageBox = std::function<void(QWidget *parent, const QString &text)>;
    // What the user chose when a note could not be saved.
    using SaveFailure = ::dayglass::SaveFailure;
    using SaveFailureBox = std::function<SaveFailure(QWidget *parent, const QString &text)>;
    // What the user chose when the open day was saved elsewhere meanwhile
    // (another copy, a sync tool) with a text of its own.
    using ConflictChoice = ::dayglass::ConflictChoice;
    using ConflictBox =
        std::function<ConflictChoice(QWidget *parent, const QString &otherNote, const QString &origin)>;
    // The box that asks, the default ConflictBox: the other text is shown as
    // it stands, never as markup, under what it is (`origin`).
    static ConflictChoice AskAboutConflict(QWidget *parent, const QString &otherNote,
                                           const QString &origin = {});

    // `notesDirectory` empty: the directory NotesDirectory() chooses.
    explicit frmDayglass(Preferences &prefs, const QString &notesDirectory = QString(),
                         QWidget *parent = nullptr);
    ~frmDayglass() override;

    // Start-up, before the first show: size and position, preferences, the
    // single running copy, stay-on-top, today and the first Redraw. False when
    // another copy runs and a second one is not allowed: the program ends
    // without showing anything or writing anything.
    bool Load();

    // The repaint of the grid for ShownDate and the preferences: the core's
    // Redraw, copied onto the labels.
    void Redraw();

    // The colours that only start-up and the settings dialog's OK set: the
    // window's back colour, the title's and the holiday line's fore colours.
    void ApplyWindowColors();

    // Navigation (clicks, year keys, the minute timer).
    void ShowPreviousMonth();
    void ShowNextMonth();
    void ShowNextYear();
    void ShowPreviousYear();
    void ShowToday();
    void Timer1_Timer();

    // The day editor on cell i (double-click) and its OK.
    void OpenDayEditor(int cell);
    void CloseDayEditor();
    bool isEditorOpen() const { return m_editorOpen; }
    // The window's width in twips: ExpandedWidth while the editor is open,
    // CollapsedWidth otherwise.
    int widthTwips() const { return m_editorOpen ? ExpandedWidth : CollapsedWidth; }

    // The editor's controls are built by the first opening (or once a screen
    // reader listens); this builds them at once if they are not there yet.
    void EnsureEditor();

    // The popup menu's commands.
    void ShowPopupMenu(const QPoint &globalPos);
    // Has each item of `menu` run its command here.
    void ConnectMenu(frmMenu &menu);
    void RememberPosition();
    void OpenSettings();
    // Has the settings dialog's OK reach this window: its colours, the stored
    // single-copy choice, stay-on-top and a new paint of the grid.
    void ConnectSettings(frmCustomize &dialog);
    void Minimize();
    void OpenVersion();
    // 予定を検索...: the search dialog, and the day chosen there opened.
    void OpenSearch();
    // Pages to `day`'s month and opens its note.
    void ShowDay(OleDate day);
    void RestoreFromDateBar();
    // Another start asked for this copy: the calendar, or the date bar while
    // it shows, comes to the front and takes the keyboard.
    void ComeToFront();

    // The date bar, loaded on first touch.
    frmMinimum *DateBar();
    bool isDateBarLoaded() const;

    Preferences &prefs() { return m_prefs; }
    CalendarState &state() { return m_state; }
    const MonthGrid &grid() const { return m_grid; }
    DayEditor &dayEditor() { return m_editor; }

    // The made-up repeats of a held Shift or Ctrl (tests drive its timer).
    ModifierRepeat &keyRepeat() { return m_keyRepeat; }
    // Shift and Ctrl pressed alone in the note, held back until it is plain
    // they were not the input method's switch (tests tell it the input
    // method switched).
    ModifierTaps &modifierTaps() { return m_modifierTaps; }

    // The boxes the window asks and tells the user through; tests stand in
    // for them.
    struct Prompts
    {
        MessageBox message;
        SaveFailureBox saveFailure;
        ConflictBox conflict;
        // What a merge of a sync tool's leftovers did: a box that does not
        // wait for an answer.
        MessageBox notice;
    };
    Prompts &prompts() { return m_prompts; }

    // Tests pin the clock.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The desktop session is ending: save what the exit would save, without
    // asking anything and without ending the program (the session does).
    // A note that cannot be saved is kept for the next start.
    void CommitSessionData();

    // A termination signal: the exit sequence without a question (a note that
    // cannot be saved is kept for the next start), then the window closes.
    // The caller ends the event loop.
    void EndSession();

    // Names the day cells for screen readers and keeps them named from now
    // on. Done after the first paint, or sooner while a reader listens.
    void NameDayCells();

    // Notes kept from an earlier run that could not save them: each is shown
    // with its date and text, once.
    void ShowRecoveredNotes();

    // Merges what a sync tool left in the notes folder now and whenever it
    // changes from now on, moving the merged copies to `mergedDirectory`,
    // and tells the user what it took in. The program's own start does this
    // after the first paint.
    void WatchNotesFolder(const QString &mergedDirectory);

    // One message that the settings could not be written, naming the file;
    // `lead` says what was lost.
    void ReportSettingsFailure(const QString &lead = QStringLiteral("設定を保存できませんでした。"));
    OleDate now() const { return m_clock(); }

    // The controls, by the names the program's code uses for them (the
    // editor's are null until EnsureEditor has run).
    QLabel *lblDate(int i) const { return m_labels.day(i); }
    QLabel *lblWeekday(int i) const { return m_labels.weekday(i); }
    QLabel *lblLastMonth = nullptr;
    QLabel *lblThisMonth = nullptr;
    QLabel *lblNextMonth = nullptr;
    QLabel *lblTargetDay = nullptr;
    QLabel *lblHoliday = nullptr;
    QPlainTextEdit *txtSchedule = nullptr;
    QPushButton *cmdOK = nullptr;
    QLabel *Image1 = nullptr;
    QTimer *Timer1 = nullptr;

    // Pixels of a length in twips on this window's screen.
    int px(double twips) const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    using Area = GridArea;

    void createEditor();
    void setWidthTwips(int twips);
    void onYearKey(const QKeyEvent *event);
    void navigate(const NavigationResult &result);
    void showRangeMessage();
    void keepDateBarPlace(const TwipsPoint &position);
    void unload();
    bool unloadWindows();
    void keepOpenNote();
    // Saves the open day; when that fails the user chooses: try again, go on
    // without saving, or stay (false) with the note on screen.
    bool saveOpenNote();
    QString openNoteText() const;

    Preferences &m_prefs;
    CalendarState m_state;
    MonthGrid m_grid;
    DayEditor m_editor;
    bool m_editorOpen = false;
    GridLabels m_labels;
    EditorPane m_pane;
    AfterFirstPaint *m_firstPaint = nullptr;
    WindowDragger m_dragger{this};
    void pageFor(Qt::Key held);
    ModifierRepeat m_keyRepeat{[this](Qt::Key held) {
        // The key-down of a key held back in the note pages first.
        m_modifierTaps.repeated();
        pageFor(held);
    }};
    ModifierTaps m_modifierTaps{[this](Qt::Key held) { pageFor(held); }};
    KeyboardMenuRequests m_menuRequests;
    Area m_pressArea = Area::Other; // where the last left press landed
    Clock m_clock;
    Prompts m_prompts{&ShowMessage, &AskAfterFailedSave, &frmDayglass::AskAboutConflict, {}};
    QPointer<frmMenu> m_menu;
    QPointer<frmMinimum> m_dateBar;
    bool m_dateBarWritten = true; // the bar's last close wrote its place
    std::unique_ptr<SingleInstance> m_singleInstance;
    bool m_unloaded = false;
    // The work that waits until the window has been painted once.
    void afterFirstPaint();
    bool m_cellsNamed = false;
    OleDate m_openDate = 0;  // the day open in the editor
    QString m_keptNote;      // the text last kept for the next start
    bool m_sessionCommitted = false; // the session asked to save
    QString m_committedNote;         // the open note as it was then
    DayCellNames m_cellNames;
    NotesWatcher *m_notesWatcher = nullptr;
    QString m_mergedDirectory; // where merged copies and the merge log go; empty: no merging
    // Tells the user of the days the last save kept two texts of.
    void TellKeptBoth();
    QPointer<QMessageBox> m_notice; // the notice of a merge, while it shows
};

} // namespace dayglass
