#pragma once

#include "game/flow/Events.h"
// The lower layer reaching up: this closes a cycle.
#include "game/leaves/Machine.h"
