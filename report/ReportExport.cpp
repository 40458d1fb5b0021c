#include "ReportExport.h"

#include "ProgramMessages.h"
#include "ReportError.h"

#include <QSaveFile>

namespace report
{

void ReportExport::writeFile(const QByteArray &contents) const
{
    if (file.isEmpty())
        failWriting(platform::programMessage("exportWithoutFileName"));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(contents) != contents.size() || !out.commit())
        failWriting(out.errorString());
}

void ReportExport::failWriting(const QString &reason) const
{
    throw ReportError(platform::programMessage("exportFileNotWritten").arg(file, reason));
}

} // namespace report
