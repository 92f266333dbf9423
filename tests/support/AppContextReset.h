#pragma once
// The application context as a new process has it: no services object, no provider, an
// anonymous user, a fresh online state, an empty wallet, statistics and fonts, no language.
void resetApplicationContext();
