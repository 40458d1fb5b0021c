#include "ServiceAttachment.h"

#include "DatabaseError.h"
#include "ProgramMessages.h"
#include "FirebirdStatus.h"
#include "ParameterBlock.h"

#include <QThread>

#include <string>

namespace store
{

namespace
{

// Service requests count their strings with two bytes, low byte first.
void addLongText(std::string &block, char tag, const QString &value)
{
    const QByteArray bytes = value.toUtf8().left(65535);
    block += tag;
    block += char(bytes.size() & 0xff);
    block += char(bytes.size() >> 8);
    block.append(bytes.constData(), bytes.size());
}

void addNumber(std::string &block, char tag, quint32 value)
{
    block += tag;
    for (int shift = 0; shift < 32; shift += 8)
        block += char((value >> shift) & 0xff);
}

// Two bytes, low byte first, unsigned: the client library's own reader
// would take lengths from 32768 on for negative numbers.
int lengthAt(const char *bytes)
{
    return static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
}

} // namespace

ServiceAttachment::ServiceAttachment(const DatabaseAddress &address)
{
    std::string parameters{char(isc_spb_version), char(isc_spb_current_version)};
    addParameter(parameters, isc_spb_user_name, address.user);
    addParameter(parameters, isc_spb_password, address.password);
    QByteArray name = address.serviceManager().toUtf8();
    FirebirdStatus status;
    isc_service_attach(status.vector(), 0, name.data(), &handle_,
                       static_cast<unsigned short>(parameters.size()), parameters.data());
    if (status.failed())
        throw DatabaseError(status.message());
}

ServiceAttachment::~ServiceAttachment()
{
    FirebirdStatus ignored;
    isc_service_detach(ignored.vector(), &handle_);
}

void ServiceAttachment::start(const std::string &request)
{
    FirebirdStatus status;
    isc_service_start(status.vector(), &handle_, nullptr, static_cast<unsigned short>(request.size()),
                      const_cast<char *>(request.data()));
    if (status.failed())
        throw DatabaseError(status.message());
}

void ServiceAttachment::query(char item)
{
    FirebirdStatus status;
    isc_service_query(status.vector(), &handle_, nullptr, 0, nullptr, 1, &item,
                      static_cast<unsigned short>(buffer_.size()), buffer_.data());
    if (status.failed())
        throw DatabaseError(status.message());
    if (buffer_[0] != item)
        throw DatabaseError(platform::programMessage("servicesAnswerUnexpected"));
}

void ServiceAttachment::startBackupToClient(const QString &databasePath)
{
    std::string request(1, char(isc_action_svc_backup));
    addLongText(request, isc_spb_dbname, databasePath);
    // "stdout": the backup comes back to us through queries.
    addLongText(request, isc_spb_bkp_file, QStringLiteral("stdout"));
    start(request);
}

bool ServiceAttachment::nextPiece(QByteArray &piece)
{
    query(isc_info_svc_to_eof);
    const int length = lengthAt(buffer_.data() + 1);
    piece = QByteArray(buffer_.data() + 3, length);
    // After the bytes: isc_info_truncated while more is to come, a timeout
    // while the engine works, isc_info_end with nothing once it is done.
    return length > 0 || buffer_[3 + length] != isc_info_end;
}

void ServiceAttachment::startRestore(const QString &backupFile, const QString &newDatabaseFile)
{
    std::string request(1, char(isc_action_svc_restore));
    addLongText(request, isc_spb_bkp_file, backupFile);
    addLongText(request, isc_spb_dbname, newDatabaseFile);
    addNumber(request, isc_spb_options, isc_spb_res_create);
    start(request);
}

// The service's output ends before the service itself: its thread still
// closes the new database, which must be complete before the caller uses
// it, and must not be left running when the program ends.
void ServiceAttachment::waitUntilDone()
{
    do
        query(isc_info_svc_line);
    while (lengthAt(buffer_.data() + 1) != 0);
    for (;;) {
        query(isc_info_svc_running);
        if (isc_vax_integer(buffer_.data() + 1, 4) == 0)
            return;
        QThread::msleep(10);
    }
}

} // namespace store
