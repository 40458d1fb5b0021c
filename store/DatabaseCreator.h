#pragma once

#include <QString>

namespace store
{

// Makes a new database file through the embedded engine, without isql:
// from the program's own schema, or as a copy of a database file that came
// with the program. The file is built under "<file>.partial" and renamed at
// the end, so that a failure never leaves a half-made database that a
// later start would take for a good one; an existing file is never touched.
class DatabaseCreator
{
public:
    // Throws DatabaseError naming the file when it cannot be made.
    static void createFromSchema(const QString &file);
    static void copyFrom(const QString &sourceFile, const QString &file);
};

} // namespace store
