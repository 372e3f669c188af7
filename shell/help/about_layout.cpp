#include "shell/help/about_layout.h"

namespace corvelle::help {

AboutSize AboutBoxSize(bool picture, int pictureWidth, int pictureHeight, int screenWidth,
                       int screenHeight) {
  AboutSize size;
  if (!picture) return size;
  if (pictureWidth >= kAboutWidth) {
    // A wide picture sets the width, within the screen.
    size.width = pictureWidth < screenWidth - 100 ? pictureWidth + 10 : screenWidth - 100;
    size.height = pictureHeight < screenHeight - kDistributorPanelHeight - 110
                      ? kDistributorPanelHeight + pictureHeight + 10
                      : screenHeight - 100;
  } else {
    // A narrow picture is centred in the usual width.
    size.pictureLeft = 158 - pictureWidth / 2;
    size.height = pictureHeight + kDistributorPanelHeight + 20;
  }
  return size;
}

}  // namespace corvelle::help
