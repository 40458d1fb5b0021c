// The object list's photo cache: pictures decoded in the background at the
// cell's size, each photo read once however often its cell is drawn, and a
// photo changed during its decode drawn from the new bytes.
#include "PhotoCellCache.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QtTest>

namespace
{

QByteArray jpegOf(const QColor &colour, const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 90);
    return bytes;
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// Stored photos by object, counting how often each is read.
struct PhotoStore {
    QHash<int, QByteArray> photos;
    QHash<int, int> reads;

    PhotoCellCache::PhotoReader reader()
    {
        return [this](int objectId) {
            ++reads[objectId];
            return photos.value(objectId);
        };
    }
};

} // namespace

class TestPhotoCellCache : public QObject
{
    Q_OBJECT
private slots:
    void decodesInTheBackgroundAtTheCellSize();
    void readsEachPhotoOnceHoweverOftenDrawn();
    void photoChangedDuringItsDecodeIsDrawnAnew();
    void unreadablePhotoGivesNullPicture_data();
    void unreadablePhotoGivesNullPicture();
    void manyRequestsAreAllServed();
};

void TestPhotoCellCache::decodesInTheBackgroundAtTheCellSize()
{
    PhotoStore store;
    store.photos[7] = jpegOf(Qt::red, QSize(800, 400));
    PhotoCellCache cache(store.reader());
    QSignalSpy ready(&cache, &PhotoCellCache::pictureReady);

    QVERIFY(!cache.picture(7, QSize(45, 25)).has_value());
    QVERIFY(ready.wait());
    QCOMPARE(ready.takeFirst().at(0).toInt(), 7);

    const std::optional<QImage> picture = cache.picture(7, QSize(45, 25));
    QVERIFY(picture.has_value());
    // 800 x 400 fitted into 45 x 25 keeps its proportions.
    QCOMPARE(picture->size(), QSize(45, 22));
    QVERIFY(near(picture->pixelColor(20, 10), Qt::red));
}

void TestPhotoCellCache::readsEachPhotoOnceHoweverOftenDrawn()
{
    PhotoStore store;
    store.photos[1] = jpegOf(Qt::blue, QSize(64, 48));
    PhotoCellCache cache(store.reader());
    QSignalSpy ready(&cache, &PhotoCellCache::pictureReady);

    for (int repaint = 0; repaint < 5; ++repaint)
        cache.picture(1, QSize(40, 30));
    QVERIFY(ready.wait());
    for (int repaint = 0; repaint < 5; ++repaint)
        QVERIFY(cache.picture(1, QSize(40, 30)).has_value());

    QCOMPARE(store.reads.value(1), 1);
    QCOMPARE(ready.count(), 1);
}

// The old bytes are already being decoded when the photo changes; what is
// kept in the end must come from the new bytes.
void TestPhotoCellCache::photoChangedDuringItsDecodeIsDrawnAnew()
{
    PhotoStore store;
    store.photos[3] = jpegOf(Qt::red, QSize(64, 48));
    PhotoCellCache cache(store.reader());
    QSignalSpy ready(&cache, &PhotoCellCache::pictureReady);

    cache.picture(3, QSize(40, 30));
    store.photos[3] = jpegOf(Qt::blue, QSize(64, 48));
    cache.forget(3);
    cache.picture(3, QSize(40, 30));

    QVERIFY(ready.wait());
    const std::optional<QImage> picture = cache.picture(3, QSize(40, 30));
    QVERIFY(picture.has_value());
    QVERIFY(near(picture->pixelColor(20, 15), Qt::blue));
    QCOMPARE(store.reads.value(3), 2);
}

void TestPhotoCellCache::unreadablePhotoGivesNullPicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readFails");
    QTest::newRow("no bytes") << QByteArray() << false;
    QTest::newRow("not a JPEG") << QByteArray("GIF89a, not what it claims") << false;
    QTest::newRow("cut JPEG") << jpegOf(Qt::red, QSize(64, 48)).left(20) << false;
    QTest::newRow("reading fails") << QByteArray() << true;
}

void TestPhotoCellCache::unreadablePhotoGivesNullPicture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readFails);
    PhotoCellCache cache([&](int) -> QByteArray {
        if (readFails)
            throw std::runtime_error("the database is gone");
        return bytes;
    });
    QSignalSpy ready(&cache, &PhotoCellCache::pictureReady);

    QVERIFY(!cache.picture(5, QSize(40, 30)).has_value());
    QVERIFY(ready.wait());
    const std::optional<QImage> picture = cache.picture(5, QSize(40, 30));
    QVERIFY(picture.has_value());
    QVERIFY(picture->isNull());
}

// More cells than decoders and than the waiting list holds: the cells asked
// for last (the rows on screen) all arrive; none is decoded twice.
void TestPhotoCellCache::manyRequestsAreAllServed()
{
    PhotoStore store;
    for (int id = 1; id <= 100; ++id)
        store.photos[id] = jpegOf(QColor::fromHsv(id * 3, 200, 200), QSize(64, 48));
    PhotoCellCache cache(store.reader());
    QSignalSpy ready(&cache, &PhotoCellCache::pictureReady);

    for (int id = 1; id <= 100; ++id)
        cache.picture(id, QSize(40, 30));
    QTRY_VERIFY(cache.picture(100, QSize(40, 30)).has_value() && cache.picture(60, QSize(40, 30)).has_value());
    QTRY_COMPARE(ready.count(), store.reads.size());
    for (auto reads = store.reads.cbegin(); reads != store.reads.cend(); ++reads)
        QCOMPARE(reads.value(), 1);
}

QTEST_GUILESS_MAIN(TestPhotoCellCache)
#include "test_photo_cell_cache.moc"
