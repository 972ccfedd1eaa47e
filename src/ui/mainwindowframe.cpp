/*
 * Holds one callback for the whole process in a function-local static and asks it afresh on each
 * query.
 */
#include "ui/mainwindowframe.h"

#include <utility>

namespace kavalo {
namespace {

std::function<QRect()>& Source()
{
    static std::function<QRect()> source;
    return source;
}

} // namespace

void SetMainWindowFrameSource(std::function<QRect()> source) { Source() = std::move(source); }

QRect MainWindowFrame() { return Source() ? Source()() : QRect(); }

} // namespace kavalo
