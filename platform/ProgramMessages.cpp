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
    {"databaseMissing", "The database file \"%1\" is missing from the folder \"%2\". Put the program's "
                        "database file there, or restore it from a backup."},
    {"databaseNotWritable", "The database file \"%1\" cannot be read and written by the current user. Give "
                            "the user read and write permission on the file."},
    {"databaseInUse", "Cannot open the database file \"%1\": it is in use by another program. Close the "
                      "other program (for example another copy of QEV Data) and try again."},
    {"databaseDriverMissing", "The Firebird driver of Qt (QIBASE) is not installed. Install the package "
                              "libqt6sql6-ibase."},
    {"databaseNotOpen", "The database is not open."},
    {"databaseLockFolder", "The folder \"%1\" for the database engine's lock files is not a writable folder "
                           "of the current user. Remove it and start the program again."},
    {"placeholderPhotoUnreadable", "The picture \"%1\" cannot be read (%2). It belongs in the program "
                                   "folder; install the program again to restore it."},

    // Work on the database: what was being done, followed by the engine's
    // own words
    {"startingTransaction", "Starting a transaction"},
    {"committingTransaction", "Committing the transaction"},
    {"rollingBackTransaction", "Rolling back the transaction"},
    {"openingDataSet", "Opening %1"},
    {"readingField", "Reading %1 of %2"},
    {"savingRow", "Saving the row of %1"},
    {"deletingRow", "Deleting the row of %1"},
    {"runningProcedure", "Running procedure %1"},
    {"readingTableColumns", "Reading the columns of table %1"},
    {"readingProcedureParameters", "Reading the parameters of procedure %1"},
    {"lookingUpSlotAnimals", "Looking up the animals of slot %1"},
    {"readingSlotResults", "Reading the results of slot %1"},
    {"renamingAnimal", "Renaming an animal"},

    // Changes the database refuses
    {"textTooLong", "The text for %1 of %2 is %3 characters long; it may have at most %4 characters. "
                    "Nothing was saved."},
    {"procedureName", "procedure %1"},
    {"fileUnreadable", "Cannot read the file \"%1\": %2"},
    {"databaseWithoutProcedure", "The database has no procedure %1. The database file may be damaged or "
                                 "belong to another program."},
    {"databaseWithoutTable", "%1: the database has no table %2 with a column %3."},

    // Faults of the program itself, which a user should never meet
    {"unnamedDataSet", "the data set"},
    {"parameterWithoutValue", "%1: the parameter %2 has no value."},
    {"noSuchRow", "%1: there is no row %2 (the data set has %3 rows)."},
    {"rowNotBeingEdited", "%1: the row is not being edited."},
    {"dataSetNotOpen", "%1 is not open."},
    {"dataSetWithoutCurrentRow", "%1 has no current row."},
    {"dataSetNotChangeable", "%1 cannot be changed: its rows do not come from one table with a key."},
    {"dataSetWithoutField", "%1 has no field %2."},
    {"procedureWithoutInput", "Procedure %1 has no input parameter at position %2."},
    {"procedureWithoutOutput", "Procedure %1 has no output parameter at position %2."},
    {"unexpectedError", "An unexpected error stopped the operation."},

    // The instrument
    {"deviceAccessDenied", "The instrument is connected, but this user may not open it. Run "
                           "\"CDM21228_Setup.exe\" in the program folder %1 once to give access, or ask "
                           "the administrator to add you to the group \"dialout\" and log in again."},
    {"programCannotStart", "The program \"%1\" cannot be started: %2."},

    // Reports and exports
    {"reportTemplateMissing", "Cannot find the report template \"%1\"."},
    {"reportTemplateUnreadable", "Cannot read the report template \"%1\": %2"},
    {"reportTemplateInvalid", "Report template \"%1\" is not valid (line %2): %3"},
    {"templateRootElement", "the root element must be <report>"},
    {"templateUnknownElement", "unknown element <%1>"},
    {"templateNotANumber", "attribute %1=\"%2\" is not a number"},
    {"templateNotTrueOrFalse", "attribute %1 must be true or false"},
    {"templateNotAColour", "attribute %1=\"%2\" is not a colour"},
    {"templateOrientation", "orientation must be portrait or landscape"},
    {"templatePageWithoutRoom", "the page leaves no room inside its margins"},
    {"templateFontSize", "a font size must be positive"},
    {"templateStylesOnly", "<styles> holds only <style> elements"},
    {"templateStyleWithoutName", "a style needs a name"},
    {"templateUnknownBandType", "unknown band type \"%1\""},
    {"templateBandWithoutDataset", "a data band needs a dataset"},
    {"templateDetailWithoutMaster", "a detail band must follow a master band"},
    {"templateBandTwice", "a template holds at most one band of each type"},
    {"templateNegativeSize", "object %1 has a negative size"},
    {"templateHorizontalAlignment", "halign must be left, center, right or justify"},
    {"templateVerticalAlignment", "valign must be top, center or bottom"},
    {"templateUnknownFrameSide", "unknown frame side \"%1\""},
    {"templateUnknownStyle", "unknown style \"%1\""},
    {"templatePictureField", "picture %1 needs both dataset and field, or neither"},
    {"templateGradientDirection", "direction must be vertical or horizontal"},
    {"templateUnknownObject", "unknown object <%1>"},
    {"reportUnclosedExpression", "Unclosed expression in \"%1\""},
    {"reportUnknownDatasetInExpression", "Unknown dataset in the expression [%1]"},
    {"reportUnknownFieldInExpression", "Unknown field in the expression [%1]"},
    {"reportUnknownExpression", "Unknown expression [%1]"},
    {"reportBandWithUnknownDataset", "The band %1 refers to the unknown dataset %2"},
    {"reportPictureWithUnknownField", "The picture %1 refers to the unknown field %2.\"%3\""},
    {"reportPictureWithUnknownDataset", "The picture %1 refers to the unknown dataset %2"},
    {"exportFileNotWritten", "Cannot write the file \"%1\": %2"},
    {"exportWithoutFileName", "no file name was given"},
    {"exportFileNotMoved", "the finished file could not be moved into place"},
    {"exportUnknownFormat", "Unknown export format %1"},
    {"printerUnusable", "The printer \"%1\" cannot be used."},

    // The kinds of file offered by the file dialogs
    {"photoFileFilter", "JPEG Image File (*.jpg *.jpeg)"},
    {"pictureFileFilter", "JPEG Image File (*.jpg)"},
    {"textFileFilter", "Text file (*.txt)"},

    // What a screen reader says about the lists' cells that show no text
    {"markColumn", "Mark"},
    {"markedCell", "marked"},
    {"unmarkedCell", "not marked"},
    {"photoCell", "photo"},
    {"noPhotoCell", "no photo"},

    // Databases that cannot be opened, made or shared
    {"databaseDamaged", "The database file \"%1\" is damaged or is not a QEV Data database. Close the "
                        "program and restore the newest backup from the folder \"%2\" with the command "
                        "qev-data-restore (see the program's README)."},
    {"databaseWrongVersion", "The database file \"%1\" was made by another version of the Firebird "
                             "database engine, which this computer does not have. Open it on the computer "
                             "that made it, or restore the newest backup from the folder \"%2\" with the "
                             "command qev-data-restore."},
    {"databaseNotOpened", "Cannot open the database file \"%1\"."},
    {"databaseNotCreated", "Cannot make the new database file \"%1\": %2"},
    {"folderNotCreated", "Cannot make the folder \"%1\". Check that the disk is not full and that you may "
                         "write there."},
    {"fileNotRenamed", "Cannot rename the file \"%1\". Check that the disk is not full and that you may "
                       "write there."},
    {"settingsUnreadable", "Cannot read the database settings file \"%1\": %2"},
    {"settingsBadLine", "The database settings file \"%1\", line %2, is not understood: \"%3\". Each line "
                        "is \"server = host[/port]:path\", \"user = name\" or \"password = text\"."},
    {"settingsMissing", "The database settings file \"%1\" lacks the line \"%2 = ...\". Add it, or "
                        "remove the file to work on this computer's own database."},
    {"serverAddressInvalid",
     "\"%1\" in the database settings file \"%2\" names no database on a server. "
     "Write it as host[/port]:path, for example office-pc/3050:/srv/firebird/qev.fdb."},
    {"serverUnreachable", "Cannot reach the database server \"%1\". Check that the server computer is on "
                          "and its Firebird service runs, and the server named in \"%2\"."},
    {"serverLoginRefused", "The database server \"%2\" refused the user \"%1\". Check the user and the "
                           "password in \"%3\"."},
    {"serverDatabaseMissing", "The database server \"%2\" has no database \"%1\". Check the path in "
                              "\"%3\"."},
    {"serverDatabaseNotOpened", "Cannot open the database \"%1\" named in \"%2\"."},
    {"backupNotWritten", "The backup \"%1\" could not be written: %2"},
    {"backupFailed", "The database could not be backed up. Your data are unchanged and the program goes on "
                     "working, but without a new backup. Free some disk space, or check that you may write "
                     "to the backup folder.\n\n%1"},
    {"rowDeletedElsewhere", "This entry was deleted meanwhile, perhaps on another computer; your change was "
                            "not saved. Press F5 to refresh the lists and see what is stored now."},
    {"waitingForImport", "Waiting for another program's import"},
    {"schemaMissing", "The program lacks its database schema."},
    {"schemaScriptUnfinished", "The schema script ends inside the statement \"%1\"."},
    {"servicesAnswerUnexpected", "The engine's services manager answered in an unexpected form."},
    {"importBusy", "Another computer is storing an import in the same database and has not finished within "
                   "a minute. Press START again a little later; what was stored so far stays."},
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
