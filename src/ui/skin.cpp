#include "ui/skin.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QImageReader>
#include <QString>
#include <QWidget>

namespace kavalo {
namespace {

const QString Tahoma = QStringLiteral("Tahoma");

// Fontconfig does not know the Tahoma of Debian's fonts-wine, so it is added
// to the program's own font list once. True when that is the Tahoma used.
bool LoadTahoma()
{
    static const bool wine = [] {
        if (QFontDatabase::hasFamily(Tahoma))
            return false;
        bool added = false;
        for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
            if (QFile::exists(QString::fromLatin1(file)))
                added = QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0 || added;
        return added && QFontDatabase::hasFamily(Tahoma);
    }();
    return wine;
}

// The largest line of Wine's Tahoma Bold drawn from its bitmaps, in pixels.
constexpr qreal WineBoldBitmapPixels = 16;

} // namespace

QFont ProgramFont(int pointSize)
{
    LoadTahoma();
    QFont font(Tahoma);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    return font;
}

QFont BoldFont(QFont font, qreal ratio)
{
    font.setBold(true);
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
    if (LoadTahoma() && font.family() == Tahoma && pixels * ratio > WineBoldBitmapPixels + 0.5) {
        // The condensed face where it is installed, else DejaVu Sans drawn
        // narrower: near Tahoma's width either way.
        font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
        font.setStretch(QFont::SemiCondensed);
        font.setStyleHint(QFont::SansSerif);
    }
    return font;
}

bool BoldFromBitmaps(const QFont& font, qreal ratio)
{
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
    return font.family() == Tahoma && pixels * ratio <= WineBoldBitmapPixels + 0.5;
}

QColor SkinTextColour() { return QColor(Qt::black); }

SkinText SkinTextOf(const QWidget& window, int pointSize)
{
    QFont font = window.font();
    font.setPointSize(pointSize);
    font.setResolveMask(QFont::AllPropertiesResolved);
    QPalette palette;
    palette.setColor(QPalette::WindowText, SkinTextColour());
    return {font, palette};
}

void SetSkinText(QWidget& control, const SkinText& text)
{
    control.setFont(text.font);
    control.setPalette(text.palette);
}

QIcon ProgramIcon()
{
    // Made once: each window would otherwise read and decode every size
    // again. Copies share it.
    static const QIcon icon = [] {
        QIcon sizes;
        for (const char* name :
             {":/kavalo-16.png", ":/kavalo-22.png", ":/kavalo-32.png", ":/kavalo-48.png", ":/kavalo-256.png"})
            if (const QPixmap size = SkinPixmap(name); !size.isNull())
                sizes.addPixmap(size);
        return sizes;
    }();
    return icon;
}

namespace {

QPixmap ReadPng(const QString& file)
{
    // Read as what they are: guessing the format from the content has Qt
    // load every image format plugin (libjpeg with one) to ask it.
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// Pictures read, by file, and which picture file each 1x one came from.
// GUI thread only, as pixmaps are.
QHash<QString, QPixmap>& ReadPictures()
{
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

QHash<qint64, QString>& PictureNames()
{
    static QHash<qint64, QString> names;
    return names;
}

const QPixmap& Picture(const QString& file)
{
    QHash<QString, QPixmap>& pictures = ReadPictures();
    auto it = pictures.find(file);
    if (it == pictures.end())
        it = pictures.insert(file, QFile::exists(file) ? ReadPng(file) : QPixmap());
    return it.value();
}

QString RatioFile(const QString& name, qreal ratio)
{
    QString file = name;
    file.insert(file.size() - 4, u'@' + QString::number(ratio) + u'x');
    return file;
}

QPixmap Drawing(const QString& name, qreal ratio)
{
    constexpr qreal Slack = 0.01;   // 1.49 is drawn for 1.5, not for 2
    QPixmap best = Picture(name);
    qreal bestRatio = 1;
    if (ratio > 1 + Slack)
        for (qreal drawn : SkinRatios) {
            const QPixmap picture = Picture(RatioFile(name, drawn));
            if (picture.isNull())
                continue;
            best = picture;
            bestRatio = drawn;
            if (drawn + Slack >= ratio)
                break;
        }
    best.setDevicePixelRatio(bestRatio);
    return best;
}

} // namespace

QPixmap SkinPixmap(const char* name)
{
    const QString file = QString::fromLatin1(name);
    const QPixmap& picture = Picture(file);
    if (!picture.isNull())
        PictureNames().insert(picture.cacheKey(), file);
    return picture;
}

QPixmap SkinPixmap(const char* name, qreal ratio) { return Drawing(QString::fromLatin1(name), ratio); }

QPixmap SkinPixmapFor(const QPixmap& picture, qreal ratio)
{
    const auto it = PictureNames().constFind(picture.cacheKey());
    return it == PictureNames().cend() || picture.isNull() ? picture : Drawing(it.value(), ratio);
}

} // namespace kavalo
