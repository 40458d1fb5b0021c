#pragma once

#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringView>

// Single-byte text from the instrument (object names, the serial number and
// the firmware version) is decoded the way a Windows PC decodes it with its
// active ANSI code page, so that the same instrument gives the same names
// on every PC with the same regional settings. Where the regional settings
// name no code page of their own (a C.UTF-8 or en_US.UTF-8 locale, common
// on Linux also in Poland), the program's language chooses it, so that a
// breeder who works in Polish reads Polish names.
namespace AnsiText
{

enum class CodePage { Windows1250 = 1250, Windows1251 = 1251, Windows1252 = 1252 };

// The ANSI code page Windows assigns to the locale's language: Central
// European languages 1250, Cyrillic ones 1251, every other 1252.
CodePage codePageFor(const QLocale &locale);

// The code page of the user's regional settings where they name 1250 or
// 1251, else that of the program's language.
CodePage activeCodePage(const QLocale &regionalSettings, QLocale::Language programLanguage);
// The same for QLocale::system() and the language last set below.
CodePage activeCodePage();

// The language the user chose for the program; English until set. May be
// called from any thread.
void setProgramLanguage(QLocale::Language language);

// Every byte value decodes to one character; a byte the code page leaves
// undefined becomes the control character of the same value, as Windows
// decodes it, and the text goes on after it.
QString decode(QByteArrayView bytes, CodePage codePage);

// Decodes with the active code page: the one place that chooses it.
QString decode(QByteArrayView bytes);

// The inverse of decode: a character the code page lacks becomes '?'.
QByteArray encode(QStringView text, CodePage codePage);

} // namespace AnsiText
