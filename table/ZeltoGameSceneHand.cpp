// The offline table: auto-play, the hand-solution preview, and the table menu (music,
// vibration, back to the home screen).
#include <algorithm>
#include <cmath>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Action.h"
#include "platform/Audio.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/EventDispatcher.h"
#include "platform/Log.h"
#include "platform/Owned.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Menu.h"
#include "rules/CardSuit.h"
#include "rules/Croupier.h"
#include "rules/HandSolution.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoPlayerAssistant.h"
#include "table/HandSolutionPreview.h"
#include "table/TableTouchInput.h"
#include "table/ZeltoGameScene.h"
#include "ui/CardSuitHolder.h"
#include "ui/Dialogs.h"
#include "ui/UICommonUtil.h"

using namespace plat;

// Without a local player the call does nothing, not even take the lock. The flag is written under
// the game manager's lock, held to the end of the method, so other holders of that lock never see
// it change midway.
void ZeltoGameScene::autoPlay(bool on) {
    if (!localPlayer) return;
    auto lock = gameManager->lock();
    localPlayer->autoPlay = on;
}

void ZeltoGameScene::btnAssistCallback() {
    if (localPlayer) toggleHandSolution(localPlayer->level, true);
}

// ---------------------------------------------------------------------------------------------
// The table menu

void ZeltoGameScene::initMenu() { buildMenu(300, {musicToggle(), vibrationToggle()}, 0.66f, 0.15f); }

// The menu is hidden first, whichever way the player then decides. A finished game is left without
// a question and with the children kept (`leaveTable(false)`); a running one needs a confirmation.
void ZeltoGameScene::onHomeButton() {
    menuLayer->setVisible(false);
    if (gameState->gameOver) {
        stopGame();
        leaveTable(false);
        return;
    }
    // Nothing is stopped while the dialog is open, and any answer but Ok leaves the game as it
    // was.
    LanguageManager* texts = LanguageManager::getInstance();
    ConfirmDialog::Show(texts->getStringForKey("dialog_restart_message"),
        texts->getStringForKey("dialog_restart_title"),
        plat::owned<ConfirmDialogResult>(this, [](ZeltoGameScene& table, ConfirmDialogResult result) {
            if (result != ConfirmDialogResult::Ok) return;
            // Stopping comes before leaving because `stopGame` still clears the table, whose
            // children `leaveTable(true)` then removes.
            table.stopGame();
            table.leaveTable(true);
        }));
}
