#include "notes/conflictcopies.h"

#include "notes/namepieces.h"

#include <array>

namespace dayglass {
namespace {

// Each mark is read by hand from the start of what follows the month's six
// digits; a reader gives the length of its mark there, or 0 for none.

// `text` at the start of `rest`: its length, or 0.
qsizetype Literal(QStringView rest, QStringView text)
{
    return rest.startsWith(text) ? text.size() : 0;
}

qsizetype Digits(QStringView rest, qsizetype count)
{
    return rest.size() >= count && IsAsciiDigits(rest.first(count)) ? count : 0;
}

// "yyyy-mm-dd".
qsizetype IsoDate(QStringView rest)
{
    if (rest.size() < 10 || !Digits(rest, 4) || rest[4] != u'-' || !Digits(rest.sliced(5), 2) ||
        rest[7] != u'-' || !Digits(rest.sliced(8), 2))
        return 0;
    return 10;
}

// Reads the pieces in turn; the total length, or 0 when one is missing.
// A piece is a literal or a reader.
struct Piece
{
    QStringView literal;
    qsizetype (*read)(QStringView) = nullptr;
};

qsizetype Sequence(QStringView rest, std::initializer_list<Piece> pieces)
{
    qsizetype at = 0;
    for (const Piece &piece : pieces) {
        const QStringView here = rest.sliced(at);
        const qsizetype length = piece.read ? piece.read(here) : Literal(here, piece.literal);
        if (length == 0)
            return 0;
        at += length;
    }
    return at;
}

qsizetype EightDigits(QStringView rest) { return Digits(rest, 8); }
qsizetype SixDigits(QStringView rest) { return Digits(rest, 6); }

// Syncthing's short device id: seven capitals or digits.
qsizetype ShortDeviceId(QStringView rest)
{
    if (rest.size() < 7)
        return 0;
    for (const QChar c : rest.first(7))
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return 0;
    return 7;
}

// " #N" of unison's later copies of one file, or nothing.
qsizetype CopyNumber(QStringView rest)
{
    if (!rest.startsWith(u" #"))
        return 0;
    qsizetype at = 2;
    while (at < rest.size() && rest[at].isDigit() && rest[at].unicode() < 128)
        ++at;
    return at > 2 ? at : 0;
}

// ".sync-conflict-20270103-080440-TGPJPWR"
qsizetype Syncthing(QStringView rest)
{
    return Sequence(rest, {{u".sync-conflict-"}, {{}, EightDigits}, {u"-"}, {{}, SixDigits}, {u"-"},
                           {{}, ShortDeviceId}});
}

// " (conflict #1_on_2027-01-03)", " (conflict_on_2027-01-03)", and the
// older " (conflict on 2027-01-03)".
qsizetype Unison(QStringView rest)
{
    qsizetype at = Literal(rest, u" (conflict");
    if (at == 0)
        return 0;
    at += CopyNumber(rest.sliced(at));
    for (const QStringView on : {u"_on_", u" on "}) {
        if (const qsizetype tail = Sequence(rest.sliced(at), {{on}, {{}, IsoDate}, {u")"}}))
            return at + tail;
    }
    return 0;
}

// " (conflicted copy 2027-01-03 080440)", with a user's name before the
// date in some versions.
qsizetype NextcloudDateTime(QStringView rest)
{
    return Sequence(rest, {{{}, IsoDate}, {u" "}, {{}, SixDigits}, {u")"}});
}

qsizetype Nextcloud(QStringView rest)
{
    const qsizetype at = Literal(rest, u" (conflicted copy ");
    if (at == 0)
        return 0;
    if (const qsizetype tail = NextcloudDateTime(rest.sliced(at)))
        return at + tail;
    const qsizetype space = rest.indexOf(u' ', at);
    if (space < 0 || rest.sliced(at, space - at).contains(u'('))
        return 0;
    const qsizetype tail = NextcloudDateTime(rest.sliced(space + 1));
    return tail ? space + 1 + tail : 0;
}

// ownCloud's older "_conflict-20270103-080440".
qsizetype OwnCloud(QStringView rest)
{
    return Sequence(rest, {{u"_conflict-"}, {{}, EightDigits}, {u"-"}, {{}, SixDigits}});
}

// " (host's conflicted copy 2027-01-03)", " (host's conflicted copy
// 2027-01-03 (1))"; the apostrophe may be a typographic one.
qsizetype Dropbox(QStringView rest)
{
    if (!rest.startsWith(u" ("))
        return 0;
    const qsizetype close = rest.indexOf(u')');
    for (const QStringView mark : {u"'s conflicted copy ", u"\u2019s conflicted copy "}) {
        const qsizetype found = rest.indexOf(mark, 2);
        if (found <= 2 || (close >= 0 && close < found) || rest.sliced(2, found - 2).contains(u'('))
            continue;
        const qsizetype date = found + mark.size();
        if (!IsoDate(rest.sliced(date)))
            return 0;
        const QStringView after = rest.sliced(date + 10);
        if (after.startsWith(u")"))
            return date + 11;
        // " (N))": a later copy of the same day.
        qsizetype number = 0;
        if (after.startsWith(u" (")) {
            number = 2;
            while (number < after.size() && after[number].isDigit() && after[number].unicode() < 128)
                ++number;
        }
        if (number > 2 && after.sliced(number).startsWith(u"))"))
            return date + 10 + number + 2;
        return 0;
    }
    return 0;
}

// ".dayglass-kept-Ab3xY9": a month another program wrote that a save of
// this program's could not give its place back.
qsizetype Dayglass(QStringView rest)
{
    const qsizetype at = Literal(rest, u".dayglass-kept-");
    return at && rest.size() >= at + 6 && IsAsciiLettersOrDigits(rest.sliced(at, 6)) ? at + 6 : 0;
}

struct ConflictForm
{
    QStringView tool;
    qsizetype (*mark)(QStringView rest);
};

constexpr std::array kForms{
    ConflictForm{u"Syncthing", Syncthing},
    ConflictForm{u"unison", Unison},
    ConflictForm{u"Nextcloud / ownCloud", Nextcloud},
    ConflictForm{u"ownCloud", OwnCloud},
    ConflictForm{u"Dropbox", Dropbox},
    ConflictForm{u"Dayglass", Dayglass},
};

// The form whose mark `rest` starts with, and the mark's length.
std::pair<const ConflictForm *, qsizetype> MarkAt(QStringView rest)
{
    for (const ConflictForm &form : kForms)
        if (const qsizetype length = form.mark(rest))
            return {&form, length};
    return {nullptr, 0};
}

} // namespace

std::optional<ConflictCopyName> ConflictCopyOf(QStringView name)
{
    QStringView extension;
    for (const QStringView known : {QStringView(u".dat"), QStringView(u".dayglass")})
        if (name.endsWith(known))
            extension = known;
    if (extension.isEmpty() || name.size() < 6 || !IsAsciiDigits(name.first(6)))
        return std::nullopt;
    QStringView marks = name.sliced(6, name.size() - 6 - extension.size());
    if (marks.isEmpty())
        return std::nullopt;
    const ConflictForm *first = nullptr;
    while (!marks.isEmpty()) {
        const auto [form, length] = MarkAt(marks);
        if (!form)
            return std::nullopt;
        first = first ? first : form;
        marks = marks.sliced(length);
    }
    return ConflictCopyName{name.first(6).toString() + extension.toString(), first->tool.toString()};
}

} // namespace dayglass
