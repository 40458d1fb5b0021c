#include "PhotoCellCache.h"

#include "EventHandOver.h"
#include "JpegThumbnail.h"

#include <QCoreApplication>

#include <algorithm>
#include <exception>

namespace
{
// A null picture still takes a slot, so that it counts towards the bound.
constexpr qsizetype smallestCost = 64;
// Requests beyond this many are dropped, oldest first: rows scrolled past
// long ago are asked for again when they are drawn again.
constexpr qsizetype maxWaiting = 64;
// Photos decoded at the same time: enough to keep the cores busy, few
// enough that the bytes and buffers of the decodes stay small.
const size_t maxDecoding = std::max(2u, std::thread::hardware_concurrency());
const QEvent::Type decodedEventType = QEvent::Type(QEvent::registerEventType());
} // namespace

// A picture decoded on a worker thread, on its way to the cache's thread.
class PhotoCellCache::DecodedEvent : public QEvent
{
public:
    DecodedEvent(const Key &key, quint64 generation, QImage picture)
        : QEvent(decodedEventType), key(key), generation(generation), picture(std::move(picture))
    {
    }

    const Key key;
    const quint64 generation;
    const QImage picture;
};

PhotoCellCache::PhotoCellCache(PhotoReader readPhoto, qsizetype maxBytes, QObject *parent)
    : QObject(parent), m_readPhoto(std::move(readPhoto)), m_pictures(maxBytes)
{
}

PhotoCellCache::~PhotoCellCache()
{
    for (Decode &decode : m_decoding)
        decode.thread.join();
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
    if (isDecoding(key))
        return;
    m_waiting.removeOne(key);
    m_waiting.append(key);
    if (m_waiting.size() > maxWaiting)
        m_waiting.removeFirst();
    startDecodes();
}

void PhotoCellCache::startDecodes()
{
    while (!m_waiting.isEmpty() && m_decoding.size() < maxDecoding)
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
    const quint64 generation = generationOf(key.objectId);
    m_decoding.push_back({key, std::thread([this, key, generation, bytes = std::move(bytes)] {
                              auto *decoded = new DecodedEvent(
                                  key, generation, decodeJpegThumbnail(bytes, QSize(key.width, key.height)));
                              markPosted(decoded);
                              QCoreApplication::postEvent(this, decoded);
                          })});
}

bool PhotoCellCache::event(QEvent *event)
{
    // Marked before anything of the event is read, its type included.
    markReceived(event);
    if (event->type() != decodedEventType)
        return QObject::event(event);
    takeDecoded(static_cast<const DecodedEvent &>(*event));
    return true;
}

// A picture decoded from bytes that have since changed is not kept; the
// new bytes are decoded instead.
void PhotoCellCache::takeDecoded(const DecodedEvent &decoded)
{
    const Key &key = decoded.key;
    const auto decode = std::find_if(m_decoding.begin(), m_decoding.end(),
                                     [&](const Decode &running) { return running.key == key; });
    decode->thread.join();
    m_decoding.erase(decode);
    const bool current = decoded.generation == generationOf(key.objectId);
    if (current)
        m_pictures.insert(key, new QImage(decoded.picture), qMax(smallestCost, decoded.picture.sizeInBytes()));
    else
        request(key);
    startDecodes();
    if (current)
        emit pictureReady(key.objectId);
}

bool PhotoCellCache::isDecoding(const Key &key) const
{
    return std::any_of(m_decoding.begin(), m_decoding.end(),
                       [&](const Decode &running) { return running.key == key; });
}

quint64 PhotoCellCache::generationOf(int objectId) const
{
    return m_objectGenerations.value(objectId);
}
