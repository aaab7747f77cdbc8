#pragma once
// The program's name as users see it: window captions, question titles, settings.
inline constexpr char kProductName[] = "Morvane";
inline constexpr char kOrganizationName[] = "Kaldrin";
