#include "PhotoCellCache.h"

#include "JpegThumbnail.h"

#include <exception>

namespace
{
// A null picture still takes a slot, so that it counts towards the bound.
constexpr qsizetype smallestCost = 64;
// Requests beyond this many are dropped, oldest first: rows scrolled past
// long ago are asked for again when they are drawn again.
constexpr qsizetype maxWaiting = 64;
} // namespace

PhotoCellCache::PhotoCellCache(PhotoReader readPhoto, qsizetype maxBytes, QObject *parent)
    : QObject(parent), m_readPhoto(std::move(readPhoto)), m_pictures(maxBytes)
{
}

PhotoCellCache::~PhotoCellCache()
{
    m_waiting.clear();
    m_decoders.waitForDone();
}

std::optional<QImage> PhotoCellCache::picture(int objectId, const QSize &cellSize)
{
    const Key key{objectId, cellSize.width(), cellSize.height()};
    if (const QImage *cached = m_pictures.object(key))
        return *cached;
    request(key);
    return std::nullopt;
}

void PhotoCellCache::forget(int objectId)
{
    ++m_objectGenerations[objectId];
    const auto keys = m_pictures.keys();
    for (const Key &key : keys) {
        if (key.objectId == objectId)
            m_pictures.remove(key);
    }
}

// The request asked for last is decoded first; one already decoding is
// not started twice.
void PhotoCellCache::request(const Key &key)
{
    if (m_decoding.contains(key))
        return;
    m_waiting.removeOne(key);
    m_waiting.append(key);
    if (m_waiting.size() > maxWaiting)
        m_waiting.removeFirst();
    startDecodes();
}

void PhotoCellCache::startDecodes()
{
    while (!m_waiting.isEmpty() && m_decoding.size() < m_decoders.maxThreadCount())
        decodeInBackground(m_waiting.takeLast());
}

// The bytes are read here, on the owner's thread, because the database
// connection belongs to it; only the decoding runs on a worker.
void PhotoCellCache::decodeInBackground(const Key &key)
{
    QByteArray bytes;
    try {
        bytes = m_readPhoto(key.objectId);
    } catch (const std::exception &) {
        // A photo that cannot be read is shown like a missing one.
    }
    m_decoding.append(key);
    const quint64 generation = generationOf(key.objectId);
    m_decoders.start([this, key, generation, bytes = std::move(bytes)] {
        const QImage decoded = decodeJpegThumbnail(bytes, QSize(key.width, key.height));
        QMetaObject::invokeMethod(
            this, [this, key, generation, decoded] { takeDecoded(key, generation, decoded); },
            Qt::QueuedConnection);
    });
}

// A picture decoded from bytes that have since changed is not kept; the
// new bytes are decoded instead.
void PhotoCellCache::takeDecoded(const Key &key, quint64 generation, const QImage &decoded)
{
    m_decoding.removeOne(key);
    const bool current = generation == generationOf(key.objectId);
    if (current)
        m_pictures.insert(key, new QImage(decoded), qMax(smallestCost, decoded.sizeInBytes()));
    else
        request(key);
    startDecodes();
    if (current)
        emit pictureReady(key.objectId);
}

quint64 PhotoCellCache::generationOf(int objectId) const
{
    return m_objectGenerations.value(objectId);
}
