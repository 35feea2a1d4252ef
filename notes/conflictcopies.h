#pragma once

// The names sync tools give the copy they set aside when two machines
// changed the same file before it reached the other: the month's name with
// a mark of the tool's before its extension.

#include <QString>
#include <QStringView>

#include <optional>

namespace dayglass {

struct ConflictCopyName
{
    QString Original; // the file it is a copy of: "yyyymm.dat" or "yyyymm.dayglass"
    QString Tool;     // the sync tool whose mark it bears
};

// The month file (or the month's records file) that `name` is a sync tool's
// conflict copy of, or nullopt when it is no such copy: for example
//   202701.sync-conflict-20270103-080440-TGPJPWR.dat   (Syncthing)
//   202701 (conflict #1_on_2027-01-03).dat             (unison)
//   202701 (conflicted copy 2027-01-03 080440).dat     (Nextcloud, ownCloud)
//   202701 (host's conflicted copy 2027-01-03).dat     (Dropbox)
// A copy of a copy bears both marks. Every other name, such as a user's
// "202701 copy.dat" or "202701.dat~", is none.
std::optional<ConflictCopyName> ConflictCopyOf(QStringView name);

} // namespace dayglass
