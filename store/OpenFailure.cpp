#include "OpenFailure.h"

#include "BackupFolder.h"
#include "FirebirdStatus.h"
#include "ParameterBlock.h"
#include "ProgramMessages.h"

#include <QDir>
#include <QSqlError>

#include <ibase.h>

#include <string>

namespace store
{

namespace
{

// The failure of a fresh attachment; an attachment that succeeds now is
// detached at once and reported as no failure.
FirebirdStatus attachFailure(const DatabaseAddress &address)
{
    std::string parameters(1, char(isc_dpb_version1));
    addParameter(parameters, isc_dpb_user_name, address.user);
    addParameter(parameters, isc_dpb_password, address.password);
    const QByteArray name = address.connectionString().toUtf8();
    isc_db_handle handle = 0;
    FirebirdStatus status;
    isc_attach_database(status.vector(), 0, name.constData(), &handle, short(parameters.size()),
                        parameters.data());
    if (!status.failed()) {
        FirebirdStatus ignored;
        isc_detach_database(ignored.vector(), &handle);
    }
    return status;
}

bool isInUse(const FirebirdStatus &status, const QString &engineMessage)
{
    return status.has(isc_lock_timeout) || status.has(isc_lock_conflict) ||
           engineMessage.contains(QLatin1String("already opened"), Qt::CaseInsensitive) ||
           engineMessage.contains(QLatin1String("\"lock\""), Qt::CaseInsensitive);
}

QString localFailure(const DatabaseAddress &address, const FirebirdStatus &status,
                     const QString &engineMessage)
{
    const QString file = address.path;
    if (isInUse(status, engineMessage))
        return platform::programMessage("databaseInUse").arg(file);
    const QString backups = QDir::toNativeSeparators(BackupFolder::forDatabase(address));
    if (status.has(isc_wrong_ods))
        return platform::programMessage("databaseWrongVersion").arg(file, backups);
    if (status.has(isc_bad_db_format) || status.has(isc_db_corrupt) || status.has(isc_bad_checksum) ||
        status.has(isc_io_error))
        return platform::programMessage("databaseDamaged").arg(file, backups);
    return platform::programMessage("databaseNotOpened").arg(file);
}

QString serverFailure(const DatabaseAddress &address, const FirebirdStatus &status)
{
    if (status.has(isc_network_error) || status.has(isc_net_connect_err) || status.has(isc_unavailable))
        return platform::programMessage("serverUnreachable").arg(address.server, address.settingsFile);
    if (status.has(isc_login))
        return platform::programMessage("serverLoginRefused")
            .arg(address.user, address.server, address.settingsFile);
    if (status.has(isc_io_error))
        return platform::programMessage("serverDatabaseMissing")
            .arg(address.path, address.server, address.settingsFile);
    return platform::programMessage("serverDatabaseNotOpened")
        .arg(address.connectionString(), address.settingsFile);
}

} // namespace

QString OpenFailure::describe(const DatabaseAddress &address, const QSqlError &error)
{
    const FirebirdStatus status = attachFailure(address);
    const QString engineMessage = status.failed() ? status.message() : error.databaseText().trimmed();
    const QString explanation =
        address.isServer() ? serverFailure(address, status) : localFailure(address, status, engineMessage);
    return explanation + u'\n' + engineMessage;
}

} // namespace store
