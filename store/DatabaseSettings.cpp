#include "DatabaseSettings.h"

#include "DatabaseError.h"
#include "ProgramMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace store
{

namespace
{

const QString serverKey = QStringLiteral("server");
const QString userKey = QStringLiteral("user");
const QString passwordKey = QStringLiteral("password");

QHash<QString, QString> readSettings(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DatabaseError(platform::programMessage("settingsUnreadable")
                                .arg(QDir::toNativeSeparators(filePath), file.errorString()));
    QHash<QString, QString> settings;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const QString name = line.left(equals).trimmed().toLower();
        if (equals < 0 || !(name == serverKey || name == userKey || name == passwordKey))
            throw DatabaseError(platform::programMessage("settingsBadLine")
                                    .arg(QDir::toNativeSeparators(filePath))
                                    .arg(lineNumber)
                                    .arg(line));
        settings.insert(name, line.mid(equals + 1).trimmed());
    }
    return settings;
}

} // namespace

QString DatabaseSettings::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/QEV_Data/database.conf");
}

std::optional<DatabaseAddress> DatabaseSettings::load(const QString &filePath)
{
    if (!QFileInfo::exists(filePath))
        return std::nullopt;
    const QHash<QString, QString> settings = readSettings(filePath);
    for (const QString &required : {serverKey, userKey, passwordKey}) {
        if (settings.value(required).isEmpty())
            throw DatabaseError(platform::programMessage("settingsMissing")
                                    .arg(QDir::toNativeSeparators(filePath), required));
    }
    return DatabaseAddress::onServer(settings.value(serverKey), settings.value(userKey),
                                     settings.value(passwordKey), QDir::toNativeSeparators(filePath));
}

} // namespace store
