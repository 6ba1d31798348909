#pragma once

// The engine's one include of the OpenGL ES 3.0 API. Only engine/render and
// engine/platform include it.
#include <GLES3/gl3.h>
