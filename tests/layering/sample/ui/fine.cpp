#include "ui/fine.h"

#include "data/clock.h"
#include "other/thing.h"   // not a folder of ours
// #include "app/mainwindow.h" is only a comment

#include <QWidget>
