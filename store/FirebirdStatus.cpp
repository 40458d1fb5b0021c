#include "FirebirdStatus.h"

#include <QStringList>

#include <algorithm>

namespace store
{

std::vector<ISC_STATUS> FirebirdStatus::codes() const
{
    std::vector<ISC_STATUS> found;
    // The vector is a list of clusters: an argument type, then its value
    // (or a length and a pointer for counted strings), ending in isc_arg_end.
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && status_[i] != isc_arg_end;) {
        const ISC_STATUS type = status_[i];
        if (type == isc_arg_gds)
            found.push_back(status_[i + 1]);
        i += type == isc_arg_cstring ? 3 : 2;
    }
    return found;
}

bool FirebirdStatus::has(ISC_STATUS code) const
{
    const std::vector<ISC_STATUS> all = codes();
    return std::find(all.cbegin(), all.cend(), code) != all.cend();
}

QString FirebirdStatus::message() const
{
    QStringList lines;
    const ISC_STATUS *cursor = status_;
    char line[1024];
    while (fb_interpret(line, sizeof line, &cursor) > 0)
        lines.append(QString::fromUtf8(line));
    return lines.join(u'\n');
}

} // namespace store
