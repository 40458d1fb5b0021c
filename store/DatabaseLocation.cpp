#include "DatabaseLocation.h"

#include "DatabaseCreator.h"
#include "DatabaseSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace store
{

QString DatabaseLocation::userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/QEV_Data");
}

DatabaseLocation::Choice DatabaseLocation::choose(const QString &programFolder, const QString &userDataFolder)
{
    const QString name = QString::fromLatin1(fileName);
    const QFileInfo own(QDir(programFolder).filePath(name));
    // The engine writes the file, and beside it, so both must be writable.
    if (own.isFile() && own.isWritable() && QFileInfo(programFolder).isWritable())
        return {own.absoluteFilePath(), Choice::Source::ProgramFolder};
    const QString users = QDir(userDataFolder).filePath(name);
    if (QFileInfo::exists(users))
        return {users, Choice::Source::UserFolder};
    return {users, own.isFile() ? Choice::Source::CopyOfProgramFolder : Choice::Source::FromSchema};
}

QString DatabaseLocation::prepare(const QString &programFolder, const QString &userDataFolder)
{
    const Choice choice = choose(programFolder, userDataFolder);
    switch (choice.source) {
    case Choice::Source::ProgramFolder:
    case Choice::Source::UserFolder:
        break;
    case Choice::Source::CopyOfProgramFolder:
        DatabaseCreator::copyFrom(QDir(programFolder).filePath(QString::fromLatin1(fileName)), choice.file);
        break;
    case Choice::Source::FromSchema:
        DatabaseCreator::createFromSchema(choice.file);
        break;
    }
    return choice.file;
}

DatabaseAddress DatabaseLocation::programDatabase(const QString &programFolder)
{
    if (const auto server = DatabaseSettings::load(DatabaseSettings::defaultFilePath()))
        return *server;
    return DatabaseAddress::localFile(prepare(programFolder, userDataFolder()));
}

} // namespace store
