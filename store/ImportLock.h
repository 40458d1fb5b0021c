#pragma once

namespace store
{

class Connection;

// Keeps the imports of several programs on one server database from
// storing the same animal or reading twice. The procedures look for a
// stored animal or reading and store it when they find none; two imports
// doing that at once would both find none. So each object's transaction
// first takes this lock, which every import takes, and the imports store
// their objects one after the other.
//
// The lock is the row of device 3 (which every database has), locked
// without changing it. The engine makes the locking statement wait while
// another import's transaction holds the row, and refuses it as an update
// conflict when an import that committed after this transaction began has
// held it: this transaction would not see what that one stored, and must
// start again.
class ImportLock
{
public:
    // The longest an import waits for the others, in all its attempts.
    static constexpr int longestWaitMilliseconds = 60000;

    // In the connection's open transaction: true once the lock is taken,
    // false when the transaction must start again. Throws DatabaseError
    // when the engine fails otherwise.
    static bool take(Connection &connection);
};

} // namespace store
