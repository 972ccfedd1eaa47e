// The rows under an application style sheet (given with -stylesheet, or by
// a desktop's theme): every rebuild draws them as the first one did.
#include "data/clock.h"
#include "onair/onairrows.h"
#include "support/darkpalette.h"
#include "support/deferreddelete.h"
#include "support/onairfiles.h"
#include "ui/ellipslabel.h"
#include "ui/skin.h"
#include "ui/skinnedwindow.h"

#include <QApplication>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavalo;
using kavalo::testing::CrLf;
using kavalo::testing::FlushDeferredDeletes;
using kavalo::testing::TestProgramFolder;

namespace {

const QDate Today(2026, 3, 10);

// A sheet as a dark look gives it: menus, dialogs and tooltips, nothing of
// the skinned windows.
const QString DarkSheet = u"QMenu, QDialog, QDialog QLabel { background: #2b2d30; color: #e6e6e6; }"
                          u"QToolTip { background: #3c3f43; color: #e6e6e6; border: 1px solid #6a6e73; }"_s;

// The application's style sheet while in scope.
class ScopedStyleSheet {
public:
    explicit ScopedStyleSheet(const QString& sheet) : before_(qApp->styleSheet()) { qApp->setStyleSheet(sheet); }
    ~ScopedStyleSheet() { qApp->setStyleSheet(before_); }
    ScopedStyleSheet(const ScopedStyleSheet&) = delete;
    ScopedStyleSheet& operator=(const ScopedStyleSheet&) = delete;

private:
    QString before_;
};

// What one row label draws.
struct Drawn {
    QString font;
    QString text;
    bool operator==(const Drawn&) const = default;
};

QList<Drawn> DrawnRows(int rows)
{
    QList<Drawn> drawn;
    for (int row = 1; row <= rows; ++row)
        for (const EllipsLabel* label : {ChannelNameLabels[row], TimeLabels[row], TitleLabels[row]})
            drawn.append({label->font().key(), label->DisplayedText()});
    return drawn;
}

// Found by QCOMPARE for the lists' items.
char* toString(const Drawn& label)
{
    return qstrdup(qPrintable(label.font + u" \""_s + label.text + u'"'));
}

} // namespace

class OnAirRowsStyleSheetTest : public QObject {
    Q_OBJECT
private slots:
    void rebuiltRowsDrawAsTheFirst_data();
    void rebuiltRowsDrawAsTheFirst();
};

void OnAirRowsStyleSheetTest::rebuiltRowsDrawAsTheFirst_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("sheetLater");   // set while the rows show, not before the window
    QTest::addColumn<bool>("dark");         // a dark palette as well
    QTest::newRow("no style sheet") << QString() << false << false;
    QTest::newRow("style sheet from the start") << DarkSheet << false << false;
    QTest::newRow("style sheet and a dark palette") << DarkSheet << false << true;
    QTest::newRow("style sheet set while the rows show") << DarkSheet << true << false;
    QTest::newRow("empty rule for the window") << u"QWidget#nothing { }"_s << false << false;
}

// The main window builds its first rows before it is shown and every later
// set when shown: each set has the window's font at 8 points and black ink,
// so a time such as 19:30 is whole and the titles are cut at the same place.
void OnAirRowsStyleSheetTest::rebuiltRowsDrawAsTheFirst()
{
    using namespace kavalo::testing;
    QFETCH(QString, sheet);
    QFETCH(bool, sheetLater);
    QFETCH(bool, dark);
    TestProgramFolder folder;
    ScopedClockForTests clock(QDateTime(Today, QTime(20, 10)));
    folder.WriteSettings(CrLf({"[kanalactive]", "0=2", "1=etv", "2=tv3", "[kanalinimed]",
                               "etv=Eesti Televisioon", "tv3=TV3"}));
    folder.WriteDay(Today, CrLf({"[etv]", "0=1", "1=19:30|Õhtune žürii: Šokolaadi ÄÖÜ ja teised|u",
                                 "[tv3]", "0=1", "1=20:00|Uudised|f"}));
    std::optional<ScopedDarkPalette> darkPalette;
    if (dark)
        darkPalette.emplace();
    std::optional<ScopedStyleSheet> styleSheet;
    if (!sheetLater)
        styleSheet.emplace(sheet);

    SkinnedWindow window(QSize(320, 100));
    window.setFont(ProgramFont(8));
    BuildOnAirRows({window, RowPicture(), nullptr, {}, {}});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (sheetLater)
        styleSheet.emplace(sheet);
    const QList<Drawn> first = DrawnRows(2);
    BuildOnAirRows({window, RowPicture(), nullptr, {}, {}});
    const QList<Drawn> rebuilt = DrawnRows(2);

    QCOMPARE(rebuilt, first);
    QCOMPARE(TimeLabels[1]->DisplayedText(), u"19:30"_s);
    QCOMPARE(TitleLabels[1]->font().family(), window.font().family());
    QCOMPARE(TitleLabels[1]->font().pointSize(), 8);
    const QImage picture = window.grab().toImage();
    for (int row = 1; row <= 2; ++row)
        for (const EllipsLabel* label : {ChannelNameLabels[row], TimeLabels[row], TitleLabels[row]})
            QVERIFY2(DarkestGrey(picture, label->geometry()) < 60, qPrintable(label->Text()));
    FlushDeferredDeletes();
}

QTEST_MAIN(OnAirRowsStyleSheetTest)
#include "onairrows_stylesheet.moc"
