// Core code that reaches up for the engine it sits under.
#include "platform/engine.h"
