#pragma once

#include "notesfile.h"

#include <QString>
#include <QStringView>

namespace dayglass {

// The record layer of a month's file, on text already decoded.

// The 31 records: each note in double quotes, a quote inside a note doubled,
// then CR LF. Line breaks inside a note stay inside its quotes.
QString JoinRecords(const DayNotes &notes);

// The first 31 records of `text`; days without a record are empty.
// Leading spaces before a record are skipped. A quoted record runs to its
// closing quote, line breaks included, and "" inside it is one quote; the
// rest of its line is skipped up to the line end, or up to a comma, which
// starts the next record on the same line. A record left without its closing
// quote runs to the end of the text. An unquoted record runs to the next
// comma or line end. Line ends are CR LF, and a lone LF or CR.
DayNotes SplitRecords(QStringView text);

} // namespace dayglass
