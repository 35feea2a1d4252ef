// Any bytes as a month file: the reader never crashes, and a month it reads,
// written back and read again, gives the same 31 notes, so the first save of
// an odd file loses nothing more than its reading already did.

#include "notes/notesfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    const auto notes = dayglass::DecodeDayNotes(bytes);
    if (!notes)
        return 0;
    const auto again = dayglass::DecodeDayNotes(dayglass::EncodeDayNotes(*notes));
    if (!again || again->Notes != notes->Notes)
        std::abort();
    return 0;
}
