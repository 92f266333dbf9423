/*
 * Defines the action's destructor, which does not delete the records pointed to.
 */
#include "rules/ZeltoActionData.h"

ZeltoActionData::~ZeltoActionData() = default;
