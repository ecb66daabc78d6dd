/*
 * Holds an ini file in memory as sections with their lines in file order, plus indexes from folded
 * names to positions. Load fills these from text, the Read methods look keys up through FindKey,
 * and the Write methods change memory only, until UpdateFile saves what Text puts together.
 * Comments, blank lines and repeated sections are not kept, so saving a loaded file drops them.
 * The indexes store vector positions, so sections and lines may be appended but not removed or
 * reordered without rebuilding them.
 */
#include "text/IniFiles.h"

#include <limits>
#include <optional>

#include "text/TextFile.h"

namespace {

// Names are compared in this form, so [Main] and [MAIN] are one section; the unfolded spelling is
// kept for writing.
String Folded(const String& name)
{
    String folded = name;
    for (auto& c : folded)
        c = AsciiUpper(c);
    return folded;
}

// Lines end at CR LF, a lone CR or a lone LF; a break at the very end starts no line.
std::vector<String> Lines(const String& text)
{
    const String whole = NormaliseLineBreaks(text);
    std::vector<String> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = whole.find(u"\r\n", start)) != String::npos; start = end + 2)
        lines.push_back(whole.substr(start, end - start));
    if (start < whole.size())
        lines.push_back(whole.substr(start));
    return lines;
}

int DigitValue(char16_t c, int base)
{
    // 99 is above both bases, so a character that is no digit fails the last test, as does a
    // letter in base 10.
    int value = 99;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (AsciiUpper(c) >= u'A' && AsciiUpper(c) <= u'F')
        value = AsciiUpper(c) - u'A' + 10;
    return value < base ? value : -1;
}

// Every character must be a digit; the magnitude is checked as it grows, so no text of any
// length can overflow.
std::optional<int> ParseInteger(const String& text)
{
    std::size_t i = 0;
    bool negative = false;
    int base = 10;
    // "0x1F", "$1F" and "x1F" all give 31. A sign is taken only before decimal digits, so "-0x1F"
    // is refused at the x, and a prefix or sign with nothing after it is no number.
    if (text.size() > 2 && text[0] == u'0' && AsciiUpper(text[1]) == u'X') {
        base = 16;
        i = 2;
    } else if (!text.empty() && (text[0] == u'$' || AsciiUpper(text[0]) == u'X')) {
        base = 16;
        i = 1;
    } else if (!text.empty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    // The negative range reaches one further: "-2147483648" parses and "2147483648" does not.
    // Hexadecimal has the positive limit too, so "$FFFFFFFF" is refused and does not become -1.
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                     : std::numeric_limits<int>::max();
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

TMemIniFile::TMemIniFile(const String& FileName, TEncoding* Encoding) : TMemIniFile(FileName, Encoding, String())
{
    // The other constructor has already set the name and encoding, with UTF-8 in place of a null
    // one. A file that does not exist leaves the object empty.
    if (WholeFileExists(fileName_))
        Load(LoadTextFile(fileName_, encoding_));
}

TMemIniFile::TMemIniFile(const String& FileName, TEncoding* Encoding, const String& Text)
    : fileName_(FileName), encoding_(Encoding ? Encoding : TEncoding::UTF8())
{
    // This constructor does not read the file; its name serves only for a later UpdateFile.
    Load(Text);
}

void TMemIniFile::Load(const String& text)
{
    // No section before the first header, none under a repeated one.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t current = kNone;
    for (const String& raw : Lines(text)) {
        const String line = Trim(raw);
        if (line.empty() || line[0] == u';')
            continue;
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            const String name = Trim(line.substr(1, line.size() - 2));
            // This has to be asked before SectionFor, which would add the name. After [A] x=1 and
            // [a] x=2, only x=1 is kept.
            const bool repeated = sectionIndex_.count(Folded(name)) != 0;
            current = kNone;
            if (!repeated) {
                SectionFor(name);
                current = sections_.size() - 1;
            }
            continue;
        }
        if (current == kNone)
            continue;
        Section& section = sections_[current];
        // Only the first equals sign splits the line: "a=b=c" is the key a with the value "b=c".
        const std::size_t eq = line.find(u'=');
        Line entry;
        if (eq == String::npos) {
            entry.name = line;
            // Such a line is kept for writing but gets no entry in keys, so no lookup finds it.
            entry.hasValue = false;
        } else {
            entry.name = TrimRight(line.substr(0, eq));
            entry.value = TrimLeft(line.substr(eq + 1));
            // The current size is the position the entry is about to take, so this must precede
            // the push_back. For a repeated key emplace changes nothing: the first one is read,
            // though both are written back.
            section.keys.emplace(Folded(entry.name), section.lines.size());
        }
        section.lines.push_back(std::move(entry));
    }
}

TMemIniFile::Section& TMemIniFile::SectionFor(const String& name)
{
    // For a known name emplace leaves the old position in place. The returned reference is good
    // only until another section is added, since the vector may then move.
    const auto [at, added] = sectionIndex_.emplace(Folded(name), sections_.size());
    if (added)
        sections_.push_back(Section{name, {}, {}});
    return sections_[at->second];
}

const TMemIniFile::Line* TMemIniFile::FindKey(const String& section, const String& ident) const
{
    const auto s = sectionIndex_.find(Folded(section));
    if (s == sectionIndex_.end())
        return nullptr;
    const Section& found = sections_[s->second];
    const auto k = found.keys.find(Folded(ident));
    // The pointer leads into the section's vector, so it must not be kept across a write.
    return k == found.keys.end() ? nullptr : &found.lines[k->second];
}

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) const
{
    const Line* line = FindKey(Section, Ident);
    // A key that is there with an empty value gives the empty text, not Default.
    return line ? line->value : Default;
}

int TMemIniFile::ReadInteger(const String& Section, const String& Ident, int Default) const
{
    const Line* line = FindKey(Section, Ident);
    if (!line)
        return Default;
    return ParseInteger(line->value).value_or(Default);
}

bool TMemIniFile::ReadBool(const String& Section, const String& Ident, bool Default) const
{
    // Any number but 0 is true. A word such as "true" does not parse, so it gives Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value)
{
    TMemIniFile::Section& section = SectionFor(Section);
    // A new key goes to the end of its section, which SectionFor has made if needed. An existing
    // key keeps its place and its spelling, and only the value changes.
    const auto [at, added] = section.keys.emplace(Folded(Ident), section.lines.size());
    if (added)
        section.lines.push_back(Line{Ident, Value, true});
    else
        section.lines[at->second].value = Value;
}

void TMemIniFile::WriteInteger(const String& Section, const String& Ident, int Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

void TMemIniFile::WriteBool(const String& Section, const String& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? u"1" : u"0");
}

String TMemIniFile::Text() const
{
    String text;
    for (const Section& section : sections_) {
        text += u"[" + section.name + u"]\r\n";
        for (const Line& line : section.lines) {
            text += line.name;
            if (line.hasValue)
                text += u"=" + line.value;
            text += u"\r\n";
        }
        // The blank line closes each section, the last one too; Load skips it when the text is
        // read again.
        text += u"\r\n";
    }
    return text;
}

void TMemIniFile::UpdateFile()
{
    SaveTextFile(fileName_, Text(), encoding_);
}
