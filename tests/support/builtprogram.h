#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace kavalo::testing {

// The program file the build made: it lies beside the tests' folder.
inline QString BuiltProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../program/kavalo"));
}

} // namespace kavalo::testing
