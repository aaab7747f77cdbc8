#pragma once
// The pictures on Huewright's buttons and the hue scale under its track bar, drawn here.
#include <QIcon>
#include <QPixmap>

enum class THueIcon {
  ZoomIn,
  ZoomOut,
  OpenImage,
  SaveImage,
  OpenPalette,
  SavePalette,
  RemoveDuplicates,
  SelectionToChar,
  SelectionToImage,
  ColorsToChar,
  ColorsToImage,
  Merge,
  AddColors,
  Pick,
  DefineColor,
  Gradient,
  SelectColors,
};

QIcon HueIcon(THueIcon icon);
// Every hue from 0 (left) to 360 (right) at full saturation and value.
QPixmap HueScale(int width, int height);
