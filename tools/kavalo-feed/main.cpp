// The schedule server's side: writes day texts for a static web server.
//   kavalo-feed demo DIR        demo day texts for yesterday, today, tomorrow
//   kavalo-feed settings FILE   a settings file choosing some demo channels
#include "demoday.h"

#include "data/atomicfile.h"

#include <QCoreApplication>
#include <QDate>
#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString command = args.size() == 3 ? args[1] : QString();
    try {
        const std::filesystem::path target(args.value(2).toStdString());
        if (command == u"demo") {
            kavalo::feed::WriteDemoDays(target, QDate::currentDate());
            return 0;
        }
        if (command == u"settings") {
            if (target.has_parent_path())
                std::filesystem::create_directories(target.parent_path());
            kavalo::ReplaceFileAtomically(target, kavalo::feed::DemoSettingsText());
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kavalo-feed: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: kavalo-feed demo DIR        write demo day texts yyyy-mm-dd.txt for\n"
                 "                                   yesterday, today and tomorrow into DIR\n"
                 "       kavalo-feed settings FILE   write a settings file choosing demo channels\n");
    return 2;
}
