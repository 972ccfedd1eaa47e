#include "data/codepage.h"

  #  include "ui/skin.h"
