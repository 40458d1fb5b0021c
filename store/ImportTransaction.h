#pragma once

namespace store
{

class Connection;

// Groups the many small calls of an import into one transaction per object.
//
// With forced writes on, every commit waits for the disk several times
// over; a commit per measurement would make the database, not the serial
// line, the slow part of an import (tens of milliseconds a call on an
// ordinary disk). Between begin() and commit() every statement of the
// connection runs in the transaction; the import begins one for each
// object, once the object's measurements have come from the instrument,
// so a power cut costs at most the object being stored, which the
// instrument still holds and the next import stores again.
//
// Several programs may import into one database on a server at once.
// begin() waits until no other program is storing an object, so that the
// procedures of two imports never both find an animal or a reading missing
// and both store it: the transaction first locks the device row 3, which
// every import locks, and starts again after a program that held it has
// committed, so that it sees what that program stored.
//
// Nothing is ever rolled back: leaving the scope, also by an exception,
// commits what was done, just as each call would have been committed on its
// own. An edit the user makes while the import stores an object is
// committed with that object.
class ImportTransaction
{
public:
    explicit ImportTransaction(Connection &connection);
    ~ImportTransaction();
    ImportTransaction(const ImportTransaction &) = delete;
    ImportTransaction &operator=(const ImportTransaction &) = delete;

    // Throws DatabaseError when another program's import holds the
    // database for longer than a minute, or the engine fails.
    void begin();
    // Throws DatabaseError when the commit fails.
    void commit();

private:
    bool tryToLock();

    Connection &connection_;
    bool active_ = false;
};

} // namespace store
