#pragma once

#include "DatabaseAddress.h"

#include <QString>

class QSqlError;

namespace store
{

// What the user reads when a database cannot be opened: what is wrong with
// it, named by the file (or the server), and what to do. The engine's own
// words follow on a line of their own.
class OpenFailure
{
public:
    // Asks the engine once more, through its client library, for the codes
    // of the failure: Qt's driver keeps only their text.
    static QString describe(const DatabaseAddress &address, const QSqlError &error);
};

} // namespace store
