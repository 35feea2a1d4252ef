#pragma once

#include "notes/notesfile.h"

#include <QString>
#include <QStringView>

namespace dayglass {

// The record layer of a month's file, on text already decoded.

// How a double quote inside a quoted record is read and written.
enum class QuoteRule {
    // The original format (CP932 files): a quoted record ends at its first
    // quote, so a note cannot hold one. Files written this way must keep
    // reading exactly as they always did.
    FirstQuoteEnds,
    // Files with a UTF-8 byte-order mark: a quote inside a note is written
    // doubled and "" reads back as one quote.
    Doubled,
};

// The 31 records: each note in double quotes, then CR LF. Line breaks inside
// a note stay inside its quotes. Under QuoteRule::Doubled a quote inside a
// note is written doubled; under FirstQuoteEnds the note is written as it is
// (the caller keeps notes with quotes out of that format). The notes' Tail
// follows the 31st record as it is.
QString JoinRecords(const DayNotes &notes, QuoteRule rule);

// The first 31 records of `text`; days without a record are empty.
// Leading spaces before a record are skipped. A quoted record runs to its
// closing quote, line breaks included: the first quote under FirstQuoteEnds,
// the first quote not doubled under Doubled ("" being one quote). The rest
// of its line is skipped up to the line end, or up to a comma, which starts
// the next record on the same line. A record left without its closing quote
// runs to the end of the text. An unquoted record runs to the next comma or
// line end. Line ends are CR LF, any run of CRs before an LF (doubled line
// ends), and a lone LF or CR; inside a note each of them but the lone CR
// reads as CR LF. What follows the 31st record goes into Tail unread.
DayNotes SplitRecords(QStringView text, QuoteRule rule);

} // namespace dayglass
