#pragma once
#include <string>

// The application context as a new process has it: no services object, no provider, an
// anonymous user, a fresh online state, an empty wallet, statistics and fonts, no language.
void resetApplicationContext();
// The interface in `code` (en, fr, ar) as a process started in it has it: that language's
// fonts and texts (the texts of the one before are dropped, not merged).
void useLanguage(const std::string& code);
