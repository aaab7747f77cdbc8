#pragma once
// The program's name as users see it: window captions, question titles, settings.
#include <QString>

inline constexpr char kProductName[] = "Morvane";
inline constexpr char kOrganizationName[] = "Kaldrin";

// The title of questions, notices and error boxes.
inline QString ProductName() {
  return QString::fromLatin1(kProductName);
}
