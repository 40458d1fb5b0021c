#pragma once

#include <QString>
#include <QStringList>

namespace store
{

// The program's schema script (schema.sql, built into the program) and its
// statements as isql would run them.
class SchemaScript
{
public:
    static QString text();

    // The SQL statements of an isql script in order: comments left out,
    // "SET TERM" followed, and isql's own commands ("SET SQL DIALECT",
    // "SET AUTODDL", "SET NAMES", "COMMIT") dropped, since the caller
    // commits each statement. Throws DatabaseError on a statement left
    // open at the end of the script.
    static QStringList statements(const QString &script);
};

} // namespace store
