#pragma once

#include <QString>

#include <ibase.h>

#include <vector>

namespace store
{

// The outcome of one call of the engine's client library: the status
// vector it filled, read as the engine's message and its error codes.
class FirebirdStatus
{
public:
    ISC_STATUS *vector() { return status_; }

    bool failed() const { return status_[0] == 1 && status_[1] != 0; }
    // Every error code of the vector, the main one first.
    std::vector<ISC_STATUS> codes() const;
    bool has(ISC_STATUS code) const;
    // The engine's message, its lines joined by line breaks.
    QString message() const;

private:
    ISC_STATUS_ARRAY status_{};
};

} // namespace store
