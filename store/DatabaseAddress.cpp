#include "DatabaseAddress.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "ProgramMessages.h"

#include <QDir>

namespace store
{

DatabaseAddress DatabaseAddress::localFile(const QString &file)
{
    return {QString(), QDir::toNativeSeparators(file), QString::fromLatin1(Connection::userName),
            QString::fromLatin1(Connection::password), QString()};
}

// The host part ends at the first colon, except inside the brackets of an
// IPv6 address ("[::1]/3050:/srv/qev.fdb").
DatabaseAddress DatabaseAddress::onServer(const QString &serverAndPath, const QString &user,
                                          const QString &password, const QString &settingsFile)
{
    const QString text = serverAndPath.trimmed();
    const qsizetype bracketEnd = text.startsWith(u'[') ? text.indexOf(u']') : 0;
    const qsizetype colon = bracketEnd < 0 ? -1 : text.indexOf(u':', bracketEnd);
    const QString server = colon < 0 ? QString() : text.left(colon);
    const QString path = colon < 0 ? QString() : text.mid(colon + 1);
    if (server.isEmpty() || server.startsWith(u'/') || path.isEmpty())
        throw DatabaseError(platform::programMessage("serverAddressInvalid").arg(text, settingsFile));
    return {server, path, user, password, settingsFile};
}

QString DatabaseAddress::connectionString() const
{
    return isServer() ? server + u':' + path : path;
}

QString DatabaseAddress::serviceManager() const
{
    return isServer() ? server + QStringLiteral(":service_mgr") : QStringLiteral("service_mgr");
}

} // namespace store
