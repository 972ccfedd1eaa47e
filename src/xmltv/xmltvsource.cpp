/*
 * Takes blank text as an empty source and refuses everything else with a message, while a trial
 * reports its failure through the context's event loop.
 */
#include "xmltv/xmltvsource.h"

#include <QMetaObject>
#include <QObject>

using namespace Qt::StringLiterals;

namespace kavalo {

std::optional<XmltvSource> ParseXmltvSource(const QString& text, QString* refusal)
{
    if (text.trimmed().isEmpty())
        return XmltvSource{};
    if (refusal)
        *refusal = u"XMLTV allikas pole veel toetatud."_s;
    return std::nullopt;
}

void TryXmltvSource(const XmltvSource&, QObject* context,
                    std::function<void(const XmltvTrialResult&)> done)
{
    // Queued, so done runs only after this call has returned, in context's thread.
    QMetaObject::invokeMethod(context, [done = std::move(done)] {
        XmltvTrialResult result;
        result.failure = u"XMLTV allikas pole veel toetatud."_s;
        done(result);
    }, Qt::QueuedConnection);
}

} // namespace kavalo
