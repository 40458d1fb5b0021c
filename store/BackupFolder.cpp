#include "BackupFolder.h"

#include "DatabaseLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace store
{

namespace
{

const QString timeFormat = QStringLiteral("yyyy-MM-dd-HHmmss");

// Backups of a server's database carry the server's name, so that they
// are never taken for those of the user's own file.
QString prefixOf(const DatabaseAddress &address)
{
    const QString name = QFileInfo(address.path).completeBaseName();
    if (!address.isServer())
        return name;
    QString server = address.server;
    server.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]")), QStringLiteral("_"));
    return server + u'-' + name;
}

} // namespace

QString BackupFolder::forDatabase(const DatabaseAddress &address)
{
    const QString base =
        address.isServer() ? DatabaseLocation::userDataFolder() : QFileInfo(address.path).absolutePath();
    return QDir(base).filePath(QStringLiteral("backups"));
}

BackupFolder::BackupFolder(const QString &path, const DatabaseAddress &address)
    : path_(path), prefix_(prefixOf(address))
{
}

QString BackupFolder::filePathFor(const QDateTime &when) const
{
    return QDir(path_).filePath(prefix_ + u'-' + when.toString(timeFormat) + QStringLiteral(".fbk"));
}

QStringList BackupFolder::backups() const
{
    const QRegularExpression name(
        QStringLiteral("^%1-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.fbk$").arg(QRegularExpression::escape(prefix_)));
    QStringList found;
    const QStringList entries =
        QDir(path_).entryList({prefix_ + QStringLiteral("-*.fbk")}, QDir::Files, QDir::Name);
    for (const QString &entry : entries) {
        if (name.match(entry).hasMatch())
            found.prepend(QDir(path_).filePath(entry));
    }
    return found;
}

std::optional<QDateTime> BackupFolder::newestTime() const
{
    const QStringList all = backups();
    if (all.isEmpty())
        return std::nullopt;
    const QString stamp = QFileInfo(all.first()).completeBaseName().right(timeFormat.size());
    const QDateTime when = QDateTime::fromString(stamp, timeFormat);
    return when.isValid() ? std::optional<QDateTime>(when) : std::nullopt;
}

void BackupFolder::removeOld() const
{
    const QStringList all = backups();
    for (qsizetype i = kept; i < all.size(); ++i)
        QFile::remove(all.at(i));
}

} // namespace store
