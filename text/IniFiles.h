#pragma once
// An INI file held in memory: created on a path (reading the file), read and written in memory,
// written back whole by UpdateFile. Section and key names are compared without ASCII case.
#include <map>
#include <vector>

#include "text/Encoding.h"
#include "text/Text.h"

class TMemIniFile {
public:
    // An absent file gives an empty store; a file that cannot be read throws EFOpenError.
    // Without an encoding the store reads and writes UTF-8.
    TMemIniFile(const String& FileName, TEncoding* Encoding);
    // The store of a file already read: TEXT is what it holds.
    TMemIniFile(const String& FileName, TEncoding* Encoding, const String& Text);
    TMemIniFile(const TMemIniFile&) = delete;
    TMemIniFile& operator=(const TMemIniFile&) = delete;

    String ReadString(const String& Section, const String& Ident, const String& Default) const;
    // Decimal with an optional sign, or hexadecimal after "0x", "x" or "$"; anything else, and
    // a number outside the range of int, gives Default.
    int ReadInteger(const String& Section, const String& Ident, int Default) const;
    bool ReadBool(const String& Section, const String& Ident, bool Default) const;

    // Each replaces the key's value, or adds the key at the end of its section (and the
    // section at the end of the store).
    void WriteString(const String& Section, const String& Ident, const String& Value);
    void WriteInteger(const String& Section, const String& Ident, int Value);
    void WriteBool(const String& Section, const String& Ident, bool Value);

    // Replaces the file with the whole store; throws EFCreateError, leaving the store as it is.
    void UpdateFile();

private:
    struct Line {
        String name;
        String value;
        bool hasValue = true;  // false for a line without "=": kept, written back, never found
    };
    struct Section {
        String name;
        std::vector<Line> lines;
        std::map<String, std::size_t> keys;  // folded name -> its first line with a value
    };

    void Load(const String& text);
    String Text() const;
    const Line* FindKey(const String& section, const String& ident) const;
    Section& SectionFor(const String& name);

    String fileName_;
    TEncoding* encoding_;
    std::vector<Section> sections_;
    std::map<String, std::size_t> sectionIndex_;  // folded name -> index in sections_
};
