#pragma once

#include <QString>

#include <span>

namespace platform
{

// A text the program shows by itself outside the controls of its windows:
// an error, a warning, a notice, the kinds of file of a file dialog, what a
// screen reader says about a list cell. The English text is built in; the
// language files translate it under the same key in their section
// [messages].
struct ProgramMessage {
    const char *key;
    const char *english;
};

// Every program message, in the order of the catalogue.
std::span<const ProgramMessage> programMessages();

// The message of a key in the current language of the application's
// language engine, English where that language lacks it. Placeholders %1,
// %2, ... are filled by the caller with QString::arg(). An unknown key is a
// programming error: it throws std::logic_error, so a test meets it at once.
QString programMessage(const char *key);

// The section of the language files that holds the program messages.
inline constexpr const char *ProgramMessagesSection = "messages";

} // namespace platform
