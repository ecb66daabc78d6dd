#pragma once
// Whole text files in a given encoding, read and written through the platform's file system.
#include "text/Encoding.h"
#include "text/Text.h"

// The files' bytes, whole. text/ knows no system: these are declared here and answered by the
// program's file system service (platform/FileUtils.cpp), with its errors and its Windows semantics.
bool WholeFileExists(const String& FileName);
Bytes ReadWholeFile(const String& FileName);
void WriteWholeFile(const String& FileName, const Bytes& Data);

// Every line break (CR LF, a lone CR, a lone LF) becomes CR LF.
String NormaliseLineBreaks(const String& Text);
// The bytes after the encoding's byte-order mark (skipped when present), decoded, with line
// breaks normalised.
String DecodeText(const Bytes& Data, TEncoding* Encoding);
// The file's bytes, decoded so. Throws EFOpenError when the file cannot be read.
String LoadTextFile(const String& FileName, TEncoding* Encoding);
// The encoding's byte-order mark and then exactly Text. Throws EFCreateError.
void SaveTextFile(const String& FileName, const String& Text, TEncoding* Encoding);
