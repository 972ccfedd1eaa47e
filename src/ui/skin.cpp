#include "ui/skin.h"

#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QString>
#include <QWidget>

namespace kavalo {
namespace {

const QString Tahoma = QStringLiteral("Tahoma");

// Fontconfig does not know the Tahoma of Debian's fonts-wine, so it is added
// to the program's own font list once.
void LoadTahoma()
{
    static const bool loaded = [] {
        if (QFontDatabase::hasFamily(Tahoma))
            return true;
        for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
            if (QFile::exists(QString::fromLatin1(file)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        return QFontDatabase::hasFamily(Tahoma);
    }();
    (void)loaded;
}

} // namespace

QFont ProgramFont(int pointSize)
{
    LoadTahoma();
    QFont font(Tahoma);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    return font;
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

QPixmap SkinPixmap(const char* name)
{
    // Read as what they are: guessing the format from the content has Qt
    // load every image format plugin (libjpeg with one) to ask it.
    QImageReader reader(QString::fromLatin1(name), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace kavalo
