#include "shell/FirstScene.h"

#include "shell/Showcase.h"
#include "shell/UiKitShowcase.h"
#include "ui/UICommonUtil.h"

plat::Scene* createFirstScene(bool showcase, bool uikit) {
  UICommonUtil::installServerNotices();
  if (uikit && !showcase) return createUiKitShowcaseScene();
  return createShowcaseScene();
}
