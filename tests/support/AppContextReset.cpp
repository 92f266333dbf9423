#include "tests/support/AppContextReset.h"

#include <memory>

#include "core/ApplicationContext.h"

void resetApplicationContext() {
    ApplicationContext::GameServices.reset();
    ApplicationContext::Provider = 0;
    ApplicationContext::CurrentUser = std::make_unique<User>();
    ApplicationContext::OnlineState = OnlineContext();
    ApplicationContext::Wallet.amounts.clear();
    ApplicationContext::Stats = StatsContext();
    ApplicationContext::CurrentFonts.clear();
    ApplicationContext::CurrentLanguage.clear();
}
