// The skin at device pixel ratio 2: every picture has its drawings for the
// finer ratios, each of the picture's size times the ratio, and a window
// paints from the one for its screen, pixel for pixel.
#include "ui/skin.h"
#include "ui/skinnedwindow.h"
#include "ui/skinpicture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

using namespace kavalo;
using namespace Qt::StringLiterals;

class SkinRatiosTest : public QObject {
    Q_OBJECT
private slots:
    void everyPictureIsDrawnForEveryRatio()
    {
        // The program icon's own sizes are a set of their own.
        const QStringList pictures = QDir(u":/"_s).entryList({u"*.png"_s}, QDir::Files).filter(u"@"_s, Qt::CaseSensitive);
        QVERIFY(!pictures.isEmpty());
        int checked = 0;
        for (const QString& name : QDir(u":/"_s).entryList({u"*.png"_s}, QDir::Files)) {
            if (name.contains(u'@') || name.startsWith(u"kavalo-"_s))
                continue;
            const QImage picture(u":/"_s + name);
            QVERIFY2(!picture.isNull(), qPrintable(name));
            for (qreal ratio : SkinRatios) {
                QString drawn = name;
                drawn.insert(drawn.size() - 4, u'@' + QString::number(ratio) + u'x');
                const QImage image(u":/"_s + drawn);
                QVERIFY2(!image.isNull(), qPrintable(drawn + u" is missing"_s));
                const QSize expected(int(std::ceil(picture.width() * ratio - 1e-9)),
                                     int(std::ceil(picture.height() * ratio - 1e-9)));
                QVERIFY2(image.size() == expected, qPrintable(drawn));
                QCOMPARE(image.hasAlphaChannel(), picture.hasAlphaChannel());
            }
            ++checked;
        }
        QVERIFY(checked >= 12);
    }

    void choosesTheDrawingForTheRatio_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<qreal>("chosen");
        QTest::newRow("1") << 1.0 << 1.0;
        QTest::newRow("1.25") << 1.25 << 1.5;
        QTest::newRow("1.5") << 1.5 << 1.5;
        QTest::newRow("2") << 2.0 << 2.0;
        QTest::newRow("2.5") << 2.5 << 3.0;
        QTest::newRow("4: the finest there is") << 4.0 << 3.0;
    }

    void choosesTheDrawingForTheRatio()
    {
        QFETCH(qreal, ratio);
        QFETCH(qreal, chosen);
        const QPixmap picture = SkinPixmap(":/topstrip.png");
        const QPixmap drawing = SkinPixmapFor(picture, ratio);
        QCOMPARE(drawing.devicePixelRatio(), chosen);
        QCOMPARE(drawing.deviceIndependentSize().toSize(), picture.size());
        // A picture not of the skin stays as it is.
        QPixmap other(4, 4);
        QCOMPARE(SkinPixmapFor(other, ratio).cacheKey(), other.cacheKey());
    }

    // Wine's Tahoma Bold beyond its bitmaps is the regular outline spaced
    // wider: drawn at 2x it has no more ink than the regular face.
    void theBoldTitleStaysBoldAtRatioTwo()
    {
        const auto ink = [](const QFont& font) {
            QImage image(QSize(300, 40) * 2, QImage::Format_RGB32);
            image.setDevicePixelRatio(2);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(4, 24), u"Aktuaalne kaamera. Ilm"_s);
            painter.end();
            qint64 sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += 255 - qGray(image.pixel(x, y));
            return sum;
        };
        const QFont regular = ProgramFont(8);
        const QFont bold = BoldFont(regular, 2);
        QVERIFY(bold.bold());
        const qint64 regularInk = ink(regular);
        const qint64 boldInk = ink(bold);
        QVERIFY2(boldInk > regularInk * 13 / 10, qPrintable(u"%1 against %2"_s.arg(boldInk).arg(regularInk)));
    }

    void aWindowAtRatioTwoPaintsFromTheFinerDrawing()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        SkinnedWindow window(QSize(320, 40));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SkinPicture* strip = window.TopStrip();
        const QImage shown = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(640, 24));
        QCOMPARE(strip->Drawn().devicePixelRatio(), 2.0);
        const QImage drawn = QImage(u":/topstrip@2x.png"_s).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, drawn);
        // Not the 1x picture enlarged: two device rows of one 1x row differ.
        QVERIFY(shown.pixel(100, 10) != shown.pixel(100, 11));
    }
};

int main(int argc, char** argv)
{
    // Set before the application, as a desktop at 192 dpi does.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    SkinRatiosTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "skinratios.moc"
