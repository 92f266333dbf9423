#include "shell/FirstScene.h"

#include "shell/Showcase.h"

plat::Scene* createFirstScene(bool showcase) {
  (void)showcase;  // the only scene so far
  return createShowcaseScene();
}
