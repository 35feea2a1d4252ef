#pragma once

#include "notes/conflictmerge.h"

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

namespace dayglass {

class DayEditor;

// Watches the notes folder while the program runs and merges what a sync
// tool leaves there (MergeSyncedChanges) within seconds: a sync tool that
// keeps only its last few conflict copies of a file purges the older ones
// long before the next start. A burst of changes (a sync tool writes a file
// and its records, then its conflict copy) is merged once it has been quiet
// for a moment; a merge that finds another copy saving tries again soon.
class NotesWatcher : public QObject
{
    Q_OBJECT

public:
    NotesWatcher(DayEditor &editor, QString mergedDirectory, QObject *parent = nullptr);

    // Merges at once, then watches.
    void start();
    // Merges now, unless a merge is running already (a wait inside one lets
    // the event loop run).
    void mergeNow();

signals:
    // A merge did something the user is to be told of.
    void merged(const dayglass::FolderMerge &merge);

private:
    void changed();

    DayEditor &m_editor;
    QString m_mergedDirectory;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_quiet = nullptr;
    QTimer *m_longest = nullptr;
    bool m_merging = false;
};

} // namespace dayglass
