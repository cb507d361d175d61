// The run sheet's modes: control states, transitions, the view key, the counter.
#include "fixture.h"
