#pragma once
// The About box's size: the maker's panel alone, or the distributor's
// picture above the distributor panel. Plain C++.

namespace corvelle::help {

inline constexpr int kAboutWidth = 320;
inline constexpr int kAboutHeight = 255;
inline constexpr int kDistributorPanelHeight = 85;

struct AboutSize {
  int width = kAboutWidth;
  int height = kAboutHeight;
  int pictureLeft = 0;  // the picture's left edge
};

// `picture` tells whether a distributor picture of `pictureWidth` x
// `pictureHeight` is shown; the screen is `screenWidth` x `screenHeight`.
AboutSize AboutBoxSize(bool picture, int pictureWidth, int pictureHeight, int screenWidth,
                       int screenHeight);

}  // namespace corvelle::help
