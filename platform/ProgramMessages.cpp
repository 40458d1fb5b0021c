#include "ProgramMessages.h"

#include "LanguageEngine.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace platform
{
namespace
{

// Grouped by the part of the program that shows them. Keys are stable: the
// language files refer to them.
constexpr ProgramMessage Catalogue[] = {
    // Start-up and the database
    {"databaseInUse", "Cannot open the database file \"%1\": it is in use by another program. Close the "
                      "other program (for example another copy of QEV Data) and try again."},
};

} // namespace

std::span<const ProgramMessage> programMessages()
{
    return Catalogue;
}

QString programMessage(const char *key)
{
    for (const ProgramMessage &message : Catalogue) {
        if (std::strcmp(message.key, key) != 0)
            continue;
        if (const LanguageEngine *engine = LanguageEngine::application()) {
            const QString translated =
                engine->text(QLatin1String(ProgramMessagesSection), QLatin1String(message.key));
            if (!translated.isNull())
                return translated;
        }
        return QString::fromUtf8(message.english);
    }
    throw std::logic_error(std::string("platform::programMessage: unknown key ") + key);
}

} // namespace platform
