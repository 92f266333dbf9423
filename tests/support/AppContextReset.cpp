/*
 * Resets process-wide state in place, so code run afterwards in the same process starts without
 * earlier leftovers.
 */
#include "tests/support/AppContextReset.h"

#include <memory>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"

void resetApplicationContext() {
    ApplicationContext::GameServices.reset();
    ApplicationContext::Provider = 0;
    // The previous user is replaced, not cleared, so don't keep raw pointers or references to it
    // across a reset.
    ApplicationContext::CurrentUser = std::make_unique<User>();
    ApplicationContext::OnlineState = OnlineContext();
    ApplicationContext::Wallet.amounts.clear();
    ApplicationContext::Stats = StatsContext();
    ApplicationContext::CurrentFonts.clear();
    ApplicationContext::CurrentLanguage.clear();
}

void useLanguage(const std::string& code) {
    ApplicationContext::CurrentFonts.clear();
    ApplicationContext::loadFontDefinitions(code);
    LanguageManager* lang = LanguageManager::getInstance();
    lang->texts.clear();
    lang->setLanguage(code, false);
    lang->reload();
}
