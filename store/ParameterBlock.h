#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace store
{

// The parameter blocks of the engine's client library: a tag, the length
// of the value in one byte, and the value in UTF-8 (at most 255 bytes).
inline void addParameter(std::string &block, char tag, const QString &value)
{
    const QByteArray bytes = value.toUtf8().left(255);
    block += tag;
    block += char(bytes.size());
    block.append(bytes.constData(), bytes.size());
}

} // namespace store
