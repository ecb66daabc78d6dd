/*
 * Moves whole text files through byte buffers. Loading decodes what follows the preamble and
 * normalises line breaks; saving writes the preamble and the text as given, so loading and saving
 * a file with lone LFs changes its bytes.
 */
#include "text/TextFile.h"

String NormaliseLineBreaks(const String& Text)
{
    String out;
    out.reserve(Text.size() + Text.size() / 16);
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        if (c == u'\r' || c == u'\n') {
            out += u"\r\n";
            // Takes the LF of a CR LF pair along, which would otherwise count as a second break.
            if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

String DecodeText(const Bytes& Data, TEncoding* Encoding)
{
    const std::size_t start = Encoding->StartsWithPreamble(Data) ? Encoding->Preamble().size() : 0;
    return NormaliseLineBreaks(Encoding->GetString(Data, start));
}

String LoadTextFile(const String& FileName, TEncoding* Encoding) { return DecodeText(ReadWholeFile(FileName), Encoding); }

void SaveTextFile(const String& FileName, const String& Text, TEncoding* Encoding)
{
    Bytes data = Encoding->Preamble();
    const Bytes body = Encoding->GetBytes(Text);
    data.insert(data.end(), body.begin(), body.end());
    WriteWholeFile(FileName, data);
}
