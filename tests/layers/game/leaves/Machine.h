#pragma once

#include "game/flow/Events.h"
