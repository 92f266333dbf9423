#pragma once
// Touch and touch listeners live with the event dispatcher.
#include "platform/EventDispatcher.h"
