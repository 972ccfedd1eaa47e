// List lines with room for the marks over capitals: the marks drawn whole in
// the first line of a list, whichever line the room is added to, at the
// screen's scale and at twice it.
#include "support/textpictures.h"
#include "ui/roomformarksdelegate.h"
#include "ui/skin.h"

#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavalo;
using namespace kavalo::testing;

// addColumn and QFETCH pass the enum through Qt's metatype system. The macro specialises a Qt
// template, so it stands at global scope, outside any namespace.
Q_DECLARE_METATYPE(kavalo::RoomForMarksDelegate::Around)

class RoomForMarksDelegateTest : public QObject {
    Q_OBJECT

private slots:
    // Two places for the room, two sizes, two ratios and three texts make 24 rows. Both texts of a
    // row have the same letters in the same order, so their pictures should differ by the marks
    // alone.
    void drawsTheMarksWhole_data()
    {
        QTest::addColumn<RoomForMarksDelegate::Around>("around");
        QTest::addColumn<int>("points");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("bare");

        using Around = RoomForMarksDelegate::Around;
        for (const auto& [around, name] : {std::pair{Around::StyleLine, "the style's line"},
                                           std::pair{Around::FontLine, "the font's line"}})
            for (const int points : {8, 9})
                for (const qreal ratio : {1.0, 2.0}) {
                    // Fills the three columns the texts share. The caller streams the marked and
                    // then the bare text, in the order of the addColumn calls.
                    const auto row = [&](const char* mark) -> QTestData& {
                        return QTest::addRow("%s around %s, %d points, ratio %g", mark, name, points, ratio)
                               << around << points << ratio;
                    };
                    row("tilde") << u"Õnne 13"_s << u"Onne 13"_s;
                    row("diaeresis") << u"Ülle ja Õie"_s << u"Ulle ja Oie"_s;
                    row("caron") << u"Šoti Žürii"_s << u"Soti Zurii"_s;
                }
    }
    void drawsTheMarksWhole()
    {
        QFETCH(RoomForMarksDelegate::Around, around);
        QFETCH(int, points);
        QFETCH(qreal, ratio);
        QFETCH(QString, marked);
        QFETCH(QString, bare);

        const QFont font = ProgramFont(points);
        // Each call builds a list of its own and returns the picture by value, as the list is gone
        // on return. visualRect counts from the viewport's corner, so it is the viewport that is
        // pictured.
        const auto pictureOf = [&](const QString& text) {
            QListWidget list;
            list.setFont(font);
            list.setItemDelegate(new RoomForMarksDelegate(&list, around));
            list.addItems({text, text});
            list.resize(300, 120);
            const QRect first = list.visualRect(list.model()->index(0, 0));
            return std::pair{Picture(*list.viewport(), ratio), DeviceArea(first, ratio)};
        };
        // The bare picture is measured in the marked one's area, so both lists have to lay out
        // their first line alike.
        const auto [markedPicture, area] = pictureOf(marked);
        const QImage barePicture = pictureOf(bare).first;
        QVERIFY(MarkDrawn(markedPicture, barePicture, area));
        QCOMPARE(MarkInk(markedPicture, barePicture, area),
                 MarkInkOfFreeText(marked, bare, font, ratio, Paper(markedPicture, area)));
    }
};

QTEST_MAIN(RoomForMarksDelegateTest)
#include "roomformarksdelegate.moc"
