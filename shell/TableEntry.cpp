#include "shell/TableEntry.h"

#include <memory>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Layer.h"
#include "platform/Log.h"
#include "rules/ZeltoEventsDispatcher.h"
#include "rules/ZeltoGameState.h"
#include "shell/ShellOptions.h"
#include "table/ZeltoGameScene.h"

namespace {

// Real time, with every pause shortened by the speed factor.
class FasterPacing : public RealTimePacing {
 public:
  explicit FasterPacing(double speed) : speed_(speed) {}
  std::chrono::milliseconds pause(std::chrono::milliseconds nominal) override {
    return std::chrono::milliseconds(static_cast<long long>(double(nominal.count()) / speed_));
  }

 private:
  double speed_;
};

}  // namespace

void setTableSpeed(double speed) {
  ZeltoEventsDispatcher::getInstance()->setPacing(speed == 1 ? nullptr : std::make_shared<FasterPacing>(speed));
}

plat::Scene* createTableEntryScene(const ShellOptions& o) {
  ApplicationContext::Init();
  if (!o.language.empty()) ApplicationContext::CurrentLanguage = o.language;
  // The fonts of the table's language (a role keeps the first definition it gets).
  ApplicationContext::CurrentFonts.clear();
  ApplicationContext::loadFontDefinitions(ApplicationContext::CurrentLanguage);
  LanguageManager::getInstance()->setLanguage(ApplicationContext::CurrentLanguage, true);
  if (o.theme >= 0) ApplicationContext::CurrentThemeId = o.theme;
  if (o.layout >= 0) ApplicationContext::CurrentLayoutId = o.layout;

  auto state = std::make_shared<ZeltoGameState>();
  state->seed = o.seed;
  state->nbPlayers = o.players;
  plat::Scene* scene = ZeltoGameScene::createScene(state);
  if (o.autoplay && !scene->getChildren().empty())
    if (auto* table = dynamic_cast<ZeltoGameScene*>(scene->getChildren().front())) table->autoPlay(true);
  plat::logInfo("shell: offline table, %d players, layout %d, theme %d, language %s%s", o.players,
                ApplicationContext::CurrentLayoutId, ApplicationContext::CurrentThemeId,
                ApplicationContext::CurrentLanguage.c_str(), o.autoplay ? ", auto-play" : "");
  return scene;
}

void stopTableGame() {
  ZeltoEventsDispatcher* dispatcher = ZeltoEventsDispatcher::getInstance();
  dispatcher->stopCurrentGame();
  dispatcher->stopAndWait();
}
