#pragma once

#include <QString>

namespace store
{

// Where a database is and how to log in to it: a file opened by the
// embedded engine, or a database held by a Firebird server, written as the
// engine's client takes it, "host[/port]:path".
struct DatabaseAddress {
    // "host" or "host/port"; empty for a file of the embedded engine.
    QString server;
    // The file, or the path or alias of the database on the server.
    QString path;
    QString user;
    QString password;
    // The settings file a server database was named in, for messages.
    QString settingsFile;

    // A file of the embedded engine, with the program's own login.
    static DatabaseAddress localFile(const QString &file);
    // "host[/port]:path", named in settingsFile. Throws DatabaseError when
    // the text names no host or no path.
    static DatabaseAddress onServer(const QString &serverAndPath, const QString &user,
                                    const QString &password, const QString &settingsFile);

    bool isServer() const { return !server.isEmpty(); }
    // What the client library attaches to.
    QString connectionString() const;
    // The engine's services manager that serves this database.
    QString serviceManager() const;
};

} // namespace store
