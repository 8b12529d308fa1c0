// Engine code that names a back end.
#include "platform/backend/sdl/sdl_platform.h"
