// A rules header that reaches for the engine: the layer check must refuse it.
#pragma once
#include "platform/engine.h"
