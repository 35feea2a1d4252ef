#include "notes/noteswatcher.h"

#include "notes/dayeditor.h"

#include <QFileSystemWatcher>
#include <QTimer>

namespace dayglass {
namespace {

// How long the folder stays quiet before a merge, and how long a stream of
// changes may put one off.
constexpr int kQuietMs = 700;
constexpr int kLongestMs = 3000;
// How soon a merge that found another copy saving tries again.
constexpr int kBusyRetryMs = 500;

} // namespace

NotesWatcher::NotesWatcher(DayEditor &editor, QString mergedDirectory, QObject *parent)
    : QObject(parent), m_editor(editor), m_mergedDirectory(std::move(mergedDirectory))
{
    m_quiet = new QTimer(this);
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(kQuietMs);
    m_longest = new QTimer(this);
    m_longest->setSingleShot(true);
    m_longest->setInterval(kLongestMs);
    connect(m_quiet, &QTimer::timeout, this, &NotesWatcher::mergeNow);
    connect(m_longest, &QTimer::timeout, this, &NotesWatcher::mergeNow);
}

void NotesWatcher::start()
{
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &NotesWatcher::changed);
    }
    if (!m_watcher->directories().contains(m_editor.Directory()))
        m_watcher->addPath(m_editor.Directory());
    mergeNow();
}

void NotesWatcher::changed()
{
    m_quiet->start(kQuietMs);
    if (!m_longest->isActive())
        m_longest->start();
    // A folder made anew (removed and made again) is watched anew.
    if (m_watcher && !m_watcher->directories().contains(m_editor.Directory()))
        m_watcher->addPath(m_editor.Directory());
}

void NotesWatcher::mergeNow()
{
    if (m_merging)
        return;
    m_quiet->stop();
    m_longest->stop();
    m_merging = true;
    const FolderMerge merge = MergeSyncedChanges(m_editor, m_mergedDirectory);
    m_merging = false;
    if (merge.Busy) {
        m_quiet->start(kBusyRetryMs);
        return;
    }
    if (merge.isWorthTelling())
        emit merged(merge);
}

} // namespace dayglass
