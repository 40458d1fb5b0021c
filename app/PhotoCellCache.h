#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>

#include <functional>
#include <list>
#include <optional>
#include <thread>

// The photos of the object list, decoded at the size of their cells. A
// repaint draws from here instead of reading and decoding every photo
// again; the cache holds a few megabytes of small pictures and forgets the
// least recently drawn first. An object whose photo cannot be shown (none,
// or not a JPEG) is remembered as a null picture.
//
// A photo straight from a camera takes tens of milliseconds to decode even
// at a fraction of its size, so pictures not at hand are decoded on worker
// threads: the list draws at once and each photo appears when it is ready
// (pictureReady). Only a few photos are read and decoded at a time, the
// ones asked for last first, so the memory of a decode stays bounded and
// the rows on screen come before rows scrolled past.
class PhotoCellCache : public QObject
{
    Q_OBJECT
public:
    // Reads an object's stored photo bytes; called on the owner's thread.
    using PhotoReader = std::function<QByteArray(int objectId)>;

    explicit PhotoCellCache(PhotoReader readPhoto, qsizetype maxBytes = 8 * 1024 * 1024,
                            QObject *parent = nullptr);
    ~PhotoCellCache() override;

    // The object's picture for a cell of this size, if it has been decoded
    // (a null picture: nothing to show). Otherwise nothing, and the picture
    // is decoded in the background.
    std::optional<QImage> picture(int objectId, const QSize &cellSize);

    // The object's photo changed: its pictures are decoded anew.
    void forget(int objectId);

signals:
    void pictureReady(int objectId);

protected:
    bool event(QEvent *event) override;

private:
    struct Key {
        int objectId;
        int width;
        int height;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.objectId, key.width, key.height);
        }
    };

    class DecodedEvent;
    struct Decode {
        Key key;
        std::thread thread;
    };

    void request(const Key &key);
    void startDecodes();
    void decodeInBackground(const Key &key);
    void takeDecoded(const DecodedEvent &decoded);
    bool isDecoding(const Key &key) const;
    quint64 generationOf(int objectId) const;

    PhotoReader m_readPhoto;
    QCache<Key, QImage> m_pictures;
    QList<Key> m_waiting;
    // One thread per photo being decoded, joined when its picture arrives
    // (or when the cache is destroyed).
    std::list<Decode> m_decoding;
    // Bumped when an object's photo changes, so that a decode of the old
    // bytes that finishes later is thrown away.
    QHash<int, quint64> m_objectGenerations;
};
