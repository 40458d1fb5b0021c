#pragma once

#include "DatabaseAddress.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

// A program folder for the main window, in a temporary folder whose path
// has blanks: a fresh database made from the schema script and the
// placeholder photo. Rows are added through a connection of the test's own,
// closed before the window opens the database. When the test process runs
// on the test server (testsUseServer()), the database is on the server
// instead, named in the user's database settings file as a kennel's is.
class ProgramFolder
{
public:
    ProgramFolder();
    ~ProgramFolder();

    QString path() const;
    QString databaseFile() const;
    // How the test's own connections reach the database.
    store::DatabaseAddress databaseAddress() const;
    QString placeholderFile() const;
    QString stateFile() const;

    // Runs one statement on the database.
    void execute(const QString &sql, const QVariantList &params = {});
    // Stores an object of device 3 as an import does; returns its IDOB.
    int addObject(int slot, const QString &name);
    void addResult(int objectId, const QDateTime &when, double reading);
    // An integer read back from the database.
    int scalar(const QString &sql, const QVariantList &params = {});

private:
    QTemporaryDir m_root;
    QString m_folder;
    QString m_serverFile;
};
