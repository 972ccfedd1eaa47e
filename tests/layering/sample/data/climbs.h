#pragma once
// A data header that reaches up to the update layer.
#include "data/fields.h"
#include "update/httpget.h"
