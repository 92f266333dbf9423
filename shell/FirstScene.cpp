#include "shell/FirstScene.h"

#include "shell/OverlayShowcase.h"
#include "shell/Showcase.h"
#include "shell/UiKitShowcase.h"
#include "ui/UICommonUtil.h"

plat::Scene* createFirstScene(bool showcase, bool uikit, const std::string& overlay) {
  UICommonUtil::installServerNotices();
  if (!overlay.empty() && !showcase) return createOverlayShowcaseScene(overlay);
  if (uikit && !showcase) return createUiKitShowcaseScene();
  return createShowcaseScene();
}
