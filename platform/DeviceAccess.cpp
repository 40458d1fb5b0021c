#include "DeviceAccess.h"

#include "ProgramMessages.h"
#include "d2xx/D2xxStatus.h"

#include <QDir>

namespace platform
{

QString deviceAccessAdvice(std::uint32_t openStatus, const QString &programFolder)
{
    if (openStatus != d2xx::PermissionDenied)
        return {};
    // Debian and most other distributions give USB serial devices to the
    // group "dialout".
    return programMessage("deviceAccessDenied").arg(QDir::toNativeSeparators(programFolder));
}

} // namespace platform
