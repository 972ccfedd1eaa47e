// The alert's sound through a libcanberra loaded by name: a stand-in library
// tells what was asked for; a library that is missing or lacks the calls
// plays nothing and says nothing.
#include "reminders/alertsound.h"

#include <QTest>

#include <dlfcn.h>

using namespace Qt::StringLiterals;
using namespace kavalo;

namespace {

template <typename Function>
Function FakeCall(const char* name)
{
    // The same file as the one under test loads: the same copy.
    void* library = ::dlopen(KAVALO_FAKE_CANBERRA, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<Function>(::dlsym(library, name)) : nullptr;
}

} // namespace

class AlertSoundTest : public QObject {
    Q_OBJECT

private slots:
    void playsTheFirstEventTheThemeHas_data();
    void playsTheFirstEventTheThemeHas();
    void withoutTheLibraryPlaysNothing_data();
    void withoutTheLibraryPlaysNothing();
};

void AlertSoundTest::playsTheFirstEventTheThemeHas_data()
{
    QTest::addColumn<QByteArray>("theme");    // the events it has
    QTest::addColumn<QByteArray>("played");   // empty: none
    QTest::addColumn<QByteArray>("asked");

    QTest::newRow("the alarm") << QByteArray("alarm-clock-elapsed,bell,") << QByteArray("alarm-clock-elapsed")
                               << QByteArray("alarm-clock-elapsed,");
    QTest::newRow("no alarm: the bell") << QByteArray("bell,") << QByteArray("bell")
                                        << QByteArray("alarm-clock-elapsed,bell,");
    QTest::newRow("neither: quiet") << QByteArray("message,") << QByteArray()
                                    << QByteArray("alarm-clock-elapsed,bell,");
}

void AlertSoundTest::playsTheFirstEventTheThemeHas()
{
    QFETCH(QByteArray, theme);
    QFETCH(QByteArray, played);
    QFETCH(QByteArray, asked);
    const auto reset = FakeCall<void (*)(const char*)>("fake_canberra_reset");
    const auto askedFor = FakeCall<const char* (*)()>("fake_canberra_asked");
    const auto application = FakeCall<const char* (*)()>("fake_canberra_application");
    const auto contexts = FakeCall<int (*)()>("fake_canberra_contexts");
    QVERIFY(reset && askedFor && application && contexts);
    reset(theme.constData());
    {
        ThemeSound sound(KAVALO_FAKE_CANBERRA);
        QVERIFY(!sound.Loaded());   // nothing before the first sound
        QCOMPARE(QByteArray::fromStdString(sound.PlayFirstOf({AlarmSoundEvent, FallbackSoundEvent})), played);
        QVERIFY(sound.Loaded());
        QCOMPARE(QByteArray(askedFor()), asked);
        QCOMPARE(QByteArray(application()), QByteArray("Kavalo"));
        // One context for every sound.
        sound.PlayFirstOf({AlarmSoundEvent, FallbackSoundEvent});
        QCOMPARE(contexts(), 1);
    }
    QCOMPARE(contexts(), 0);
}

void AlertSoundTest::withoutTheLibraryPlaysNothing_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("missing") << u"libkavalo-no-such-canberra.so.0"_s;
    QTest::newRow("without the calls") << u"libm.so.6"_s;
}

void AlertSoundTest::withoutTheLibraryPlaysNothing()
{
    QFETCH(QString, library);
    ThemeSound sound(library.toStdString());
    QCOMPARE(sound.PlayFirstOf({AlarmSoundEvent, FallbackSoundEvent}), std::string());
    QVERIFY(!sound.Loaded());
    // Tried once: later alerts do not look for it again.
    QCOMPARE(sound.PlayFirstOf({AlarmSoundEvent}), std::string());
}

QTEST_GUILESS_MAIN(AlertSoundTest)
#include "alertsound.moc"
